/*
 * Drives the avatar by mode and turns trigger contacts into business. While the game is not
 * paused, Update follows movement_type: stand still, walk the agent by joystick, or tell the boat
 * whether the joystick is held. FisherActiveted switches between walking and boat mode, changing
 * animation layers, fishing gear and physics together. Trigger handlers pick out stands, piles,
 * baskets, docks, chests and lairs by tag or component. Awake fetches the agent, body and capsule
 * that the rest relies on.
 */
#include "player/player.h"

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/storage.h"
#include "fishing/fisher.h"
#include "fishing/hook_script.h"
#include "fishing/rod.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/i_chest_volume.h"
#include "player/i_dock_volume.h"
#include "player/i_fish_basket.h"
#include "player/i_money_pile.h"
#include "player/i_octopus_volume.h"
#include "player/i_player_boat.h"
#include "player/stand_payment.h"

Player* Player::scr = nullptr;

std::span<const char* const> EnumNames(Player::MovementType) {
    // The order must match the enumerator values 0, 1 and 2.
    static constexpr const char* names[] = {"store", "normal", "boat"};
    return names;
}

void Player::Fields(eng::Fields& f) {
    f("fisher", fisher);
    f("myStorage", myStorage);
    f("capacityCurve", capacityCurve);
    f("moveSpeed", moveSpeed);
    f("movement_type", movement_type);
    f("capacityLevel", capacityLevel);
    f("storeActive", storeActive);
}

void Player::Validate(std::vector<std::string>& problems) const {
    if (!fisher) problems.push_back("fisher: must be set");
    if (!myStorage) {
        problems.push_back("myStorage: must be set");
    } else if (myStorage->transform().parent() != &transform()) {
        problems.push_back("myStorage: must sit on a child of the avatar (that is how it knows it is the avatar's)");
    }
    if (capacityCurve.keys().empty()) problems.push_back("capacityCurve: needs at least one key");
    if (!GetComponent<eng::NavMeshAgent>()) problems.push_back("needs a NavMeshAgent on its object");
    if (!GetComponent<eng::Rigidbody>()) problems.push_back("needs a Rigidbody on its object");
    if (!GetComponent<eng::CapsuleCollider>()) problems.push_back("needs a CapsuleCollider on its object");
}

void Player::Operations(eng::Operations<Player>& ops) {
    ops.Custom("FisherActiveted", [](Player& p, const eng::OpArg& a) { p.FisherActiveted(a.i != 0); });
    ops("GetFeatures", &Player::GetFeatures);
    ops("GetData", &Player::GetData);
    ops("SetData", &Player::SetData);
}

// ---------------------------------------------------------------- lifecycle

void Player::Awake() {
    scr = this;
    myAgent = GetComponent<eng::NavMeshAgent>();
    myRb = GetComponent<eng::Rigidbody>();
    capsule_ = GetComponent<eng::CapsuleCollider>();
}

// Begins ashore: this replaces whatever movement_type was set before, including the store default,
// and puts the fishing gear away.
void Player::Start() { FisherActiveted(false); }

void Player::OnDestroy() {
    // Clears the pointer only if it is still this avatar's, so one that has since taken it over in
    // its own Awake stays registered.
    if (scr == this) scr = nullptr;
}

// ---------------------------------------------------------------- per frame

void Player::Update() {
    if (GameManager::instance && GameManager::instance->gamePaused) {
        // The agent keeps the last velocity it was given; without this a pause that finds the
        // avatar walking would carry it on through the whole fly-over.
        if (myAgent) myAgent->SetVelocity(eng::Vec3(0));
        // Held still, it must not look as if it walked on.
        if (fisher && movement_type == MovementType::normal) fisher->NormalSetAnim(Fisher::AnimType::idle);
        return;
    }
    switch (movement_type) {
        case MovementType::store: StoreMovement(); break;
        case MovementType::normal:
            // Movement has to run first, because Rotation turns towards the moveVector_ it stores.
            Movement(moveSpeed);
            Rotation(0);
            break;
        case MovementType::boat: BoatControl(); break;
    }
}

