#include "core/event_script.h"

#include <cstdio>

#include "core/game_events.h"
#include "core/level_event_infos.h"
#include "platform/log.h"
#include "platform/time.h"

namespace StandardAssets {

bool EventScript::debug = true;
EventScript* EventScript::eventScript = nullptr;

void EventScript::Awake() {
    if (eventScript && eventScript != this) {
        SetEnabled(false);
        return;
    }
    eventScript = this;
    GameEvents::Of(*this).Listen(static_cast<IAnalytics*>(this));
}

void EventScript::OnDestroy() {
    GameEvents::Of(*this).StopListening(static_cast<IAnalytics*>(this));
    if (eventScript == this) eventScript = nullptr;
}

void EventScript::LateUpdate() {
    if (_startCountLevelTime) _levelTime += eng::Time::unscaledDeltaTime();
}

float EventScript::StartCountLevelTime(bool start) {
    if (start) _levelTime = 0;
    _startCountLevelTime = start;
    return _levelTime;
}

std::string EventScript::FourDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return buffer;
}

void EventScript::DebugValues(const std::string& message, const EventInfos& parameters) {
    if (!debug) return;
    std::string text = message + "\n";
    for (const auto& [key, value] : parameters) {
        text += key + " = ";
        // A value-less parameter writes nothing after " = ".
        if (const int* i = std::get_if<int>(&value)) text += std::to_string(*i);
        if (const bool* b = std::get_if<bool>(&value)) text += *b ? "True" : "False";
        if (const std::string* s = std::get_if<std::string>(&value)) text += *s;
        text += "\n";
    }
    eng::Log::Info(text);
}

void EventScript::LevelStart(const EventInfos& infos) {
    DebugValues("level_start", infos);
    if (eventScript) eventScript->StartCountLevelTime(true);
}

void EventScript::LevelStart(const std::string& eventName) {
    DebugValues(eventName, {});
    if (eventScript) eventScript->StartCountLevelTime(true);
}

void EventScript::LevelEnd(EventInfos infos) {
    float seconds = eventScript ? eventScript->StartCountLevelTime(false) : 0;
    infos.emplace_back("time", static_cast<int>(seconds));
    DebugValues("level_finish", infos);
}

void EventScript::LevelEnd(int level, bool win) { DebugValues((win ? "levelComplete_" : "levelFail_") + FourDigits(level), {}); }

void EventScript::CustomEvent(const std::string& eventName, const EventInfos& infos) { DebugValues(eventName, infos); }

void EventScript::CustomEvent(const std::string& eventName) { DebugValues(eventName, {}); }

}  // namespace StandardAssets

namespace StandardAssets {

void EventScript::LevelStart() {
    const LevelNumbers n = CurrentLevelNumbers();
    LevelStart(LevelStartInfos(n));
    LevelStart("levelStart_" + FourDigits(n.levelNumber));
}

void EventScript::LevelEnd(bool win) {
    const LevelNumbers n = CurrentLevelNumbers();
    LevelEnd(LevelEndInfos(n, win));
    LevelEnd(n.levelNumber, win);
}

void EventScript::Tutorial(const std::string& step) {
    CustomEvent("tutorial", {{"level_number", CurrentLevelNumbers().levelNumber}, {"step_name", step}});
    CustomEvent("tutorial");
}

void EventScript::CustomExample() {
    CustomEvent("exampleEventName", {{"level_number", CurrentLevelNumbers().levelNumber}});
    CustomEvent("exampleEventName");
}

}  // namespace StandardAssets
