/*
 * Drives one fisherman through a cast: aim, throw, wait, pull and delivery. FindFish aims the hook
 * at targetFish, Timer_Fisher ends the waits by setting animator flags, GetHook starts the pull
 * and GetFish hands the catch to the boat. The hook's fish_catched flag decides whether there is
 * anything to wait for or deliver. aimedFish_ and aimedSlot_ remember the fish that was stopped
 * for this cast, so that it can swim again if nobody took it; CancelCatch uses the same release
 * when a cycle is broken off.
 */
#include "fishing/fisher.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/sa.h"
#include "economy/storage.h"
#include "fishing/fish_script.h"
#include "fishing/fisher_pattern_so.h"
#include "fishing/fishing_boat.h"
#include "fishing/hook_script.h"
#include "fishing/rod.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "player/player.h"

using StandardAssets::HapticTypes;
using StandardAssets::SA;

std::span<const char* const> EnumNames(Fisher::FisherType) {
    static constexpr const char* names[] = {"type1", "type2", "type3", "type4", "type5", "type6"};
    return names;
}

std::span<const char* const> EnumNames(Fisher::CharacterType) {
    static constexpr const char* names[] = {"player", "worker"};
    return names;
}

std::span<const char* const> EnumNames(Fisher::AnimType) {
    static constexpr const char* names[] = {"none", "idle", "launch", "catched", "push", "find", "walk"};
    return names;
}

void Fisher::Fields(eng::Fields& f) {
    f("fisherModelList", fisherModelList);
    f("fisherRodList", fisherRodList);
    f("fisherPatternList", fisherPatternList);
    f("fisher", fisher);
    f("myBoat", myBoat);
    f("myRod", myRod);
    f("fisher_type", fisher_type);
    f("character", character);
    f("fisher_Level", fisher_Level);
    f("myHook", myHook);
    f("fisherActive", fisherActive);
    f("catch_active", catch_active);
    f("catch_idle", catch_idle);
    f("rope_line", rope_line);
    f("handPos", handPos);
    f("storagePoint", storagePoint);
}

// Gaps are only reported here. The methods below still check their pointers, and without a tuning
// record both waits last 0 s.
void Fisher::Validate(std::vector<std::string>& problems) const {
    if (!fisher) problems.push_back("fisher: the tuning record in force must be set");
    if (fisherPatternList.empty()) problems.push_back("fisherPatternList: needs a tuning record per fishing level");
    for (std::size_t i = 0; i < fisherPatternList.size(); ++i)
        if (!fisherPatternList[i]) problems.push_back("fisherPatternList[" + std::to_string(i) + "]: must be set");
    if (fisherRodList.size() != fisherModelList.size())
        problems.push_back("fisherRodList: needs one rod model per fisherman model");
    if (!myHook) problems.push_back("myHook: must be set");
    if (!myRod) problems.push_back("myRod: must be set");
    if (!rope_line) problems.push_back("rope_line: must be set");
    if (!handPos) problems.push_back("handPos: must be set (the rope starts there with a net)");
    if (!GetComponent<eng::Animator>()) problems.push_back("needs an Animator on its object (the clips call back into it)");
}

void Fisher::Operations(eng::Operations<Fisher>& ops) {
    ops("FisherSetAnim", &Fisher::FisherSetAnim);
    ops("NormalSetAnim", &Fisher::NormalSetAnim);
    ops("FindFish", &Fisher::FindFish);
    ops("GetHook", &Fisher::GetHook);
    ops("CatchActive", &Fisher::CatchActive);
    ops("Rotation", &Fisher::Rotation);
    ops("DeActive", &Fisher::DeActive);
    ops("GetFish", &Fisher::GetFish);
    ops("Upgrade", &Fisher::Upgrade);
    ops("GetData", &Fisher::GetData);
    ops("SetData", &Fisher::SetData);
    ops("ChangeType", &Fisher::ChangeType);
}

void Fisher::Awake() { myAnim = GetComponent<eng::Animator>(); }

