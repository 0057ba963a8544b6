/*
 * Keeps pointers to the game scene's objects and answers the autopilot's questions from them.
 * Refresh has to return true before the getters are used: many follow the avatar, manager and boat
 * pointers without a check, and that result is what vouches for them. Index gathers docks,
 * surfaces and tagged trigger volumes in one walk over the scene, and stand positions are then
 * looked up among those volumes. The octopus lairs are copied while indexing, not read live.
 */
#include "autopilot/game_view.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/button_upgrade_script.h"
#include "economy/dock_store.h"
#include "economy/expandable_dock.h"
#include "economy/fish_store.h"
#include "economy/port_store.h"
#include "economy/storage.h"
#include "economy/upgrade_man.h"
#include "economy/upgrade_stand.h"
#include "fishing/boat.h"
#include "fishing/dock.h"
#include "fishing/fish_part.h"
#include "fishing/fish_script.h"
#include "fishing/fish_type.h"
#include "fishing/main_boat.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player.h"
#include "player/tutorial_script.h"

namespace {

// The getters return references, so the empty answer needs an object that outlives the call.
const std::vector<ButtonUpgradeScript*> kNoButtons;
const std::vector<PortStore*> kNoPorts;
const std::vector<FishPart*> kNoSchools;

// The button that runs the hub's CloseStoreCanvas: the upgrade panel's close button.
eng::Button* FindCloseButton(const eng::GameObject& panel) {
    std::vector<eng::Button*> buttons;
    panel.GetComponentsInChildren(buttons, true);
    for (eng::Button* b : buttons)
        for (const eng::UiBinding& binding : b->onClick)
            if (binding.operation == "CloseStoreCanvas") return b;
    return nullptr;
}

}  // namespace

// The singletons' addresses tell a new scene from the indexed one. The hub is compared first, so
// its mainBoat is read only once hub_ is known to be current; a missing or replaced boat also
// brings a new Index.
bool GameView::Refresh(eng::World& world) {
    if (!GlobalSettings::scr || !Player::scr || !GameManager::instance) {
        // Forgetting the hub forces a new Index once the singletons are back, even if they land at
        // the old addresses.
        hub_ = nullptr;
        return false;
    }
    // The boat registers itself with the hub as the scene starts: look again until it has.
    if (hub_ != GlobalSettings::scr || avatar_ != Player::scr || manager_ != GameManager::instance || !boat_ ||
        boat_ != hub_->mainBoat)
        Index(world);
    return boat_ != nullptr;
}

void GameView::Index(eng::World& world) {
    hub_ = GlobalSettings::scr;
    avatar_ = Player::scr;
    manager_ = GameManager::instance;
    tutorial_ = TutorialScript::scr;
    boat_ = hub_->mainBoat;
    market_ = hub_->FishStore;
    booth_ = hub_->upgradeStand;
    dealer_ = hub_->upgradeMan;
    // Null when the hub holds none or another type; then dockStand_ is null too and ports() is
    // empty.
    harbour_ = dynamic_cast<ExpandableDock*>(hub_->expandableDock);
    dockStand_ = harbour_ ? harbour_->dockstore : nullptr;
    closeButton_ = hub_->storeCanvas ? FindCloseButton(*hub_->storeCanvas) : nullptr;

    docks_.clear();
    surfaces_.clear();
    dangers_.clear();
    dangerRadii_.clear();
    std::vector<eng::Collider*> colliders;
    for (eng::GameObject* root : world.Roots()) {
        root->GetComponentsInChildren(docks_, true);
        root->GetComponentsInChildren(surfaces_, true);
        root->GetComponentsInChildren(colliders, true);
    }
    volumes_.clear();
    for (const eng::Collider* c : colliders) {
        if (!c->isTrigger || c->gameObject().CompareTag("Untagged")) continue;
        volumes_.push_back(c);
        if (!c->gameObject().CompareTag("octopus")) continue;
        const eng::Bounds b = c->bounds();
        dangers_.push_back(b.center());
        // Pushed together with the centre, so one index fits both lists. The reach is the larger
        // horizontal half-size: a lair 10 m by 6 m gives 5 m.
        dangerRadii_.push_back(std::max(b.extents().x, b.extents().z));
    }
    const auto* walker = avatar_->GetComponent<eng::NavMeshAgent>();
    const auto* sailer = boat_ ? boat_->GetComponent<eng::NavMeshAgent>() : nullptr;
    // The meshes are picked by the agent type of who travels on them; 0 and 1 stand in when an
    // agent is missing.
    walkAgentType_ = walker ? walker->agentTypeID : 0;
    seaAgentType_ = sailer ? sailer->agentTypeID : 1;
}

// ---------------------------------------------------------------- the avatar

