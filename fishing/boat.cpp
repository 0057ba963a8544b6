/*
 * Runs the fishing of one boat and looks after its crew, its pile of caught fish and its wake.
 * While the boat is active, each update refreshes the conditions, looks for fish near the first
 * fisherman, draws one as the target and sets the whole crew casting or idle. A worker boat's
 * controller closes the loop: its isMove stops the fishing here, and the fish list found here
 * tells it whether its school still has anything in range.
 */
#include "fishing/boat.h"

#include "economy/storage.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/fish_script.h"
#include "fishing/fisher.h"
#include "fishing/fisher_pattern_so.h"
#include "fishing/hook_script.h"
#include "fishing/main_boat.h"
#include "platform/random.h"
#include "player/player.h"

void Boat::Fields(eng::Fields& f) {
    f("myAiBoat", myAiBoat);
    f("myStorage", myStorage);
    f("shipVfx", shipVfx);
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("fishCapacity", fishCapacity);
    f("catchedFishVal", catchedFishVal);
    f("fishStorage", fishStorage);
    f("FisherList", FisherList);
    f("FisherPointList", FisherPointList);
    f("isActive", isActive);
    f("storageText", storageText);
    f("control_layer", control_layer);
    f("storeBool", storeBool);
}

void Boat::Validate(std::vector<std::string>& problems) const {
    // Asks for the component, not the myStorage field, because Awake overwrites that field with
    // whatever is on this object.
    if (!GetComponent<Storage>()) problems.push_back("needs a Storage on its object (the catch goes there)");
    if (FisherPointList.empty()) problems.push_back("FisherPointList: needs at least one standing point");
    for (std::size_t i = 0; i < FisherPointList.size(); ++i)
        if (!FisherPointList[i]) problems.push_back("FisherPointList[" + std::to_string(i) + "]: must be set");
    if (!shipVfx) problems.push_back("shipVfx: must be set (the wake)");
    if (control_layer == 0) problems.push_back("control_layer: must name the fish layer");
}

void Boat::Operations(eng::Operations<Boat>& ops) {
    ops("PlaceTheFishermans", &Boat::PlaceTheFishermans);
    // The operation's integer argument serves as a flag: 0 turns the wake off, any other value
    // turns it on.
    ops.Custom("VfxActive", [](Boat& b, const eng::OpArg& a) { b.VfxActive(a.i != 0); });
    ops("PlaceFish", &Boat::PlaceFish);
    ops("ClosedFish", &Boat::ClosedFish);
}

void Boat::Awake() {
    const eng::Transform* parent = transform().parent();
    myMainBoat = parent ? parent->gameObject().GetComponent<MainBoat>() : nullptr;
    fishermanCapacity = static_cast<int>(FisherPointList.size());
    myStorage = GetComponent<Storage>();
}

void Boat::Start() { ControlProperties(); }

void Boat::Update() {
    if (isActive) FishControl();
}

// ---------------------------------------------------------------- fishing conditions

void Boat::ControlProperties() {
    // The player's boat goes by the avatar's load; a boat of its own by its own storage.
    const Storage* deciding = myStorage;
    // The worker controller wins over a parent MainBoat. With neither, moveBool_ and storeBool
    // keep their values and the boat's own storage decides.
    if (myAiBoat) {
        moveBool_ = myAiBoat->isMove;
        deciding = myAiBoat->currentBoat ? myAiBoat->currentBoat->myStorage : nullptr;
    } else if (myMainBoat) {
        moveBool_ = myMainBoat->isMove;
        if (Player::scr) {
            storeBool = Player::scr->storeActive;
            deciding = Player::scr->myStorage;
        }
    }
    // Without a deciding storage both numbers are 0, and since 0 >= 0 counts as full in
    // FishControl, the crew stays idle.
    fishCount_ = deciding ? deciding->fishCount : 0;
    storageCapacity_ = deciding ? deciding->storageCapacity : 0;
}

void Boat::FishControl() {
    ControlProperties();
    if (FisherList.empty()) return;
    if (moveBool_ || fishCount_ >= storageCapacity_ || storeBool) {
        CastAll(false);
        return;
    }
    Fisher* first = FisherList.front();
    const float range = first && first->fisher ? first->fisher->control_range : 0;
    // The search centre lies one unit along the world's z axis from the first fisherman, whichever
    // way the boat is heading.
    const eng::Vec3 centre = first ? first->transform().position() + eng::Vec3(0, 0, 1) : transform().position();
    eng::Physics::OverlapSphere(centre, range, static_cast<std::uint32_t>(control_layer), c);
    // AiBoatController reads this list: while it stays empty on a boat at rest, its give-up time
    // runs.
    currentFishList.assign(c.begin(), c.end());
    // Boats share schools: a fish on another fisherman's hook or net is not in range.
    std::erase_if(currentFishList, [](const eng::Collider* fish) {
        const FishScript* script = fish->GetComponent<FishScript>();
        return script && HookScript::HolderOf(*script);
    });
    if (currentFishList.empty()) {
        CastAll(false);
        return;
    }
    // A fresh draw every frame: the cast takes whichever fish stands chosen when it lets go.
    eng::Collider* chosen = currentFishList[static_cast<std::size_t>(
        eng::Random::Range(0, static_cast<int>(currentFishList.size())))];
    // Only the first fisherman is given the target, though the whole crew plays the cast.
    if (first) first->targetFish = chosen->GetComponent<FishScript>();
    CastAll(true);
}

void Boat::CastAll(bool launch) {
    for (Fisher* fisher : FisherList)
        if (fisher) fisher->FisherSetAnim(launch ? Fisher::AnimType::launch : Fisher::AnimType::idle);
}

// ---------------------------------------------------------------- crew, pile and wake

void Boat::PlaceTheFishermans() {
    // Pairs fishermen and points by index and stops at the shorter list: with three fishermen and
    // two points, the third keeps his parent and place.
    for (std::size_t i = 0; i < FisherList.size() && i < FisherPointList.size(); ++i) {
        Fisher* fisher = FisherList[i];
        if (!fisher || !FisherPointList[i]) continue;
        eng::Transform& t = fisher->transform();
        t.SetParent(&transform());
        t.SetPosition(FisherPointList[i]->position());
        // Set after the parent, so identity means facing as the boat does.
        t.SetLocalRotation(eng::kIdentity);
        fisher->myBoat = this;
    }
}

void Boat::VfxActive(bool active) {
    if (!shipVfx) return;
    if (active) {
        shipVfx->Play();
    } else {
        shipVfx->Stop(true);
        shipVfx->Clear(true);
    }
}

void Boat::PlaceFish() {
    for (std::size_t i = 0; i < fishList.size(); ++i) {
        FishScript* fish = fishList[i];
        if (!fish) continue;
        // Stacks upwards by list index, 0.75 apart: the first fish sits at 0, the fourth at 2.25.
        // A null entry leaves its gap.
        fish->transform().SetLocalPosition(eng::Vec3(0, 0.75f * static_cast<float>(i), 0));
        fish->IdlePos();
    }
}

void Boat::ClosedFish() {
    for (FishScript* fish : fishList)
        if (fish) fish->Death();
    // Drops the pointers once their fish are dead, so a second call finds nothing to kill. Fish
    // already handed to the port by ThrowFishBasket have left this list and are spared.
    fishList.clear();
}