void Fisher::Update() {
    if (!fisherActive) return;
    Timer_Fisher();
    DrawSpline();
}

// ---------------------------------------------------------------- animator

void Fisher::FisherSetAnim(AnimType type) {
    if (!myAnim) return;
    switch (type) {
        // none clears push and catch but not launch, and idle clears only launch, so a full reset
        // needs both calls, as in CancelCatch.
        case AnimType::none:
            myAnim->SetBool("push", false);
            myAnim->SetBool("catch", false);
            break;
        case AnimType::idle: myAnim->SetBool("launch", false); break;
        case AnimType::launch:
            myAnim->SetBool("launch", true);
            // The speed is taken from the record at each launch, so a new level shows from the
            // next launch on.
            if (fisher) myAnim->SetFloat("speed", fisher->catch_speed);
            break;
        case AnimType::catched: myAnim->SetBool("catch", true); break;
        case AnimType::push: myAnim->SetBool("push", true); break;
        case AnimType::find: myAnim->SetBool("find", true); break;
        case AnimType::walk: break;
    }
}

void Fisher::NormalSetAnim(AnimType type) {
    // Only walk and idle have a meaning here; other types leave the walk flag as it is.
    if (!myAnim || (type != AnimType::walk && type != AnimType::idle)) return;
    myAnim->SetBool("walk", type == AnimType::walk);
}

// ---------------------------------------------------------------- timers

void Fisher::Timer_Fisher() {
    const float dt = eng::Time::deltaTime();
    if (catch_active && myHook) {
        // An empty hook is pulled in at once, since there is no catch to wait for.
        if (!myHook->fish_catched) {
            FisherSetAnim(AnimType::push);
            elapsed_catch_time = 0;
            catch_active = false;
        } else {
            elapsed_catch_time += dt;
            // With catch_time 1 and frames of 0.25 s the pull starts on the fourth frame. The flag
            // and the clock are both reset, so the next wait starts from zero.
            if (elapsed_catch_time >= (fisher ? fisher->catch_time : 0.0f)) {
                FisherSetAnim(AnimType::push);
                elapsed_catch_time = 0;
                catch_active = false;
            }
        }
    }
    // This second wait has its own clock and is independent of the first; its end sets the catch
    // flag instead of push.
    if (catch_idle) {
        elapsed_catchidle_time += dt;
        if (elapsed_catchidle_time >= (fisher ? fisher->catch_idle_time : 0.0f)) {
            FisherSetAnim(AnimType::catched);
            elapsed_catchidle_time = 0;
            catch_idle = false;
        }
    }
}

// ---------------------------------------------------------------- the catch cycle

void Fisher::FindFish() {
    if (!myHook || !myHook->startPos) return;
    // A fish another hook took meanwhile is no target.
    if (targetFish && HookScript::HolderOf(*targetFish)) targetFish = nullptr;
    if (!targetFish) {
        // Nothing to aim at: the hook stays in hand and the catch and pull run empty, so the
        // cycle ends instead of waiting for a bite that cannot come.
        FisherSetAnim(AnimType::catched);
        return;
    }
    // Stops the fish from swimming, so that it stays at the position the hook is aimed at just
    // below.
    targetFish->is_Catched = true;
    aimedFish_ = targetFish;
    // The parent is kept as proof of place: if it has changed by the end of the cycle, somebody
    // took the fish and it must not be released.
    aimedSlot_ = targetFish->transform().parent();
    fishPos = targetFish->transform().position();
    myHook->end = fishPos + eng::Vec3(0, 0.5f, 0);
    const eng::Vec3 start = myHook->startPos->position();
    // Halfway along the line and 5 units up. From a start of (0, 2, 0) to a fish at (4, 0, 0), end
    // is (4, 0.5, 0) and mid is (2, 6.25, 0).
    myHook->mid = start + (myHook->end - start) * 0.5f + eng::Vec3(0, 5, 0);
    // For the flight the hook hangs on the fisherman instead of the rod; GetFish puts it back.
    myHook->transform().SetParent(&transform());
    myHook->push = true;
    if (character == CharacterType::player) eng::Sound::Play(eng::SoundEffect::Cast);
}

