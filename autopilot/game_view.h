#pragma once
// What the autopilot reads of the game, through the components and singletons the game code
// itself uses: the avatar and what it carries, its boat, the tutorial, the stands with their
// prices, the docks, the schools and the two navigation meshes. It never writes to them.
#include <string>
#include <vector>

#include "core/save_data.h"
#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"

class ButtonUpgradeScript;
class Dock;
class DockStore;
class ExpandableDock;
class FishPart;
class FishStore;
class GameManager;
class GlobalSettings;
class MainBoat;
class Player;
class PortStore;
class TutorialScript;
class UpgradeMan;
class UpgradeStand;

namespace eng {
class Button;
class World;
}  // namespace eng

class GameView {
public:
    // Finds the game scene's objects again when the scene changed. False while there is
    // no game scene to play (the start-up scene, or a scene still waking).
    bool Refresh(eng::World& world);

    // ---- the avatar
    eng::Vec3 AvatarPosition() const;
    bool Aboard() const;
    bool InStore() const;  // stopped in a stand's menu
    int CarriedFish() const;
    int Capacity() const;
    bool CarryingFull() const;
    int CarriedMoney() const;
    int BankedMoney() const;
    int SoldFish() const;
    bool Paused() const;  // a fly-over or the octopus holds the joystick

    // ---- the tutorial
    bool TutorialDone() const;
    TutorialStage Stage() const;

    // ---- the boat
    eng::Vec3 BoatPosition() const;
    int DeckFish() const;
    float BoatSpeed() const;
    int BoatLevel() const;
    // The dock the boat is moored at, or nullptr while it is out.
    Dock* MooringDock() const;
    const std::vector<Dock*>& docks() const { return docks_; }

    // ---- the market
    eng::Vec3 MarketVolume() const;
    eng::Vec3 PileVolume() const;
    bool PileReady() const;  // the "COLLECT" prompt shows
    int PileItems() const;

    // ---- stands
    UpgradeStand* booth() const { return booth_; }
    UpgradeMan* dealer() const { return dealer_; }
    DockStore* dockStand() const { return dockStand_; }
    ExpandableDock* harbour() const { return harbour_; }
    bool BoothOpen() const;
    eng::Vec3 BoothVolume() const;  // the booth's own trigger box
    const std::vector<ButtonUpgradeScript*>& upgradeButtons() const;
    eng::Button* closeButton() const { return closeButton_; }
    // The worker-boat berths in the order they are bought.
    const std::vector<PortStore*>& ports() const;
    // Worker boats owned by the save: a loaded game brings its boats back to their berths a
    // moment after the island wakes, and those berths are not for sale meanwhile.
    int WorkerBoatsOwned() const;
    const std::vector<FishPart*>& schools() const;
    // Fish of a school swimming free: shown and neither hooked nor caught. A school's fish
    // on a deck or in a hold count as alive there until they die ashore, so a school can
    // have none to catch while it waits for them.
    static int CatchableFish(const FishPart& school);

    // Centre of the first enabled trigger volume with `tag` on `object` or below it; the
    // object's position when it has none.
    eng::Vec3 VolumeCentre(const eng::GameObject& object, const char* tag) const;
    // A dock's own volume.
    eng::Vec3 DockVolume(const Dock& dock) const;
    // A port's pickup volume ("portStoreFish") and its sign ("portStore").
    eng::Vec3 PortPickup(const PortStore& port) const;
    eng::Vec3 PortSign(const PortStore& port) const;

    // The octopus lairs' centres and reach, for keeping the boat out of them.
    const std::vector<eng::Vec3>& dangers() const { return dangers_; }
    const std::vector<float>& dangerRadii() const { return dangerRadii_; }

    // The meshes the avatar walks and the boat sails; nullptr when not built.
    const eng::NavMesh* walkMesh() const;
    const eng::NavMesh* seaMesh() const;

private:
    void Index(eng::World& world);

    GlobalSettings* hub_ = nullptr;
    Player* avatar_ = nullptr;
    MainBoat* boat_ = nullptr;
    TutorialScript* tutorial_ = nullptr;
    GameManager* manager_ = nullptr;
    FishStore* market_ = nullptr;
    UpgradeStand* booth_ = nullptr;
    UpgradeMan* dealer_ = nullptr;
    DockStore* dockStand_ = nullptr;
    ExpandableDock* harbour_ = nullptr;
    eng::Button* closeButton_ = nullptr;
    std::vector<Dock*> docks_;
    std::vector<eng::NavMeshSurface*> surfaces_;
    std::vector<eng::Vec3> dangers_;
    std::vector<float> dangerRadii_;
    // The scene's tagged trigger volumes, found once: a stand's is looked up among them
    // every frame, not searched for below the stand (the market alone has hundreds of items).
    std::vector<const eng::Collider*> volumes_;
    int walkAgentType_ = 0;
    int seaAgentType_ = 0;
};
