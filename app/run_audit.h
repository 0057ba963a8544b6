#pragma once
// What a run watches besides playing: the economy's books for --report and --check, the
// invariant checker, the report files and the headless progress line. The runners call
// AfterStep after every world step and stop when it says so.
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/economy_report.h"
#include "app/run_progress.h"
#include "audit/economy_ledger.h"
#include "audit/invariant_checker.h"

class RunAudit {
public:
    RunAudit(const AppOptions& options, eng::World& world);
    // False with `error` when the report folder cannot be written.
    bool Open(std::string& error);
    // False when the run must stop: an invariant broke (the message is printed).
    bool AfterStep();
    // Ends the progress line, writes the report; the run's exit code from the runner's.
    int Finish(int runnerCode);

private:
    eng::World& world_;
    std::unique_ptr<EconomyReport> report_;
    EconomyLedger ledger_;
    std::unique_ptr<InvariantChecker> checker_;
    std::unique_ptr<RunProgress> progress_;
};
