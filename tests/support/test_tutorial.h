#pragma once
// The tutorial as the other components reach it, in a test: a stage index and a finished
// flag the test sets, and every call written into `calls` ("TutorialSet goPort",
// "SoldFishControl", "dock indicator on"). Listens on its world's GameEvents while it lives.
#include <string>
#include <vector>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "platform/registry.h"

namespace test {

class TestTutorial : public eng::Component, public ITutorial {
public:
    int index = 0;
    bool finished = false;
    std::vector<std::string> calls;

    int TutorialIndex() const override { return index; }
    bool TutorialFinished() const override { return finished; }
    void TutorialSet(TutorialStage stage) override {
        calls.push_back("TutorialSet " + std::string(EnumNames(stage)[static_cast<int>(stage)]));
        index = static_cast<int>(stage);
    }
    void FinishTutorial() override {
        calls.push_back("FinishTutorial");
        finished = true;
    }
    void SoldFishControl() override { calls.push_back("SoldFishControl"); }
    void SetPlayerDockIndicator(bool active) override {
        calls.push_back(active ? "dock indicator on" : "dock indicator off");
    }

    void Awake() override { GameEvents::Of(*this).Listen(this); }
    void OnDestroy() override { GameEvents::Of(*this).StopListening(this); }

    static void Register() { eng::Registry::Get().AddComponent<TestTutorial>("TestTutorial"); }
};

}  // namespace test
