/*
 * Sails the avatar's boat by joystick, shows the model of its level and handles boarding and
 * leaving. Awake picks currentBoat from the authored level, and GetData replaces it with the saved
 * one; sailing, boarding and leaving all need it to be non-null. SelectedBoat ties avatar,
 * fisherman and Boat together, and ExitBoat undoes those ties and hands the fish over. In between,
 * LateUpdate steers, but only while the avatar's movement_type is boat.
 */
#include "fishing/main_boat.h"

#include <cmath>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/storage.h"
#include "fishing/boat.h"
#include "fishing/fisher.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/player.h"
#include "player/tutorial_object.h"

void MainBoat::Fields(eng::Fields& f) {
    f("boatLevel", boatLevel);
    f("boatList", boatList);
    f("isMove", isMove);
}

void MainBoat::Validate(std::vector<std::string>& problems) const {
    if (boatList.empty()) problems.push_back("boatList: needs one model per boat level");
    // The tests are chained, so an entry reports only its first problem. A model without a Boat
    // would leave currentBoat null once shown, and the boat could neither sail nor be boarded.
    for (std::size_t i = 0; i < boatList.size(); ++i) {
        if (!boatList[i])
            problems.push_back("boatList[" + std::to_string(i) + "]: must be set");
        else if (!boatList[i]->GetComponent<Boat>())
            problems.push_back("boatList[" + std::to_string(i) + "]: the model has no Boat");
        else if (boatList[i]->transform().parent() != &transform())
            problems.push_back("boatList[" + std::to_string(i) + "]: must be a child of the boat (it finds its holder there)");
    }
    if (!GetComponent<eng::NavMeshAgent>()) problems.push_back("needs a NavMeshAgent on its object (it sails by its velocity)");
    if (!GetComponent<eng::Rigidbody>()) problems.push_back("needs a Rigidbody on its object");
}

void MainBoat::Operations(eng::Operations<MainBoat>& ops) {
    ops("GetData", &MainBoat::GetData);
    ops("SetData", &MainBoat::SetData);
    ops("Upgrade", &MainBoat::Upgrade);
    ops("SelectedBoat", &MainBoat::SelectedBoat);
    ops("ExitBoat", &MainBoat::ExitBoat);
}

// ---------------------------------------------------------------- lifecycle

void MainBoat::Awake() {
    if (!boatList.empty()) {
        // Only currentBoat is chosen here; no model is switched on or off until ShowModel runs.
        boatLevel = ClampedLevel(boatLevel, "authored");
        eng::GameObject* model = boatList[static_cast<std::size_t>(boatLevel)];
        currentBoat = model ? model->GetComponent<Boat>() : nullptr;
    }
    myRb = GetComponent<eng::Rigidbody>();
    myAgent = GetComponent<eng::NavMeshAgent>();
    tutorialObj = GetComponent<TutorialObject>();
}

void MainBoat::Start() {
    if (GlobalSettings::scr) GlobalSettings::scr->mainBoat = this;
    if (Player::scr) Player::scr->mainBoat = this;
    startPos_ = transform().position();
}

void MainBoat::OnDestroy() {
    // The links are cleared only if they still point here, so a boat that registered later keeps
    // its place.
    if (GlobalSettings::scr && GlobalSettings::scr->mainBoat == this) GlobalSettings::scr->mainBoat = nullptr;
    if (Player::scr && Player::scr->mainBoat == this) Player::scr->mainBoat = nullptr;
}

void MainBoat::LateUpdate() {
    if (!Player::scr || Player::scr->movement_type != Player::MovementType::boat) return;
    if (GameManager::instance && GameManager::instance->gamePaused) {
        // The agent keeps the last velocity it was given: held by the octopus, the boat
        // must not sail on out of its grip.
        if (myAgent) myAgent->SetVelocity(eng::Vec3(0));
        return;
    }
    if (!currentBoat) return;
    // Movement has to run before Rotation, because it stores the moveVector_ that Rotation turns
    // towards.
    Movement(currentBoat->moveSpeed);
    Rotation(0);
}

// ---------------------------------------------------------------- sailing

eng::Vec2 MainBoat::JoystickDirection() const {
    const GlobalSettings* hub = GlobalSettings::scr;
    if (!hub || !hub->joystick) return {0, 0};
    return hub->joystick->Direction();
}

void MainBoat::Movement(float moveSpeed) {
    const eng::Vec2 j = JoystickDirection();
    moveVector_ = eng::Vec3(j.x, 0, j.y);
    // The deflection counts twice: half deflection sails at a quarter of the speed.
    const eng::Vec3 target = moveVector_ * moveSpeed * glm::length(j);
    if (!myAgent) return;
    const eng::Vec3 current = myAgent->velocity();
    // Closes a share of the gap each frame: at 0.02 s that is 4 * 0.02 = 8 percent. The clamp
    // keeps a frame longer than 0.25 s from overshooting the target.
    const eng::Vec3 velocity = current + (target - current) * eng::Clamp01(4 * eng::Time::deltaTime());
    myAgent->SetVelocity(velocity);
    if (!currentBoat) return;
    if (glm::length(velocity) < 0.5f) {
        currentBoat->VfxActive(false);
    } else if (currentBoat->shipVfx && !currentBoat->shipVfx->isPlaying()) {
        currentBoat->VfxActive(true);
    }
}

