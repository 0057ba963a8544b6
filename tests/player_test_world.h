#pragma once
// The real avatar template in a small world built in code: the hub with its joystick and
// level bar, the game manager, and the test-only pieces that stand in for classes built
// later (a boat, stands) through the interfaces the avatar calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/money_manager.h"
#include "economy/pool_manager.h"
#include "economy/storage.h"
#include "engine/anim_controller.h"
#include "fishing/fish_script.h"
#include "fishing/fisher.h"
#include "fishing/fisher_pattern_so.h"
#include "fishing/fishing_boat.h"
#include "fishing/hook_script.h"
#include "fishing/rod.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "player/delta_script.h"
#include "player/i_chest_volume.h"
#include "player/i_dock_volume.h"
#include "player/i_fish_basket.h"
#include "player/i_money_pile.h"
#include "player/i_octopus_volume.h"
#include "player/i_player_boat.h"
#include "player/player.h"
#include "player/stand_payment.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_stand.h"

namespace avatar_test {

constexpr float kDt = 1.0f / 60;

// A boat as the fisherman and the avatar see it: its own storage with a pile point, a
// boat level, and a record of what the fisherman asked of it.
class TestBoat : public FishingBoat, public IPlayerBoat {
public:
    int boatLevel = 0;
    bool isMove = false;
    int placeFishCalls = 0;
    std::vector<int> moveWrites;  // 1 moving, 0 still, one per SetMoving

