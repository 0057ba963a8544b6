// Platform services: haptics record, the alert dialog, the browser and reachability.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services.h"

namespace {

// The services are driven through process-wide hooks: a test installs a lambda as player,
// presenter or launcher, calls the service, and compares what the lambda collected with what was
// expected. A test that installs a hook takes it out again at the end, because the lambda refers
// to locals that die with the test. Records and logs are shared in the same way, so they are
// cleared before the part that reads them.
TEST(Services, HapticsRecordEveryTypeAndReachTheInstalledPlayer) {
    eng::Haptics::ClearPlayed();
    std::vector<eng::HapticType> rumbled;
    eng::Haptics::SetPlayer([&](eng::HapticType t) { rumbled.push_back(t); });
    eng::Haptics::Play(eng::HapticType::Selection);
    eng::Haptics::Play(eng::HapticType::HeavyImpact);
    eng::Haptics::SetPlayer(nullptr);
    std::vector<eng::HapticType> expected = {eng::HapticType::Selection, eng::HapticType::HeavyImpact};
    EXPECT_EQ(eng::Haptics::Played(), expected);
    EXPECT_EQ(rumbled, expected);
}

TEST(Services, AlertAnswersRunTheirButtonThenDismiss) {
    struct Case {
        int answer;
        std::string expected;
    };
    // The presenter's return value picks the button: 0 runs onPositive, 1 runs onNeutral and 2
    // runs neither. onDismiss comes last in each case, so answer 1 builds "neutral," and then
    // "dismiss".
    const Case cases[] = {{0, "positive,dismiss"}, {1, "neutral,dismiss"}, {2, "dismiss"}};
    for (const Case& c : cases) {
        std::string calls;
        eng::Alerts::Dialog d;
        d.onPositive = [&] { calls += "positive,"; };
        d.onNeutral = [&] { calls += "neutral,"; };
        d.onDismiss = [&] { calls += "dismiss"; };
        eng::Alerts::SetPresenter([&](const eng::Alerts::Dialog&) { return c.answer; });
        eng::Alerts::Show(d);
        EXPECT_EQ(calls, c.expected) << c.answer;
    }
    eng::Alerts::SetPresenter(nullptr);
}

TEST(Services, HeadlessAlertWithoutAnAnswerStaysOpen) {
    eng::Alerts::ClearAutoAnswer();
    bool answered = false;
    eng::Alerts::Dialog d;
    d.title = "Privacy";
    d.onPositive = [&] { answered = true; };
    eng::Alerts::Show(d);
    EXPECT_FALSE(answered);
    // The same dialog is shown again, now with an automatic answer of 0, which stands for the
    // positive button.
    eng::Alerts::SetAutoAnswer(0);
    eng::Alerts::Show(d);
    EXPECT_TRUE(answered);
    eng::Alerts::ClearAutoAnswer();
}

TEST(Services, ADialogThatAlwaysReshowsItselfEndsWithAWarning) {
    eng::Log::Clear();
    eng::Alerts::Dialog d;
    d.title = "Loop";
    // Each dismissal calls Show from inside the running Show, so the test ends only because the
    // service stops the chain.
    d.onDismiss = [&] { eng::Alerts::Show(d); };
    eng::Alerts::SetPresenter([](const eng::Alerts::Dialog&) { return 2; });
    eng::Alerts::Show(d);
    eng::Alerts::SetPresenter(nullptr);
    bool warned = false;
    for (const auto& e : eng::Log::Entries()) warned |= e.level == eng::Log::Level::Warning;
    EXPECT_TRUE(warned);
}

TEST(Services, BrowserOpensOnlyWebAddressesThroughAnArgumentVector) {
    std::vector<std::vector<std::string>> launched;
    eng::Browser::SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    EXPECT_TRUE(eng::Browser::OpenURL("https://reelport.example/privacy?a=1;b=$(rm -rf ~)"));
    EXPECT_FALSE(eng::Browser::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(eng::Browser::OpenURL("javascript:alert(1)"));
    // The scheme is accepted here, so it is the line break alone that gets the address refused.
    EXPECT_FALSE(eng::Browser::OpenURL("https://bad\nline"));
    EXPECT_FALSE(eng::Browser::OpenURL(""));
    eng::Browser::SetLauncher(nullptr);
    ASSERT_EQ(launched.size(), 1u);
    // The address is one argument, never shell text.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://reelport.example/privacy?a=1;b=$(rm -rf ~)"}));
}

}  // namespace
