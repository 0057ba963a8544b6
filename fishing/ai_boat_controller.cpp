#include "fishing/ai_boat_controller.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/global_settings.h"
#include "economy/port_store.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "fishing/fish_part.h"
#include "fishing/fisher.h"
#include "fishing/hook_script.h"
#include "platform/animation.h"
#include "platform/random.h"
#include "platform/time.h"

std::span<const char* const> EnumNames(AiBoatController::MoveType) {
    static constexpr const char* names[] = {"idle", "dock", "fish"};
    return names;
}

void AiBoatController::Fields(eng::Fields& f) {
    f("currentBoat", currentBoat);
    f("worker", worker);
    f("move_type", move_type);
    f("basket_point", basket_point);
    f("isMove", isMove);
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("targetFishPoint", targetFishPoint);
}

void AiBoatController::Validate(std::vector<std::string>& problems) const {
    if (!GetComponent<eng::NavMeshAgent>()) problems.push_back("needs a NavMeshAgent on its object");
    const eng::Transform* parent = transform().parent();
    if (!parent || !parent->gameObject().GetComponent<PortStore>())
        problems.push_back("must be a child of its PortStore's object");
    if (!currentBoat) {
        problems.push_back("currentBoat: must be set");
    } else {
        if (currentBoat->myAiBoat != this) problems.push_back("currentBoat: its myAiBoat must point back here");
        if (!currentBoat->GetComponent<Storage>()) problems.push_back("currentBoat: needs its own Storage");
    }
    if (!worker) {
        problems.push_back("worker: must be set");
    } else {
        if (worker->character != Fisher::CharacterType::worker) problems.push_back("worker: its character must be worker");
        if (worker->myBoat != currentBoat) problems.push_back("worker: its myBoat must be currentBoat");
        if (!worker->myHook) problems.push_back("worker: needs its hook");
    }
    if (!basket_point) problems.push_back("basket_point: must be set");
}

void AiBoatController::Operations(eng::Operations<AiBoatController>& ops) {
    ops("Movement", &AiBoatController::Movement);
    ops("ThrowFishBasket", &AiBoatController::ThrowFishBasket);
    ops("TargetControl", &AiBoatController::TargetControl);
    ops("PlaceWorker", &AiBoatController::PlaceWorker);
}

// ---------------------------------------------------------------- lifecycle

void AiBoatController::Awake() {
    myRb = GetComponent<eng::Rigidbody>();
    myAgent = GetComponent<eng::NavMeshAgent>();
    const eng::Transform* parent = transform().parent();
    myPort = parent ? parent->gameObject().GetComponent<PortStore>() : nullptr;
}

void AiBoatController::Start() {
    if (worker && worker->myHook) worker->myHook->Change(HookScript::Type::fishingRod);
    PlaceWorker();
    startPos = transform().position();
    // The pile and the hold's list hold one catch at a time: their room is made here.
    if (Storage* own = BoatStorage()) {
        const auto catchSize = static_cast<std::size_t>(std::max(own->storageCapacity, 0));
        own->fishList.reserve(2 * catchSize);
        currentBoat->fishList.reserve(2 * catchSize);
    }
    TargetControl();
    if (myAgent) myAgent->avoidancePriority = eng::Random::Range(10, 90);
}

void AiBoatController::PlaceWorker() {
    if (!worker || !currentBoat || currentBoat->FisherPointList.empty() || !currentBoat->FisherPointList[0]) return;
    worker->transform().SetPosition(currentBoat->FisherPointList[0]->position());
    currentBoat->FisherList.push_back(worker);
    // In its fishing pose from the start, as the avatar is once aboard.
    if (worker->myAnim) {
        worker->myAnim->SetLayerWeight(1, 0);
        worker->myAnim->SetLayerWeight(2, 1);
    }
}

Storage* AiBoatController::BoatStorage() const { return currentBoat ? currentBoat->myStorage : nullptr; }
Storage* AiBoatController::PortStorage() const { return myPort ? myPort->myStorage : nullptr; }
int AiBoatController::PortFish() const {
    const Storage* port = PortStorage();
    return port ? static_cast<int>(port->fishList.size()) : 0;
}

