#pragma once
// The analytics sink: every event goes to the debug log with its parameters.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/object.h"

namespace StandardAssets {

using EventValue = std::variant<int, bool, std::string>;
using EventInfos = std::vector<std::pair<std::string, EventValue>>;  // insertion order

class EventScript : public eng::Component {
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

    static std::string FourDigits(int value);
    static void DebugValues(const std::string& message, const EventInfos& parameters);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float StartCountLevelTime(bool start);
    bool _startCountLevelTime = false;
    float _levelTime = 0;
};

}  // namespace StandardAssets
