/*
 * Moves a hook or net between the fisherman and a target and takes the fish it touches. Each frame
 * Update chooses from push, pull and fish_catched whether to fly out, fly back or rest; a held
 * catch with no flight leaves the position alone. Physics contacts arrive separately through
 * TryCatch, which parents a fish to the hook and sets fish_catched. Landing raises the fisherman's
 * catch_idle, without which a hook takes nothing, and coming home calls its GetFish. Cancel resets
 * the cycle from any point.
 */
#include "fishing/hook_script.h"

#include <algorithm>

#include "economy/curve_manager.h"
#include "economy/storage.h"
#include "fishing/fish_part.h"
#include "fishing/fish_script.h"
#include "fishing/fisher.h"
#include "fishing/rod.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "player/player.h"

// Names stand in the order of the enum's values, so index 1 is fishingNet; a new value needs its
// name at the matching place.
std::span<const char* const> EnumNames(HookScript::Type) {
    static constexpr const char* names[] = {"fishingRod", "fishingNet"};
    return names;
}

std::span<const char* const> EnumNames(HookScript::AnimType) {
    static constexpr const char* names[] = {"idle", "catched", "netActive"};
    return names;
}

void HookScript::Fields(eng::Fields& f) {
    f("myFisher", myFisher);
    f("myAnim", myAnim);
    f("push", push);
    f("pull", pull);
    f("fish_catched", fish_catched);
    f("mid", mid);
    f("end", end);
    f("startPos", startPos);
    f("splashParticle", splashParticle);
    f("splashParticleNet", splashParticleNet);
    f("_type", _type);
    f("hook", hook);
    f("net", net);
}

// Every flight frame sets both: an authored speed would never be used.
void HookScript::State(eng::Fields& f) {
    f("Timer", Timer);
    f("speed", speed);
}

void HookScript::Validate(std::vector<std::string>& problems) const {
    if (!myFisher) problems.push_back("myFisher: must be set");
    if (!startPos) problems.push_back("startPos: must be set");
    if (!myAnim) problems.push_back("myAnim: must be set");
    if (!hook) problems.push_back("hook: must be set");
    if (!net) problems.push_back("net: must be set");
    if (!splashParticle) problems.push_back("splashParticle: must be set");
    if (!splashParticleNet) problems.push_back("splashParticleNet: must be set");
    // Fish are noticed only through the trigger callbacks; without a trigger the flights would
    // still run but catch nothing.
    const eng::Collider* trigger = GetComponent<eng::Collider>();
    if (!trigger || !trigger->isTrigger) problems.push_back("needs a trigger collider on its object to catch fish");
}

void HookScript::Operations(eng::Operations<HookScript>& ops) {
    ops("Change", &HookScript::Change);
    ops("SetAnim", &HookScript::SetAnim);
    ops("SplashPlay", &HookScript::SplashPlay);
    ops("ParticleStop", &HookScript::ParticleStop);
}

// ---------------------------------------------------------------- flight

void HookScript::Update() {
    if (!myFisher || !startPos) return;
    const float level = static_cast<float>(myFisher->fisher_Level);
    if (push) {
        Shoot(startPos->position(), mid, end);
        // Setting this after Shoot does not disturb the first frame: Timer is 0 then, so the curve
        // parameter is 0 at any speed. At level 0 the way out takes about 1 / 2 = 0.5 s, at level
        // 4 about 1 / 4 = 0.25 s.
        speed = 2 + 0.5f * level;
    } else if (pull) {
        speed = 4 + 0.5f * level;
        Shoot(end, mid, startPos->position());
    } else if (!fish_catched) {
        Rest();
    }
}

// The position is taken from Timer before Timer grows, so a flight's first frame lies exactly on
// the start point.
void HookScript::Shoot(const eng::Vec3& start, const eng::Vec3& mid_Pos, const eng::Vec3& endPoint) {
    const eng::Vec3 position = CurveManager::Curve(start, mid_Pos, endPoint, Timer * speed);
    transform().SetPosition(position);
    Timer += eng::Time::deltaTime();
    if (eng::SqrMagnitude(endPoint - position) < kArriveSqrDistance) {
        if (pull) {
            myFisher->GetFish();
            myFisher->catch_idle = false;
        } else if (push) {
            SplashPlay();
            if (myFisher->character == Fisher::CharacterType::player) eng::Sound::Play(eng::SoundEffect::Splash);
            myFisher->catch_idle = true;
        }
        // Clearing Timer lets the next flight begin at parameter 0. This comes after the calls
        // above, so a push or pull raised inside GetFish would be lost here.
        push = false;
        pull = false;
        Timer = 0;
    } else if (pull) {
        // Empty or full, the way back folds the net; only a catch has bubbles to stop.
        SetAnim(AnimType::idle);
        if (myFish) ParticleStop();
        return;
    }
    // After a landing push is already false, so the net is spread only on frames still in flight.
    if (push) SetAnim(AnimType::netActive);
}

void HookScript::Rest() {
    // Back at rest with nothing on it: an empty cast must not leave the net spread.
    SetAnim(AnimType::idle);
    // The net needs no rod: it stays half a unit along world z from the rope start.
    if (_type == Type::fishingNet) {
        transform().SetPosition(myFisher->spline_start_point + eng::Vec3(0, 0, 0.5f));
        return;
    }
    // bonePos is only tested for presence; the place itself comes from the rope start, 0.2 lower.
    if (myFisher->myRod && myFisher->myRod->bonePos) {
        startPosition_ = myFisher->spline_start_point - eng::Vec3(0, 0.2f, 0);
        transform().SetPosition(startPosition_);
    }
}

// ---------------------------------------------------------------- catching