eng::Vec2 Player::JoystickDirection() const {
    const GlobalSettings* hub = GlobalSettings::scr;
    if (!hub || !hub->joystick) return {0, 0};
    return hub->joystick->Direction();
}

void Player::Movement(float speed) {
    const eng::Vec2 d = JoystickDirection();
    const bool moving = glm::length(d) > 0;
    if (fisher) fisher->NormalSetAnim(moving ? Fisher::AnimType::walk : Fisher::AnimType::idle);
    // The stick's y becomes world z. Its length is kept, so a half-pushed stick walks at half
    // speed: (0.5, 0) at speed 9 gives 4.5 along x.
    moveVector_ = eng::Vec3(d.x, 0, d.y);
    if (myAgent) myAgent->SetVelocity(moveVector_ * speed);
}

void Player::Rotation(float) {
    // A centred stick gives no direction to look along, so the avatar keeps its last facing.
    if (eng::SqrMagnitude(moveVector_) <= 0) return;
    eng::Transform& t = transform();
    // The turn rate is fixed at 6 and the parameter is ignored. At 60 frames a second each frame
    // blends 6 / 60 = 0.1 of the way to the new heading.
    t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(moveVector_), 6 * eng::Time::deltaTime()));
}

void Player::BoatControl() {
    if (mainBoat) mainBoat->SetMoving(glm::length(JoystickDirection()) > 0);
}

void Player::StoreMovement() {
    if (fisher) fisher->NormalSetAnim(Fisher::AnimType::idle);
    if (myAgent) myAgent->SetVelocity(eng::Vec3(0));
}

// ---------------------------------------------------------------- fishing aboard

int Player::BoatLevel() const { return mainBoat ? mainBoat->BoatLevel() : 0; }

// Switches the avatar between aboard (true) and ashore (false). Each piece of gear is optional and
// is skipped when null, but movement_type changes regardless.
void Player::FisherActiveted(bool active) {
    eng::Animator* anim = fisher ? fisher->myAnim : nullptr;
    HookScript* hook = fisher ? fisher->myHook : nullptr;
    Rod* rod = fisher ? fisher->myRod : nullptr;
    if (active) {
        if (anim) {
            // Layers 1 and 2 carry opposite weights, so exactly one of them shows: 2 aboard, 1
            // ashore.
            anim->SetLayerWeight(1, 0);
            anim->SetLayerWeight(2, 1);
        }
        movement_type = MovementType::boat;
        // Boat levels 0 and 1 fish with the hook hung from the rod. From level 2 the net is used:
        // it is cut loose from its parent, so it no longer follows the rod or the avatar, and the
        // rod model is hidden.
        if (hook && BoatLevel() < 2) {
            if (rod && rod->rodObject) hook->transform().SetParent(&rod->rodObject->transform());
            hook->Change(HookScript::Type::fishingRod);
        } else if (hook) {
            hook->transform().SetParent(nullptr);
            hook->Change(HookScript::Type::fishingNet);
            if (rod && rod->rodObject) rod->rodObject->SetActive(false);
        }
    } else {
        if (anim) {
            anim->SetLayerWeight(1, 1);
            anim->SetLayerWeight(2, 0);
        }
        movement_type = MovementType::normal;
        // A net thrown loose on boarding would otherwise hang where the boat was; under the
        // rod it is put away with it.
        if (hook && rod && !hook->transform().parent()) hook->transform().SetParent(&rod->transform());
    }
    if (fisher) {
        fisher->fisherActive = active;
        if (fisher->rope_line) fisher->rope_line->gameObject().SetActive(active);
    }
    if (rod) rod->gameObject().SetActive(active);
    // Aboard, the body neither falls nor collides solidly, since the capsule only reports
    // overlaps; going ashore restores both.
    if (myRb) myRb->useGravity = !active;
    if (capsule_) capsule_->isTrigger = active;
}

// ---------------------------------------------------------------- capacity and data