eng::Vec3 GameView::AvatarPosition() const { return avatar_->transform().position(); }
bool GameView::Aboard() const { return avatar_->movement_type == Player::MovementType::boat; }
bool GameView::InStore() const { return avatar_->movement_type == Player::MovementType::store; }
// Without a storage, load and capacity both read 0, so the planner's test for room (0 < 0) fails
// and it picks up nothing.
int GameView::CarriedFish() const { return avatar_->myStorage ? avatar_->myStorage->fishCount : 0; }
int GameView::Capacity() const { return avatar_->myStorage ? avatar_->myStorage->storageCapacity : 0; }
bool GameView::CarryingFull() const { return avatar_->myStorage && avatar_->myStorage->isFull; }
int GameView::CarriedMoney() const { return avatar_->myStorage ? avatar_->myStorage->moneyCount : 0; }
int GameView::BankedMoney() const { return manager_->data.gameMoney; }
int GameView::SoldFish() const { return manager_->data.soldFish; }
int GameView::WorkerBoatsOwned() const { return manager_->data.workerIndex; }
bool GameView::Paused() const { return manager_->gamePaused; }

// ---------------------------------------------------------------- the tutorial

bool GameView::TutorialDone() const { return !tutorial_ || tutorial_->tutorialFinished; }
// With no tutorial script the game counts as past it, and the idle stage matches none of the
// planner's tutorial steps.
TutorialStage GameView::Stage() const { return tutorial_ ? tutorial_->_stage : TutorialStage::idle; }

// ---------------------------------------------------------------- the boat

eng::Vec3 GameView::BoatPosition() const { return boat_->transform().position(); }
int GameView::DeckFish() const { return boat_->currentBoat ? static_cast<int>(boat_->currentBoat->fishList.size()) : 0; }
float GameView::BoatSpeed() const { return boat_->currentBoat ? boat_->currentBoat->moveSpeed : 0; }
int GameView::BoatLevel() const { return boat_->boatLevel; }

// The first active dock whose isBoatActive is false counts as the mooring. While the avatar is
// aboard no dock does, whatever the flags say.
Dock* GameView::MooringDock() const {
    if (Aboard()) return nullptr;
    for (Dock* d : docks_)
        if (d->gameObject().activeInHierarchy() && !d->isBoatActive) return d;
    return nullptr;
}

// ---------------------------------------------------------------- the market

eng::Vec3 GameView::MarketVolume() const { return VolumeCentre(market_->gameObject(), "fishStore"); }
eng::Vec3 GameView::PileVolume() const { return VolumeCentre(market_->gameObject(), "money"); }
bool GameView::PileReady() const { return market_->moneyCanvas && market_->moneyCanvas->activeInHierarchy(); }
int GameView::PileItems() const { return market_->money_index() + market_->overflow(); }

// ---------------------------------------------------------------- stands

bool GameView::BoothOpen() const { return booth_ && booth_->opened; }

// Falls back from the collider's centre to the booth's own position, then to the origin when there
// is no booth.
eng::Vec3 GameView::BoothVolume() const {
    const auto* box = booth_ ? booth_->GetComponent<eng::Collider>() : nullptr;
    return box ? box->bounds().center() : (booth_ ? booth_->transform().position() : eng::Vec3(0));
}
const std::vector<ButtonUpgradeScript*>& GameView::upgradeButtons() const { return hub_ ? hub_->buttonList : kNoButtons; }
const std::vector<PortStore*>& GameView::ports() const { return harbour_ ? harbour_->portList : kNoPorts; }
const std::vector<FishPart*>& GameView::schools() const { return hub_ ? hub_->fishPartList : kNoSchools; }

// Five slots with one empty, one fish hidden and one caught give 2.
int GameView::CatchableFish(const FishPart& school) {
    int count = 0;
    for (const FishType* slot : school.fishList)
        if (slot && slot->fish && slot->fish->gameObject().activeInHierarchy() && !slot->fish->is_Catched) ++count;
    return count;
}

// Climbs from a volume with the tag up through its parents until it meets the object. Starting at
// the volume's own transform lets a collider on the object itself match. With several matches the
// first in index order wins.
eng::Vec3 GameView::VolumeCentre(const eng::GameObject& object, const char* tag) const {
    for (const eng::Collider* c : volumes_) {
        if (!c->gameObject().CompareTag(tag)) continue;
        for (const eng::Transform* t = &c->transform(); t; t = t->parent())
            if (t == &object.transform()) return c->bounds().center();
    }
    return object.transform().position();
}

eng::Vec3 GameView::DockVolume(const Dock& dock) const { return VolumeCentre(dock.gameObject(), "Dock"); }
eng::Vec3 GameView::PortPickup(const PortStore& port) const { return VolumeCentre(port.gameObject(), "portStoreFish"); }
eng::Vec3 GameView::PortSign(const PortStore& port) const { return VolumeCentre(port.gameObject(), "portStore"); }

// ---------------------------------------------------------------- meshes

const eng::NavMesh* GameView::walkMesh() const {
    // A surface of the right type but with no built mesh is passed over, so a later one can still
    // serve.
    for (const eng::NavMeshSurface* s : surfaces_)
        if (s->agentTypeID == walkAgentType_ && s->hasNavMesh()) return &s->navMesh();
    return nullptr;
}

const eng::NavMesh* GameView::seaMesh() const {
    for (const eng::NavMeshSurface* s : surfaces_)
        if (s->agentTypeID == seaAgentType_ && s->hasNavMesh()) return &s->navMesh();
    return nullptr;
}
