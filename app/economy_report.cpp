/*
 * Turns a run's economy into two CSV files and then has a shell script make the page from them.
 * Open comes first; until it succeeds, rows for a file that is not open are dropped. Sample rows
 * come from AfterStep and also need the ledger from SetLedger, while event rows come straight from
 * the watch callbacks. Finish takes a last sample, closes both files and starts the script, which
 * needs them complete.
 */
#include "app/economy_report.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <system_error>

extern char** environ;

namespace {

std::FILE* OpenCsv(const std::string& path, const char* header, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path;
        return nullptr;
    }
    std::fputs(header, file);
    return file;
}

// The page is made by the project's script, run with an argument vector (no shell line).
bool RunReportScript(const std::string& dir) {
    const std::string script = REELPORT_SCRIPTS_DIR "/economy-report.sh";
    std::string bash = "bash";
    std::string folder = dir;
    // The argument vector wants writable strings and a null at its end. Naming bash as the program
    // means the script itself needs no execute permission.
    char* argv[] = {bash.data(), const_cast<char*>(script.c_str()), folder.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "bash", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // Success is a normal exit with status 0; a script ended by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

EconomyReport::~EconomyReport() {
    if (samples_) std::fclose(samples_);
    if (events_) std::fclose(events_);
}

bool EconomyReport::Open(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        error = "cannot make the folder " + dir_ + ": " + ec.message();
        return false;
    }
    samples_ = OpenCsv(dir_ + "/samples.csv",
                       "time,banked,carried,fish_caught,fish_sold,fish_carried,fish_in_holds,fish_on_quays,"
                       "fish_in_flight,earned,spent,purchases,deliveries,fish_delivered\n",
                       error);
    if (!samples_) return false;
    events_ = OpenCsv(dir_ + "/events.csv", "time,event,item,level,amount\n", error);
    return events_ != nullptr;
}

void EconomyReport::AfterStep() {
    // The small tolerance lets a clock that summed to just under 1.0 count as 1.0. Stepping
    // nextSample_ by the interval keeps the rows on a fixed grid: a sample taken at 1.01 is
    // followed by one due at 2, not 2.01.
    if (world_.time().time + 1e-9 < nextSample_) return;
    Sample();
    nextSample_ += kSampleEvery;
}

void EconomyReport::Sample() {
    EconomyCounts counts;
    // The time check stops Finish from repeating a row that AfterStep wrote at the same moment.
    // lastSample_ starts at -1, so time 0 still gets its row.
    if (!samples_ || !ledger_ || world_.time().time == lastSample_ || !census_.Count(*ledger_, counts)) return;
    lastSample_ = world_.time().time;
    const EconomyBook& b = ledger_->run();
    std::fprintf(samples_, "%.3f,%d,%d,%lld,%lld,%d,%d,%d,%d,%lld,%lld,%lld,%lld,%lld\n", world_.time().time,
                 counts.moneyBanked, counts.moneyCarried, static_cast<long long>(b.fishCaught),
                 static_cast<long long>(b.fishSold), counts.fishCarried, counts.fishInHolds, counts.fishOnQuays,
                 counts.fishInFlight, static_cast<long long>(b.moneyEarned), static_cast<long long>(b.moneySpent),
                 static_cast<long long>(b.purchases), static_cast<long long>(b.deliveries),
                 static_cast<long long>(b.fishDelivered));
}

void EconomyReport::Event(const char* kind, std::string_view item, int level, int amount) {
    if (!events_) return;
    // A comma in a name would shift the columns.
    char name[64];
    std::size_t n = 0;
    for (char c : item) {
        // One byte stays free for the terminator, so a longer name is cut to 63 characters.
        if (n + 1 >= sizeof name) break;
        name[n++] = c == ',' ? ' ' : c;
    }
    name[n] = '\0';
    std::fprintf(events_, "%.3f,%s,%s,%d,%d\n", world_.time().time, kind, name, level, amount);
}

bool EconomyReport::Finish() {
    Sample();
    if (samples_) std::fclose(samples_);
    if (events_) std::fclose(events_);
    // Cleared so that the destructor does not close them again and a late event is ignored.
    samples_ = events_ = nullptr;
    if (RunReportScript(dir_)) return true;
    std::fprintf(stderr, "reelport: the report page was not made (scripts/economy-report.sh %s); the CSV files are there\n",
                 dir_.c_str());
    return false;
}
