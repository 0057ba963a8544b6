/*
 * Runs a chest from the first visit to the payout. ChestEnter starts the Fill routine, which adds
 * up time and calls Open once the bar is full; ChestExit stops it. Open only changes the chest's
 * state and starts the animation, and the money comes later through SendMoney. The flag `opened`
 * is never cleared, so a chest opens once.
 */
#include "economy/chest.h"

#include "core/global_settings.h"
#include "economy/money.h"
#include "economy/money_manager.h"
#include "platform/animation.h"
#include "platform/time.h"
#include "ui/disappear_after.h"

void Chest::Fields(eng::Fields& f) {
    f("fillBar", fillBar);
    f("moneypos", moneypos);
    f("elapsedTime", elapsedTime);
    f("totalTime", totalTime);
    f("progressBar", progressBar);
    f("moneyList", moneyList);
}

void Chest::Validate(std::vector<std::string>& problems) const {
    if (!fillBar) problems.push_back("fillBar: must be set");
    if (!moneypos) problems.push_back("moneypos: must be set");
    if (!progressBar) problems.push_back("progressBar: must be set");
    if (!(totalTime > 0)) problems.push_back("totalTime: must be above 0");
    if (moneyList.size() != 10) problems.push_back("moneyList: needs the 10 money items shown at the chest");
    for (std::size_t i = 0; i < moneyList.size(); ++i) {
        // The null test comes first, so an empty slot is reported like an item without the
        // component.
        const DisappearAfter* fade = moneyList[i] ? moneyList[i]->GetComponent<DisappearAfter>() : nullptr;
        if (!fade) problems.push_back("moneyList[" + std::to_string(i) + "]: must be a money item with a DisappearAfter");
        else if (fade->runOnEnable) problems.push_back("moneyList[" + std::to_string(i) + "]: its DisappearAfter must not run on enable");
    }
}

void Chest::Operations(eng::Operations<Chest>& ops) {
    ops("ChestEnter", &Chest::ChestEnter);
    ops("ChestExit", &Chest::ChestExit);
    ops("BoatFillBarClosed", &Chest::BoatFillBarClosed);
    ops("SendMoney", &Chest::SendMoney);
}

void Chest::Awake() { myAnim = GetComponent<eng::Animator>(); }

void Chest::ChestEnter() {
    // While the visitor stays, a repeated enter must not start a second Fill: two routines would
    // add the frame time twice.
    if (opened || enter) return;
    enter = true;
    StartRoutine(Fill());
}

void Chest::ChestExit() {
    enter = false;
    // Stops the fill but leaves elapsedTime alone, which is what keeps the time between visits.
    StopAllRoutines();
    BoatFillBarClosed();
}

void Chest::BoatFillBarClosed() {
    if (fillBar) fillBar->fillAmount = 0;
}

// Works from the total time, not from the bar. With totalTime 4 and 3 seconds already spent, the
// emptied bar jumps to about three quarters on the first frame of the next visit.
eng::Routine Chest::Fill() {
    while (fillBar->fillAmount < 1) {
        elapsedTime += eng::Time::deltaTime();
        fillBar->SetFillAmount(elapsedTime / totalTime);
        co_await eng::NextFrame{};
    }
    Open();
}

void Chest::Open() {
    fillBar->fillAmount = 1;
    elapsedTime = 0;
    // From here ChestEnter returns at once.
    opened = true;
    if (myAnim) myAnim->SetBool("open", true);
    if (progressBar) progressBar->SetActive(false);
    if (GlobalSettings::scr) GlobalSettings::scr->SetLevelProgress(kLevelProgress);
}

void Chest::SendMoney() {
    if (MoneyManager::scr) MoneyManager::scr->MoneyGain(kReward, moneypos);
    // The last item goes first, one every 0.01 s.
    const int count = static_cast<int>(moneyList.size());
    for (int i = 0; i < count; ++i) {
        // Counts from the back: with 10 items, item 9 starts at 0 s and item 0 at 0.09 s.
        Money* item = moneyList[static_cast<std::size_t>(count - 1 - i)];
        DisappearAfter* fade = item ? item->GetComponent<DisappearAfter>() : nullptr;
        if (fade) fade->Run(static_cast<float>(i) * 0.01f, true, 0.25f);
    }
}