// Every physics step of an overlap, its first one included: a hook that lands on a fish
// must not miss it because the overlap began on the step it jumps back to rest.
void HookScript::OnTriggerEnter(eng::Collider& other) { TryCatch(other); }
void HookScript::OnTriggerStay(eng::Collider& other) { TryCatch(other); }

// Contacts repeat every physics step, so the HolderOf test must also turn away this hook's own
// catch, or a held fish would be caught again and again.
void HookScript::TryCatch(eng::Collider& other) {
    if (!myFisher || !other.CompareTag("fish")) return;
    FishScript* fish = other.GetComponent<FishScript>();
    // Another fisherman's catch is not to be had (worker boats fish the same schools).
    if (!fish || HolderOf(*fish)) return;
    if (_type == Type::fishingNet)
        CatchWithNet(*fish);
    else
        CatchWithHook(*fish);
}

bool HookScript::NetHasRoomFor(const FishScript& fish) const {
    if (std::find(catchedFishList.begin(), catchedFishList.end(), &fish) != catchedFishList.end()) return false;
    // The net fills the avatar's load; without an avatar there is nowhere to count the catch.
    const Storage* carried = Player::scr ? Player::scr->myStorage : nullptr;
    if (!carried) return false;
    // Fish already in the net count as load. With fishCount 7 and capacity 10, a net holding 2
    // takes one more (9 < 10), and one holding 3 refuses (10 < 10 fails).
    return carried->fishCount + static_cast<int>(catchedFishList.size()) < carried->storageCapacity;
}

// Unlike the hook, the net does not ask for catch_idle or an empty myFish, so it can gather
// several fish while still flying.
void HookScript::CatchWithNet(FishScript& fish) {
    if (!NetHasRoomFor(fish)) return;
    catchedFishList.push_back(&fish);
    fish.Catched();
    myFisher->FisherSetAnim(Fisher::AnimType::catched);
    myFish = &fish;
    fish.transform().SetParent(&transform());
    fish_catched = true;
}

void HookScript::CatchWithHook(FishScript& fish) {
    // One fish per cast, and only after the hook has landed: a fish brushed on the way out is
    // ignored.
    if (myFish || !myFisher->catch_idle) return;
    fish.Catched();
    myFisher->FisherSetAnim(Fisher::AnimType::catched);
    SetAnim(AnimType::catched);
    myFish = &fish;
    fish.transform().SetParent(&transform());
    fish_catched = true;
}

// Looks from the fish upwards: its direct parent must carry a HookScript that has fish_catched set
// and lists this very fish. Parentage alone is not enough, so both catch methods set parent,
// pointer and flag together.
HookScript* HookScript::HolderOf(const FishScript& fish) {
    const eng::Transform* parent = fish.transform().parent();
    HookScript* hook = parent ? parent->gameObject().GetComponent<HookScript>() : nullptr;
    if (!hook || !hook->fish_catched) return nullptr;
    const bool held = hook->myFish == &fish ||
                      std::find(hook->catchedFishList.begin(), hook->catchedFishList.end(), &fish) != hook->catchedFishList.end();
    return held ? hook : nullptr;
}

void HookScript::Cancel() {
    // Must come first, since it finds the bubbles through myFish and catchedFishList, which are
    // emptied below.
    ParticleStop();
    auto giveBack = [](FishScript* fish) {
        if (!fish) return;
        if (fish->myFishPart) {
            fish->myFishPart->TakeBack(*fish);
        } else {
            fish->transform().SetParent(nullptr);
            fish->Active();
        }
    };
    if (fish_catched) {
        // The net's myFish is also in its list, so only the list is walked; returning both would
        // give the last fish back twice.
        if (_type == Type::fishingNet) {
            for (FishScript* fish : catchedFishList) giveBack(fish);
        } else {
            giveBack(myFish);
        }
    }
    catchedFishList.clear();
    myFish = nullptr;
    fish_catched = false;
    push = false;
    pull = false;
    Timer = 0;
    SetAnim(AnimType::idle);
    if (myFisher && myFisher->myRod) transform().SetParent(&myFisher->myRod->transform());
}

// ---------------------------------------------------------------- looks

void HookScript::Change(Type type) {
    // Both visuals are hidden first, so exactly one can remain shown. The _type set below also
    // decides how fish are caught, where the hook rests and which splash plays.
    if (hook) hook->SetActive(false);
    if (net) net->SetActive(false);
    if (type == Type::fishingNet) {
        _type = Type::fishingNet;
        if (myAnim) myAnim->SetLayerWeight(1, 1);
        if (net) net->SetActive(true);
    } else {
        _type = Type::fishingRod;
        if (myAnim) myAnim->SetLayerWeight(1, 0);
        if (hook) hook->SetActive(true);
    }
}

void HookScript::SetAnim(AnimType type) {
    if (!myAnim) return;
    switch (type) {
        case AnimType::netActive: myAnim->SetBool("netActive", true); break;
        case AnimType::catched: myAnim->SetBool("catched", true); break;
        // Idle is the only case that clears anything; the other two each raise their own bool and
        // leave the other as it was.
        case AnimType::idle:
            myAnim->SetBool("catched", false);
            myAnim->SetBool("netActive", false);
            break;
    }
}

void HookScript::SplashPlay() {
    eng::ParticleSystem* splash = _type == Type::fishingNet ? splashParticleNet : splashParticle;
    if (splash) splash->Play();
}

void HookScript::ParticleStop() {
    if (_type == Type::fishingRod) {
        if (myFish && myFish->catched_Particle) myFish->catched_Particle->Stop(true);
        return;
    }
    for (FishScript* fish : catchedFishList)
        if (fish && fish->catched_Particle) fish->catched_Particle->Stop(true);
}