// catched starts the wait that Timer_Fisher counts, none ends the wait and clears the animator
// flags, and other types do nothing.
void Fisher::CatchActive(AnimType type) {
    if (type == AnimType::catched) {
        catch_active = true;
    } else if (type == AnimType::none) {
        catch_active = false;
        FisherSetAnim(AnimType::none);
    }
}

void Fisher::GetHook() {
    if (!myHook || !myHook->startPos) return;
    // The way back is measured from where the hook is now, not from the point it was aimed at.
    myHook->end = myHook->transform().position();
    const eng::Vec3 start = myHook->startPos->position();
    myHook->mid = myHook->end + (start - myHook->end) * 0.5f + eng::Vec3(0, 5, 0);
    myHook->pull = true;
    if (character == CharacterType::player) eng::Sound::Play(eng::SoundEffect::ReelIn);
}

void Fisher::GetFish() {
    if (!myHook) return;
    if (myRod) myHook->transform().SetParent(&myRod->transform());
    // Cleared on both paths, so the next cast needs a new target. The release below works from
    // aimedFish_ and is not affected.
    targetFish = nullptr;
    if (!myHook->fish_catched) {
        // An empty pull delivers nothing, but the fish that was stopped for it may still have to
        // be let go.
        ReleaseAimedFish();
        return;
    }
    if (character == CharacterType::player) SA::PlayHaptic(HapticTypes::LightImpact);
    if (character == CharacterType::player) eng::Sound::Play(eng::SoundEffect::Catch);
    myHook->fish_catched = false;
    Storage* boatStorage = myBoat ? myBoat->CatchStorage() : nullptr;
    if (myHook->_type == HookScript::Type::fishingNet) {
        for (FishScript* fish : myHook->catchedFishList)
            if (fish) Deliver(*fish, boatStorage);
    } else if (myHook->myFish) {
        Deliver(*myHook->myFish, boatStorage);
    }
    // Called once after the deliveries, so a net with three fish makes three deliveries and one
    // placing.
    if (myBoat) myBoat->PlaceFish();
    myHook->catchedFishList.clear();
    myHook->myFish = nullptr;
    // Comes after the hook's records are emptied, so the parent alone decides: a fish moved to the
    // storage point stays caught, while an aimed fish the net missed is still in its slot and
    // swims on.
    ReleaseAimedFish();
}

void Fisher::ReleaseAimedFish() {
    FishScript* aimed = aimedFish_;
    // Forgotten first, so a second call in the same cycle finds nothing to release.
    aimedFish_ = nullptr;
    if (!aimed || aimed->transform().parent() != aimedSlot_) return;
    // A fish that is still on this hook keeps its caught state even if its parent has not changed.
    if (myHook && (aimed == myHook->myFish || std::ranges::find(myHook->catchedFishList, aimed) != myHook->catchedFishList.end()))
        return;
    aimed->is_Catched = false;
}

void Fisher::CancelCatch() {
    if (myHook) myHook->Cancel();
    // Runs after the hook was cancelled, because it looks at what the hook still holds.
    ReleaseAimedFish();
    targetFish = nullptr;
    catch_active = false;
    catch_idle = false;
    elapsed_catch_time = 0;
    elapsed_catchidle_time = 0;
    FisherSetAnim(AnimType::idle);
    FisherSetAnim(AnimType::none);
    // Back to the ready pose, so no clip event of the broken cycle fires later.
    if (myAnim) myAnim->Play("Ready", 2, 0);
}