    Storage* CatchStorage() override { return GetComponent<Storage>(); }
    void PlaceFish() override { ++placeFishCalls; }
    int BoatLevel() const override { return boatLevel; }
    void SetMoving(bool moving) override {
        isMove = moving;
        moveWrites.push_back(moving ? 1 : 0);
    }
    void Fields(eng::Fields& f) override { f("boatLevel", boatLevel); }
};

inline void RegisterTestBoat() { eng::Registry::Get().AddComponent<TestBoat>("TestBoat"); }

class AvatarWorld : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A new player's record, as start-up makes it for an empty data folder.
        StandardAssets::SA::Hide::LoadSaveData();
        RegisterTestBoat();
        eng::Input::Reset();
        eng::UnloadAnimatorControllers();
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }

    // The hub, the game manager and a keyboard-driven joystick; the level bar is there
    // because the game manager starts the game at 0.5 s.
    void BuildHub() {
        NewWorld();
        eng::GameObject& game = world->CreateObject("Game");
        manager = &game.AddComponent<GameManager>();
        hub = &game.AddComponent<GlobalSettings>();
        hub->totalTime = 0.5f;
        eng::GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<eng::RectTransform>();
        eng::GameObject& stick = world->CreateObject("Joystick", &canvas.transform());
        stick.AddComponent<eng::RectTransform>();
        hub->joystick = &stick.AddComponent<eng::Joystick>();
        eng::GameObject& bar = world->CreateObject("Bar", &canvas.transform());
        bar.AddComponent<eng::RectTransform>();
        hub->levelProgressBar = &bar.AddComponent<eng::Image>();
        eng::GameObject& text = world->CreateObject("LevelText", &canvas.transform());
        text.AddComponent<eng::RectTransform>();
        hub->levelProgressText = &text.AddComponent<eng::Text>();
    }

    // A flat walkable square around the origin for the avatar's agent.
    void BuildFloor(float size = 24) {
        eng::GameObject& floor = world->CreateObject("Floor");
        auto& source = floor.AddComponent<eng::NavMeshSource>();
        source.shape = eng::NavSourceShape::Plane;
        source.size = eng::Vec3(size, 0, size);
        floor.AddComponent<eng::NavMeshSurface>();
    }

    // The avatar from its real template, standing at `at` facing +z.
    Player& SpawnAvatar(eng::Vec3 at = eng::Vec3(0, 0, 0)) {
        eng::Template* t = eng::Resources::LoadTemplate("Player/Avatar");
        EXPECT_NE(t, nullptr) << "content/resources/Player/Avatar.json";
        eng::GameObject* root = world->Instantiate(*t, at, eng::kIdentity);
        EXPECT_NE(root, nullptr) << ContentErrors();
        player = root->GetComponent<Player>();
        fisher = player->fisher;
        hook = fisher->myHook;
        rod = fisher->myRod;
        anim = fisher->myAnim;
        return *player;
    }

    TestBoat& MakeBoat(int level, eng::Vec3 at = eng::Vec3(0, 0, 0)) {
        eng::GameObject& o = world->CreateObject("Boat");
        o.transform().SetPosition(at);
        eng::GameObject& pile = world->CreateObject("Pile", &o.transform());
        pile.transform().SetLocalPosition(eng::Vec3(0, 1, -2));
        auto& storage = o.AddComponent<Storage>();
        storage.storagePoint = &pile.transform();
        boat = &o.AddComponent<TestBoat>();
        boat->boatLevel = level;
        return *boat;
    }

    // What the player's boat does on boarding, as far as the avatar is concerned.
    void Board(TestBoat& b) {
        player->mainBoat = &b;
        player->myAgent->SetEnabled(false);
        player->transform().SetParent(&b.transform());
        player->FisherActiveted(true);
        fisher->myBoat = &b;
    }

    // A fish that does not swim: tagged, with a trigger capsule and a catch effect.
    FishScript& MakeFish(const std::string& name, eng::Vec3 at) {
        eng::GameObject& o = world->CreateObject(name);
        o.tag = "fish";
        o.transform().SetPosition(at);
        auto& capsule = o.AddComponent<eng::CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = 0.3f;
        capsule.height = 1;
        capsule.direction = 2;
        eng::GameObject& fx = world->CreateObject("Bubbles", &o.transform());
        auto& particles = fx.AddComponent<eng::ParticleSystem>();
        particles.playOnAwake = false;
        auto& fish = o.AddComponent<FishScript>();
        fish.catched_Particle = &particles;
        return fish;
    }

    PoolManager& MakePools(int tokensEach) {
        eng::GameObject& o = world->CreateObject("Pools");
        auto& pools = o.AddComponent<PoolManager>();
        for (int i = 0; i < 2 * tokensEach; ++i) {
            const bool coin = i >= tokensEach;
            eng::GameObject& token = world->CreateObject("Token" + std::to_string(i), &o.transform());
            token.SetActive(false);
            auto& curve = token.AddComponent<CurveMovement>();
            curve.obj_type = coin ? objType::money : objType::fish;
            curve.scaleCurve = eng::Curve::Constant(1);
            (coin ? pools.CoinList : pools.moneyFishList).push_back(&token);
        }
        return pools;
    }

    void StepFor(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        Step(frames, kDt);
    }
    // Steps until `done` holds (checked after each frame); false when `limit` seconds pass first.
    bool StepUntil(const std::function<bool()>& done, float limit) {
        for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
            Step(1, kDt);
            if (done()) return true;
        }
        return false;
    }

    // A content folder with the real resources (avatar, controllers, tuning records) and
    // the avatar test scenes of tests/data/avatar.
    void UseAvatarScenes() {
        namespace fs = std::filesystem;
        std::vector<std::pair<std::string, std::string>> files;
        const fs::path real(REELPORT_CONTENT_DIR_FOR_TESTS);
        for (const auto& entry : fs::recursive_directory_iterator(real / "resources"))
            if (entry.is_regular_file())
                files.emplace_back(fs::relative(entry.path(), real).string(), test::ReadFile(entry.path()));
        for (const auto& entry : fs::directory_iterator(fs::path(REELPORT_TEST_DIR) / "data/avatar/scenes"))
            files.emplace_back("scenes/" + entry.path().filename().string(), test::ReadFile(entry.path()));
        UseContent(files);
    }
    bool LoadScene(const std::string& file) {
        NewWorld();
        if (!world->LoadSceneFile(file)) return false;
        player = Player::scr;
        if (!player) return false;
        fisher = player->fisher;
        hook = fisher->myHook;
        rod = fisher->myRod;
        anim = fisher->myAnim;
        manager = GameManager::instance;
        hub = GlobalSettings::scr;
        boat = world->FindObjectOfType<TestBoat>();
        return true;
    }

    std::string ContentErrors() const {
        std::string all;
        if (world)
            for (const std::string& e : world->contentErrors()) all += e + "\n";
        return all;
    }

    GameManager* manager = nullptr;
    GlobalSettings* hub = nullptr;
    Player* player = nullptr;
    Fisher* fisher = nullptr;
    HookScript* hook = nullptr;
    Rod* rod = nullptr;
    eng::Animator* anim = nullptr;
    TestBoat* boat = nullptr;
};

inline void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace avatar_test
