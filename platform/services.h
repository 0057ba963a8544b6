#pragma once
// Platform services: haptics, the native alert dialog, reachability, the browser, SDKs.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

namespace Haptics {
// Plays one feedback of the type once. Desktop: a controller's rumble where the front end
// installed one, else only the record below.
void Play(HapticType type);
void SetPlayer(std::function<void(HapticType)> player);
// Every type played since the last Clear (tests, debug overlay).
const std::vector<HapticType>& Played();
void ClearPlayed();
}  // namespace Haptics

namespace Alerts {
struct Dialog {
    std::string title, message;
    std::string positiveButton, neutralButton;
    std::function<void()> onPositive, onNeutral, onDismiss;
};
// Shows a native dialog through the installed presenter. With none (headless), the auto
// answer is taken if set: 0 the positive button, 1 the neutral one, 2 dismiss; otherwise
// the dialog is logged and stays unanswered.
void Show(Dialog dialog);
// The presenter returns the button chosen: 0 positive, 1 neutral, 2 dismissed. Either
// button also dismisses the dialog, so onDismiss follows every answer.
void SetPresenter(std::function<int(const Dialog&)> presenter);
void SetAutoAnswer(int answer);
void ClearAutoAnswer();
int shownCount();
}  // namespace Alerts

namespace Reachability {
// True when any network interface other than loopback is up.
bool InternetReachable();
// Tests replace the probe to play a lost connection; nullptr restores the real one.
void SetProbe(std::function<bool()> probe);
}

namespace Browser {
// Opens an http or https address in the user's browser, through an argument vector, never
// a shell. Other addresses are refused.
bool OpenURL(const std::string& url);
// Tests replace the launcher to see what would be run; nullptr restores the real one.
void SetLauncher(std::function<bool(const std::vector<std::string>& argv)> launcher);
}  // namespace Browser

namespace Sdk {
void InitSocial(const std::string& appId, const std::string& locale);
void InitAnalytics();
}  // namespace Sdk

}  // namespace eng