void MainBoat::Rotation(float) {
    // A light touch moves the boat but keeps its heading; released, it keeps the last one.
    if (glm::length(JoystickDirection()) > 0.1f) lookPos_ = moveVector_;
    eng::Transform& t = transform();
    t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(lookPos_), 6 * eng::Time::deltaTime()));
}

// ---------------------------------------------------------------- levels

int MainBoat::ClampedLevel(int level, const char* from) const {
    const int last = static_cast<int>(boatList.size()) - 1;
    if (last < 0) return 0;
    if (level >= 0 && level <= last) return level;
    const int nearest = level < 0 ? 0 : last;
    eng::Log::Warning("MainBoat: " + std::string(from) + " boatLevel " + std::to_string(level) +
                      " has no model; using level " + std::to_string(nearest));
    return nearest;
}

// The level is used as an index unchecked, so it must already be within boatList. A null entry
// leaves every model hidden and currentBoat null.
void MainBoat::ShowModel(int level) {
    for (eng::GameObject* model : boatList)
        if (model) model->SetActive(false);
    eng::GameObject* shown = boatList[static_cast<std::size_t>(level)];
    if (!shown) {
        currentBoat = nullptr;
        return;
    }
    shown->SetActive(true);
    currentBoat = shown->GetComponent<Boat>();
}

void MainBoat::GetData() {
    if (!GameManager::instance || boatList.empty()) return;
    const GameManager::Data& data = GameManager::instance->data;
    boatLevel = ClampedLevel(data.boatLevel, "saved");
    ShowModel(boatLevel);
    if (Player::scr) Player::scr->GetFeatures();
    // Each speed level adds ten percent on top of the last: level 3 multiplies by 1.1 * 1.1 * 1.1
    // = 1.331. It follows ShowModel because the speed belongs to the Boat just shown.
    if (currentBoat) currentBoat->moveSpeed *= std::pow(1.1f, static_cast<float>(data.upgradeSpeedLevel));
}

void MainBoat::SetData() {
    if (GameManager::instance) GameManager::instance->data.boatLevel = boatLevel;
}

void MainBoat::Upgrade() {
    // Nothing happens at the last level. An empty list stops here too, since its last index is -1,
    // so ShowModel never gets a bad index.
    if (boatLevel >= static_cast<int>(boatList.size()) - 1) return;
    boatLevel += 1;
    ShowModel(boatLevel);
    if (Player::scr) Player::scr->GetFeatures();
    SetData();
}

// ---------------------------------------------------------------- boarding and leaving

void MainBoat::SelectedBoat() {
    Player* player = Player::scr;
    if (!player || !currentBoat) return;
    player->mainBoat = this;
    // The avatar's own agent is switched off before the avatar is placed and parented, so that it
    // no longer steers a body the boat now carries.
    if (player->myAgent) player->myAgent->SetEnabled(false);
    eng::Transform& avatar = player->transform();
    // Without a first fisher point the avatar is still parented, just from where it stands.
    if (!currentBoat->FisherPointList.empty() && currentBoat->FisherPointList[0])
        avatar.SetPosition(currentBoat->FisherPointList[0]->position());
    avatar.SetParent(&transform());
    avatar.SetLocalRotation(eng::kIdentity);
    player->FisherActiveted(true);
    if (Fisher* fisher = player->fisher) {
        // The link goes both ways, list entry and myBoat; ExitBoat removes both, so the next
        // boarding does not list the fisherman twice.
        currentBoat->FisherList.push_back(fisher);
        fisher->myBoat = currentBoat;
    }
    currentBoat->isActive = true;
}

void MainBoat::ExitBoat() {
    Player* player = Player::scr;
    if (!player || !currentBoat) return;
    if (player->myAgent) player->myAgent->SetEnabled(true);
    player->transform().SetParent(nullptr);
    transform().SetRotation(eng::kIdentity);
    moveVector_ = eng::Vec3(0);
    lookPos_ = eng::Vec3(0);
    currentBoat->isActive = false;
    Fisher* fisher = player->fisher;
    // A cast still out ends here: what its hook or net holds goes back to the water, so no
    // fish is counted ashore while it hangs on a put-away rod, or taken again next trip.
    if (fisher) fisher->CancelCatch();
    player->FisherActiveted(false);
    if (fisher) {
        fisher->myBoat = nullptr;
        std::erase(currentBoat->FisherList, fisher);
    }
    if (Storage* boatStorage = currentBoat->myStorage) {
        boatStorage->fishCount = 0;
        boatStorage->TextUpdate();
    }
    if (myRb) myRb->velocity = eng::Vec3(0);
    // LateUpdate stops braking once the avatar is no longer in boat mode, and the agent would keep
    // its last velocity, so the boat is halted here.
    if (myAgent) myAgent->SetVelocity(eng::Vec3(0));
    isMove = false;
    if (player->myStorage)
        for (FishScript* fish : currentBoat->fishList) player->myStorage->fishList.push_back(fish);
    currentBoat->ClosedFish();
}
