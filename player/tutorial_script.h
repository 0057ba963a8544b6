#pragma once
// The new player's walk through the loop: each stage points at one place with its 3D arrow
// and off-screen marker and flashes its instruction for 2 seconds. The stages are moved on
// by the components where each action completes; this only shows and keeps the stage.
// It also counts sold fish and flies the camera to the port at the 20th.
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_tutorial.h"
#include "core/save_data.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class TutorialObject;

class TutorialScript : public eng::Component, public IData, public ITutorial {
public:
    using TutorialStage = ::TutorialStage;

    static TutorialScript* scr;

    static constexpr float kStartDelay = 1.0f;     // game seconds before the saved stage shows
    static constexpr float kFeedbackTime = 2.0f;   // game seconds the instruction stays up
    static constexpr int kPortRevealFish = 20;     // sold fish that open the first port

    bool tutorialFinished = false;
    bool soldTutorial = false;
    int tutorialIndex = 0;
    eng::Text* feedbackText = nullptr;
    TutorialStage _stage = TutorialStage::idle;
    eng::OffScreenMarker* currentTarget = nullptr;
    eng::GameObject* currentArrow = nullptr;

    // The instruction line of a stage; empty for idle.
    static const char* Instruction(TutorialStage stage);

    void TutorialSet(TutorialStage stage) override;
    void SetIndicator(eng::OffScreenMarker* marker, bool active);
    void SetArrow(eng::GameObject* arrow, bool active);
    void ResetTutorial();
    void SoldFishControl() override;
    void GetData() override;
    void SetData() override {}

    int TutorialIndex() const override { return tutorialIndex; }
    bool TutorialFinished() const override { return tutorialFinished; }
    void FinishTutorial() override { tutorialFinished = true; }
    void SetPlayerDockIndicator(bool active) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<TutorialScript>& ops);

private:
    // The scene's marker for a stage's place, or nothing when that place is not there.
    TutorialObject* TargetOf(TutorialStage stage) const;
    eng::Routine StartUp();
    eng::Routine FeedBackText();
};
