#pragma once
// A reward chest in the world: standing at it fills its bar, stepping away empties the bar
// but keeps the time spent; when full it opens once and pays a fixed sum.
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"
#include "player/i_chest_volume.h"

namespace eng {
class Animator;
}
class Money;

class Chest : public eng::Component, public IChestVolume {
public:
    static constexpr int kReward = 120;
    static constexpr float kLevelProgress = 0.25f;

    eng::Image* fillBar = nullptr;          // opening progress, 0..1
    eng::Transform* moneypos = nullptr;     // where the screen coins start
    float elapsedTime = 0;                  // seconds spent here so far; kept between visits
    float totalTime = 0;                    // seconds needed to open; the scene must set it
    eng::GameObject* progressBar = nullptr; // hidden once open
    std::vector<Money*> moneyList;          // the items that vanish when it pays

    void ChestEnter() override;
    void ChestExit() override;
    void BoatFillBarClosed();
    // Pays the reward; the end of the "open" animation calls it.
    void SendMoney();
    bool isOpened() const { return opened; }

    void Awake() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Chest>& ops);

private:
    eng::Routine Fill();
    void Open();

    eng::Animator* myAnim = nullptr;
    bool opened = false;
    bool enter = false;
};
