#pragma once
// The tutorial as the rest of the game reaches it: the stage the other components test
// before they move it on, the stage change itself, the sold-fish count and the player's
// dock hint that stays after the tutorial. The tutorial implements it and puts itself in
// its world's GameEvents.
#include "core/save_data.h"

class ITutorial {
public:
    virtual ~ITutorial() = default;
    // tutorialIndex: the current stage as its number; 0 until the first stage is set.
    virtual int TutorialIndex() const = 0;
    virtual bool TutorialFinished() const = 0;
    virtual void TutorialSet(TutorialStage stage) = 0;
    // The player has been led all the way round: the tutorial never shows again.
    virtual void FinishTutorial() = 0;
    // One fish left some storage.
    virtual void SoldFishControl() = 0;
    // The off-screen marker of the player's dock, on or off.
    virtual void SetPlayerDockIndicator(bool active) = 0;
};
