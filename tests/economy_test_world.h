#pragma once
// A small island economy built in code: the hub, the two token pools and storages, with
// test stands that write what lands on them as text lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/money_fish_type.h"
#include "economy/money_manager.h"
#include "economy/pool_manager.h"
#include "economy/storage.h"
#include "fishing/fish_script.h"
#include "platform/input.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_stand.h"
#include "tests/support/test_tutorial.h"

namespace economy_test {

constexpr float kDt = 1.0f / 60;

class EconomyWorld : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Input::Reset();
        test::TestStand::Register();
        test::TestTutorial::Register();
        NewWorld();
        eng::GameObject& h = world->CreateObject("Hub");
        hub = &h.AddComponent<GlobalSettings>();
        hub->totalTime = 0.5f;
    }

    // Tokens are hidden until a sender launches them, as in the scene.
    CurveMovement& MakeToken(const std::string& name, objType carries, eng::Transform* parent) {
        eng::GameObject& o = world->CreateObject(name, parent);
        o.SetActive(false);
        auto& token = o.AddComponent<CurveMovement>();
        token.obj_type = carries;
        token.scaleCurve = eng::Curve::Constant(1);
        return token;
    }

    PoolManager& MakePools(int fishTokens, int coins) {
        eng::GameObject& o = world->CreateObject("Pools");
        pools = &o.AddComponent<PoolManager>();
        for (int i = 0; i < fishTokens; ++i) {
            CurveMovement& token = MakeToken("FishToken" + std::to_string(i), objType::fish, &o.transform());
            auto& models = token.gameObject().AddComponent<MoneyFishType>();
            for (int s = 0; s < kFishTypeCount; ++s)
                models.fishList.push_back(&world->CreateObject("Model" + std::to_string(s), &token.transform()));
            pools->moneyFishList.push_back(&token.gameObject());
        }
        for (int i = 0; i < coins; ++i)
            pools->CoinList.push_back(&MakeToken("Coin" + std::to_string(i), objType::money, &o.transform()).gameObject());
        return *pools;
    }

    // A storage whose tokens take off from a point `pointOffset` above its object.
    Storage& MakeStorage(const std::string& name, eng::Vec3 at, eng::Transform* parent = nullptr,
                         eng::Vec3 pointOffset = eng::Vec3(0, 1, 0)) {
        eng::GameObject& o = world->CreateObject(name, parent);
        o.transform().SetPosition(at);
        eng::GameObject& point = world->CreateObject("Point", &o.transform());
        point.transform().SetLocalPosition(pointOffset);
        auto& storage = o.AddComponent<Storage>();
        storage.storagePoint = &point.transform();
        return storage;
    }

    // Fish objects as a school holds them; hidden, so they do not swim.
    FishScript& MakeFish(Fish_Type species) {
        eng::GameObject& o = world->CreateObject("Fish");
        o.SetActive(false);
        auto& fish = o.AddComponent<FishScript>();
        fish.myType = species;
        return fish;
    }

    // The stand on `stand`'s object records what lands; the fish market also counts one fish
    // per token. Putting another kind replaces it; `none` takes nothing.
    enum class StandKind { none, portStore, dockStore, upgradeMan, fishStore };
    static const char* TagOf(StandKind kind) {
        switch (kind) {
            case StandKind::portStore: return "portStore";
            case StandKind::dockStore: return "dockStore";
            case StandKind::upgradeMan: return "upgrademan";
            case StandKind::fishStore: return "fishStore";
            case StandKind::none: break;
        }
        return "";
    }
    test::TestStand& PutStand(Storage& stand, StandKind kind) {
        test::TestStand* s = stand.GetComponent<test::TestStand>();
        if (!s) s = &stand.gameObject().AddComponent<test::TestStand>();
        s->kind = TagOf(kind);
        s->log = &landings;
        return *s;
    }

    // Steps one frame at a time until `done` or `maxFrames`; returns the frames stepped.
    template <class F>
    int StepUntil(F done, int maxFrames, float dt = kDt) {
        for (int i = 1; i <= maxFrames; ++i) {
            world->Step(dt);
            if (done()) return i;
        }
        return -1;
    }

    // The hub's 0.5 s token flight lands on its 30th frame at 60 frames a second.
    static constexpr int kFlightFrames = 30;

    int FlyingTokens() const {
        int n = 0;
        if (!pools) return 0;
        for (auto* list : {&pools->moneyFishList, &pools->CoinList})
            for (eng::GameObject* o : *list) n += o->GetComponent<CurveMovement>()->isActive ? 1 : 0;
        return n;
    }

    GlobalSettings* hub = nullptr;
    PoolManager* pools = nullptr;
    std::vector<std::string> landings;
};

}  // namespace economy_test