void Player::GetFeatures() {
    if (!myStorage) return;
    // The curve value is cut down to a whole number before the boat bonus is added: 5.8 from the
    // curve with boat level 2 gives 5 + 8 = 13.
    const int fromCurve = static_cast<int>(capacityCurve.Evaluate(static_cast<float>(capacityLevel)));
    myStorage->storageCapacity = fromCurve + 4 * BoatLevel();
    myStorage->TextUpdate();
}

void Player::GetData() {
    if (GameManager::instance) {
        const GameManager::Data& data = GameManager::instance->data;
        if (myStorage) myStorage->moneyCount = data.gameMoney;
        // Copied before GetFeatures runs, since that evaluates the curve at this level. Without a
        // game manager the present level stays and the capacity is still worked out.
        capacityLevel = data.upgradeCapacityLevel;
    }
    GetFeatures();
}

// ---------------------------------------------------------------- trigger volumes

bool Player::IsOwnRig(const eng::Collider& other) const {
    // The hook is checked separately because a net thrown loose has no parent, so climbing from it
    // would not reach the avatar.
    const eng::Transform* hookRoot = fisher && fisher->myHook ? &fisher->myHook->transform() : nullptr;
    for (const eng::Transform* t = &other.transform(); t; t = t->parent())
        if (t == &transform() || t == hookRoot) return true;
    return false;
}

void Player::OnTriggerEnter(eng::Collider& other) {
    if (IsOwnRig(other)) return;
    storeActive = true;
    eng::GameObject& volume = other.gameObject();
    Pay(volume);
    // The pile and the basket sit on the volume's parent, whereas docks, chests and lairs are
    // looked up on the volume itself.
    eng::GameObject* owner = other.transform().parent() ? &other.transform().parent()->gameObject() : nullptr;
    if (other.CompareTag("money") && owner)
        if (IMoneyPile* pile = owner->GetComponent<IMoneyPile>()) pile->CloseMoney();
    if (other.CompareTag("portStoreFish") && owner)
        if (IFishBasket* basket = owner->GetComponent<IFishBasket>()) basket->SendPlayerFish();
    if (other.CompareTag("Dock"))
        if (IDockVolume* dock = volume.GetComponent<IDockVolume>()) dock->DockEnter();
    if (other.CompareTag("chest"))
        if (IChestVolume* chest = volume.GetComponent<IChestVolume>()) chest->ChestEnter();
    if (other.CompareTag("octopus"))
        if (IOctopusVolume* octopus = volume.GetComponent<IOctopusVolume>()) octopus->PlayerEntered(*this);
}

void Player::Pay(eng::GameObject& volume) {
    if (!myStorage) return;
    const std::optional<StandPayment> payment = StandPayment::For(volume);
    if (!payment) return;
    // Nothing is sent for zero or less, which also covers a stand that the avatar currently has
    // nothing to give.
    const int amount = payment->Amount(*myStorage);
    if (amount <= 0) return;
    const Storage& target = *payment->target;
    // Tokens fly to the storage's marked point, or to the storage itself when none is set.
    const eng::Vec3 landing = target.storagePoint ? target.storagePoint->position() : target.transform().position();
    myStorage->SendObjectType(landing, amount, payment->type(), payment->target);
}

void Player::OnTriggerExit(eng::Collider& other) {
    // The same filter as on entry, so the avatar's own hook or net drifting out of its capsule
    // does not clear storeActive.
    if (IsOwnRig(other)) return;
    storeActive = false;
    eng::GameObject& volume = other.gameObject();
    if (other.CompareTag("Dock"))
        if (IDockVolume* dock = volume.GetComponent<IDockVolume>()) dock->DockExit();
    // Asks only whether the volume is a stand, not whether a payment was started there.
    if (StandPayment::IsStand(volume) && myStorage) myStorage->StopSend();
    if (other.CompareTag("chest"))
        if (IChestVolume* chest = volume.GetComponent<IChestVolume>()) chest->ChestExit();
}
