/*
 * Keeps a school's count of living fish and revives the school when it reaches zero. Awake
 * collects the slots, Start draws their species, and from then on each FishScript::Death reports
 * here through FishControl. The last death starts ReSpawn, which puts the fish back into their
 * slots and raises the count again.
 */
#include "fishing/fish_part.h"

#include <algorithm>

#include "core/global_settings.h"
#include "fishing/fish_script.h"
#include "fishing/fish_type.h"
#include "platform/random.h"

void FishPart::Fields(eng::Fields& f) {
    f("aliveFishVal", aliveFishVal);
    f("startFishPosList", startFishPosList);
    f("differentKind", differentKind);
}

void FishPart::Operations(eng::Operations<FishPart>& ops) { ops("FishControl", &FishPart::FishControl); }

void FishPart::Awake() {
    std::vector<FishType*> slots;
    gameObject().GetComponentsInChildren<FishType>(slots, false);
    for (FishType* slot : slots) {
        if (slot->fish) slot->fish->myFishPart = this;
        fishList.push_back(slot);
        ++aliveFishVal;
    }
}

void FishPart::Start() {
    if (GlobalSettings::scr) GlobalSettings::scr->fishPartList.push_back(this);
    if (differentKind) {
        for (FishType* slot : fishList) {
            slot->ChangeType(eng::Random::Range(0, kFishTypeCount));
            // ChangeType may have swapped the slot's fish for another model, so the link made in
            // Awake has to be made again.
            if (slot->fish) slot->fish->myFishPart = this;
        }
    } else {
        int kind = eng::Random::Range(0, kFishTypeCount);
        for (FishType* slot : fishList) {
            slot->ChangeType(kind);
            if (slot->fish) slot->fish->myFishPart = this;
        }
    }
}

void FishPart::OnDestroy() {
    // The hub only refers to schools; a school that goes away must not stay listed.
    if (!GlobalSettings::scr) return;
    std::vector<FishPart*>& list = GlobalSettings::scr->fishPartList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void FishPart::FishControl() {
    --aliveFishVal;
    // With four slots the fourth death brings the count to 0 and starts the routine; respawn_
    // keeps a second one from starting meanwhile.
    if (aliveFishVal <= 0 && !respawn_) respawnRoutine_ = StartRoutine(ReSpawn());
}

// aliveFishVal is left alone, because this fish never went through Death. A fish that matches no
// slot is not moved but is still made active.
void FishPart::TakeBack(FishScript& fish) {
    for (FishType* slot : fishList) {
        if (slot->fish != &fish) continue;
        eng::Transform& t = fish.transform();
        t.SetParent(&slot->transform());
        t.SetLocalPosition(eng::Vec3(0, 0, 0));
        break;
    }
    if (fish.catched_Particle) fish.catched_Particle->Stop(true);
    fish.Active();
}

eng::Routine FishPart::ReSpawn() {
    respawn_ = true;
    co_await eng::WaitSeconds{kRespawnDelay};
    for (FishType* slot : fishList) {
        FishScript* fish = slot->fish;
        if (fish) {
            eng::Transform& t = fish->transform();
            t.SetParent(&slot->transform());
            t.SetLocalPosition(eng::Vec3(0, 0, 0));
            fish->gameObject().SetActive(true);
            fish->Active();
        }
        ++aliveFishVal;
    }
    respawn_ = false;
}
