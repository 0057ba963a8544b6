#include "platform/services.h"

#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"

extern char** environ;

namespace eng {

namespace Haptics {
namespace {
std::function<void(HapticType)> g_player;
std::vector<HapticType> g_played;
}  // namespace
void Play(HapticType type) {
    // A record for tests and the debug overlay; a long session keeps only the recent part.
    if (g_played.capacity() < 512) g_played.reserve(512);
    if (g_played.size() == 512) g_played.erase(g_played.begin(), g_played.begin() + 256);
    g_played.push_back(type);
    if (g_player) g_player(type);
}
void SetPlayer(std::function<void(HapticType)> player) { g_player = std::move(player); }
const std::vector<HapticType>& Played() { return g_played; }
void ClearPlayed() { g_played.clear(); }
}  // namespace Haptics

namespace Alerts {
namespace {
std::function<int(const Dialog&)> g_presenter;
int g_autoAnswer = -1;
int g_shown = 0;

int g_depth = 0;

// Like a phone's dialog, pressing either button also dismisses it.
void Answer(const Dialog& d, int answer) {
    if (answer == 0 && d.onPositive) d.onPositive();
    if (answer == 1 && d.onNeutral) d.onNeutral();
    if (d.onDismiss) d.onDismiss();
}
}  // namespace

void Show(Dialog dialog) {
    ++g_shown;
    // A dialog that shows itself again on dismissal, answered by a fixed answer, would never end.
    if (g_depth >= 16) {
        Log::Warning("Alert: \"" + dialog.title + "\" shown again too often; left unanswered");
        return;
    }
    ++g_depth;
    if (g_presenter) {
        Answer(dialog, g_presenter(dialog));
    } else {
        Log::Info("Alert: " + dialog.title + ": " + dialog.message);
        if (g_autoAnswer >= 0) Answer(dialog, g_autoAnswer);
    }
    --g_depth;
}
void SetPresenter(std::function<int(const Dialog&)> presenter) { g_presenter = std::move(presenter); }
void SetAutoAnswer(int answer) { g_autoAnswer = answer; }
void ClearAutoAnswer() { g_autoAnswer = -1; }
int shownCount() { return g_shown; }
}  // namespace Alerts

namespace Reachability {
namespace {
std::function<bool()> g_probe;

bool ProbeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK) && a->ifa_addr)
            up = true;
    freeifaddrs(list);
    return up;
}
}  // namespace

void SetProbe(std::function<bool()> probe) { g_probe = std::move(probe); }
// Asked every frame by a connection watch: the interface list allocates, so it is read at
// most once a second and the answer kept in between.
bool InternetReachable() {
    if (g_probe) return g_probe();
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastProbe;
    static bool probed = false, reachable = false;
    const Clock::time_point now = Clock::now();
    if (!probed || now - lastProbe >= std::chrono::seconds(1)) {
        reachable = ProbeInterfaces();
        lastProbe = now;
        probed = true;
    }
    return reachable;
}
}  // namespace Reachability

namespace Browser {
namespace {
bool SpawnLauncher(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The launcher exits soon after handing the address over; reap earlier ones so none
    // lingers as a zombie.
    static std::vector<pid_t> launched;
    std::erase_if(launched, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    launched.push_back(pid);
    return true;  // the browser lives on its own; we don't wait for it
}
std::function<bool(const std::vector<std::string>&)> g_launcher = SpawnLauncher;
}  // namespace

bool OpenURL(const std::string& url) {
    bool http = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) http = false;
    if (!http) {
        Log::Warning("Browser: refused to open an address that is not http or https");
        return false;
    }
    return g_launcher({"xdg-open", url});
}
void SetLauncher(std::function<bool(const std::vector<std::string>&)> launcher) {
    g_launcher = launcher ? std::move(launcher) : SpawnLauncher;
}
}  // namespace Browser

namespace Sdk {
void InitSocial(const std::string& appId, const std::string& locale) {
    Log::Info("Social SDK initialised (app " + appId + ", locale " + locale + ")");
}
void InitAnalytics() { Log::Info("Analytics SDK initialised"); }
}  // namespace Sdk

}  // namespace eng