// Hands over a single fish. Its object goes to the boat's storage, while the player's own storage
// gets only a count of one. The event is raised even when there is no boat storage.
void Fisher::Deliver(FishScript& fish, Storage* boatStorage) {
    if (boatStorage && boatStorage->storagePoint) fish.transform().SetParent(boatStorage->storagePoint);
    // The player counts its own catch: that is what it carries ashore and sells.
    if (character == CharacterType::player && Player::scr && Player::scr->myStorage)
        Player::scr->myStorage->EnterFromStorage(1, objType::fish);
    if (boatStorage) boatStorage->EnterFromStorage(&fish.gameObject());
    GameEvents::Of(*this).FishCaught(character == CharacterType::player);
}

void Fisher::Rotation() {
    if (targetFish || catch_idle || !myHook) return;
    eng::Transform& t = transform();
    const eng::Vec3 own = t.position();
    const eng::Vec3 look(own.x, myHook->end.y - own.y, own.z);
    t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(look), 8 * eng::Time::deltaTime()));
}

// Drops the single fish on the hook without delivering it. With fish_catched cleared, a following
// GetFish takes its empty path.
void Fisher::DeActive() {
    if (!myHook || !myHook->myFish) return;
    myHook->myFish->gameObject().SetActive(false);
    myHook->myFish = nullptr;
    myHook->fish_catched = false;
}

// ---------------------------------------------------------------- the rope

void Fisher::DrawSpline() {
    if (!myHook) return;
    // When neither the hand nor the rod gives a point, the start of the previous frame is used
    // again.
    eng::Vec3 start = spline_start_point;
    if (myHook->_type == HookScript::Type::fishingNet) {
        if (handPos) start = handPos->position();
    } else if (myRod && myRod->bonePos) {
        start = myRod->bonePos->position();
    }
    const eng::Vec3 hookPosition = myHook->transform().position();
    spline_start_point = start;
    // The middle point lies exactly between the ends, so the rope is drawn straight: (0, 2, 0) and
    // (4, 0, 0) give (2, 1, 0).
    spline_mid_point = start + (hookPosition - start) * 0.5f;
    arrayTest = {start, spline_mid_point, hookPosition};
    if (rope_line) {
        rope_line->SetPositionCount(3);
        rope_line->SetPositions(arrayTest);
    }
    drawTime_ += eng::Time::deltaTime();
    // The rope appears only after more than a second of drawing. drawTime_ is not reset here, so a
    // line switched off later comes back at the next draw.
    if (drawTime_ > 1 && rope_line && !rope_line->enabled()) rope_line->SetEnabled(true);
}

// ---------------------------------------------------------------- levels

void Fisher::UsePattern(int index) {
    // An index outside the list leaves the present record in force.
    if (index >= 0 && index < static_cast<int>(fisherPatternList.size()))
        fisher = fisherPatternList[static_cast<std::size_t>(index)];
}

void Fisher::GetData() {
    if (GameManager::instance) fisher_Level = GameManager::instance->data.upgradeRodLevel;
    // The level is stored even when it is beyond the models; only the change of record is skipped.
    if (fisher_Level < static_cast<int>(fisherModelList.size())) UsePattern(fisher_Level);
}

void Fisher::Upgrade() {
    // With six models and six records, level 5 may still rise to 6. UsePattern(6) then keeps the
    // last record, and further upgrades return here.
    if (fisher_Level >= static_cast<int>(fisherModelList.size())) return;
    fisher_Level += 1;
    UsePattern(fisher_Level);
}

// Hides the models before showing one, so no earlier model stays visible. Type 2 shows model 2,
// takes record 2 and sets fisher_Level to 3.
void Fisher::ChangeType() {
    for (eng::GameObject* model : fisherModelList)
        if (model) model->SetActive(false);
    for (eng::GameObject* rodModel : fisherRodList)
        if (rodModel) rodModel->SetActive(false);
    const int type = static_cast<int>(fisher_type);
    if (type < static_cast<int>(fisherModelList.size()) && fisherModelList[static_cast<std::size_t>(type)])
        fisherModelList[static_cast<std::size_t>(type)]->SetActive(true);
    UsePattern(type);
    fisher_Level = type + 1;
}
