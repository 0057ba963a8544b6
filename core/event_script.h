#pragma once
// The analytics sink: every event goes to the debug log with its parameters, and the level
// timer measures a level in real time. It hears the game manager's level events through its
// world's GameEvents.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/i_analytics.h"
#include "platform/object.h"

namespace StandardAssets {

// std::monostate: a parameter with no value (written as nothing after " = ").
using EventValue = std::variant<std::monostate, int, bool, std::string>;
using EventInfos = std::vector<std::pair<std::string, EventValue>>;  // insertion order

class EventScript : public eng::Component, public IAnalytics {
public:
    static bool debug;
    static EventScript* eventScript;

    static void LevelStart(const EventInfos& infos);
    static void LevelStart(const std::string& eventName);
    static void LevelEnd(EventInfos infos);
    static void LevelEnd(int level, bool win);
    static void CustomEvent(const std::string& eventName, const EventInfos& infos);
    static void CustomEvent(const std::string& eventName);
    static void NextScene() {}
    static void LoadSceneFinished() {}
    static void ShowBanner() {}
    static void HideBanner() {}

    // At least four digits, zero-padded: 7 -> "0007", 12345 -> "12345".
    static std::string FourDigits(int value);
    static void DebugValues(const std::string& message, const EventInfos& parameters);

    // The game manager's events, composed from the level spawn manager and the save record.
    void LevelStart() override;
    void LevelEnd(bool win) override;
    void Tutorial(const std::string& step) override;
    void CustomExample() override;

    float levelTime() const { return _levelTime; }
    bool countingLevelTime() const { return _startCountLevelTime; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float StartCountLevelTime(bool start);
    bool _startCountLevelTime = false;
    float _levelTime = 0;
};

}  // namespace StandardAssets
