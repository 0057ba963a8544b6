/*
 * Adds optional reporting, invariant checks and headless progress to a run. Each helper stays null
 * unless the options ask for it, so every use tests for it first. Open comes before the steps,
 * AfterStep follows each one, and Finish settles the exit code.
 */
#include "app/run_audit.h"

#include <cstdio>

#include "core/game_manager.h"

RunAudit::RunAudit(const AppOptions& options, eng::World& world)
    : world_(world),
      report_(options.reportDir.empty() ? nullptr : std::make_unique<EconomyReport>(world, options.reportDir)),
      ledger_(world, report_.get()) {
    // The ledger was built with the report's pointer, so the report can be given the ledger only
    // now.
    if (report_) report_->SetLedger(ledger_);
    if (options.check) checker_ = std::make_unique<InvariantChecker>(world, ledger_);
    if (options.headless) progress_ = std::make_unique<RunProgress>();
}

bool RunAudit::Open(std::string& error) { return !report_ || report_->Open(error); }

bool RunAudit::AfterStep() {
    if (report_) report_->AfterStep();
    if (progress_)
        progress_->Update(world_.time().time, GameManager::instance ? GameManager::instance->data.gameMoney : 0,
                          static_cast<long long>(ledger_.run().purchases));
    if (!checker_ || checker_->Check()) return true;
    if (progress_) progress_->Finish();
    std::fprintf(stderr, "reelport: %s\n", checker_->violation()->Message().c_str());
    return false;
}

int RunAudit::Finish(int runnerCode) {
    if (progress_) progress_->Finish();
    if (report_) report_->Finish();
    // A violation overrides the runner's own code.
    if (checker_ && checker_->violation()) return kInvariantBroken;
    return runnerCode;
}