// ---------------------------------------------------------------- states

void AiBoatController::TargetControl() {
    const GlobalSettings* hub = GlobalSettings::scr;
    if (hub && !hub->fishPartList.empty()) {
        const int pick = eng::Random::Range(0, static_cast<int>(hub->fishPartList.size()));
        FishPart* school = hub->fishPartList[static_cast<std::size_t>(pick)];
        targetFishPoint = school ? &school->transform() : nullptr;
    }
    Movement(MoveType::fish);
}

void AiBoatController::Movement(MoveType type) {
    move_type = type;
    switch (type) {
        case MoveType::fish:
            // Asked again every frame: a school that stays put keeps its path (a plan a frame
            // for every worker boat was a tenth of the late game's frame).
            if (targetFishPoint && myAgent) {
                const eng::Vec3 school = targetFishPoint->position();
                if (!myAgent->hasPath() || eng::SqrMagnitude(myAgent->destination() - school) > 1e-6f)
                    myAgent->SetDestination(school);
            }
            clear_active_ = false;
            break;
        case MoveType::dock:
            if (myAgent) myAgent->SetDestination(startPos);
            break;
        case MoveType::idle: break;
    }
}

void AiBoatController::LateUpdate() {
    MoveControl();
    FishAreaControl();
}

void AiBoatController::MoveControl() {
    const Storage* own = BoatStorage();
    switch (move_type) {
        case MoveType::fish:
            if (!targetFishPoint) return;
            Movement(MoveType::fish);
            if (own && own->fishCount >= own->storageCapacity) Movement(MoveType::dock);
            break;
        case MoveType::dock: {
            const eng::Vec3 d = startPos - transform().position();
            const int least = givenUp_ ? 1 : kLeastDelivery;  // a part load it gave up with goes too
            if (own && own->fishCount >= least && eng::SqrMagnitude(d) < kHomeSqrDistance) ThrowFishBasket();
            break;
        }
        case MoveType::idle: break;
    }
    isMove = myAgent && eng::SqrMagnitude(myAgent->velocity()) > 0;
}

void AiBoatController::FishAreaControl() {
    if (isMove || PortFish() > kPortHoldBack || !currentBoat) return;
    areaControl_ = currentBoat->currentFishList.empty();
    if (!areaControl_) {
        emptyAreaTime_ = 0;
        return;
    }
    // Not reset on giving up: every still frame without fish picks again until some are found.
    emptyAreaTime_ += eng::Time::deltaTime();
    if (emptyAreaTime_ < kGiveUpTime) return;
    // A boat giving up a school with any catch takes it home and throws it: fish kept in a
    // hold stay alive, and a school comes back only once all its fish have died, so boats
    // wandering with part loads leave the whole sea without a fish to catch.
    const Storage* own = BoatStorage();
    if (move_type == MoveType::fish && own && own->fishCount > 0) {
        givenUp_ = true;
        Movement(MoveType::dock);
    } else {
        TargetControl();
    }
}

// ---------------------------------------------------------------- delivery

void AiBoatController::ThrowFishBasket() {
    Storage* own = BoatStorage();
    Storage* port = PortStorage();
    if (!own || !port || !currentBoat) return;
    if (once_throw_ && PortFish() > kPortHoldBack) return;
    once_throw_ = true;
    givenUp_ = false;
    move_type = MoveType::idle;
    if (!clear_active_) StartRoutine(clearList());
    // The pile is handed over at once: a second call within the clearing time hands over
    // only what was caught since, never the same fish twice.
    for (FishScript* fish : currentBoat->fishList) {
        port->fishList.push_back(fish);
        own->fishList.push_back(fish);
    }
    currentBoat->fishList.clear();
    const eng::Vec3 landing = basket_point ? basket_point->position() : port->transform().position();
    if (own->fishCount > 0) GameEvents::Of(*this).WorkerDelivered(port->gameObject().name, own->fishCount);
    own->SendObjectType(landing, own->fishCount, objType::fish, port);
}

eng::Routine AiBoatController::clearList() {
    clear_active_ = true;
    co_await eng::WaitSeconds{kClearDelay};
    once_throw_ = false;
}
