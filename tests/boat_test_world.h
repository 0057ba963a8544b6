#pragma once
// The real avatar beside a player's boat built in code: three models (levels 0, 1, 2), each
// a Boat with its storage, standing point, pile point and wake, on a flat sea surface.
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "tests/player_test_world.h"

namespace avatar_test {

constexpr int kFishLayer = 4;

class BoatWorld : public AvatarWorld {
protected:
    void SetUp() override {
        AvatarWorld::SetUp();
        BuildHub();
        BuildFloor(60);
    }

    // The holder and its models are woken together, holder first, as a scene load does.
    MainBoat& MakeMainBoat(eng::Vec3 at = eng::Vec3(0, 0, 0), std::vector<float> speeds = {6, 8, 10}) {
        eng::GameObject& root = world->CreateObject("PlayerBoat");
        root.SetActive(false);
        root.transform().SetPosition(at);
        auto& agent = root.AddComponent<eng::NavMeshAgent>();
        agent.updateRotation = false;
        root.AddComponent<eng::Rigidbody>().useGravity = false;
        mainBoat = &root.AddComponent<MainBoat>();
        for (std::size_t level = 0; level < speeds.size(); ++level) {
            eng::GameObject& model = world->CreateObject("Model" + std::to_string(level), &root.transform());
            model.SetActive(level == 0);
            eng::GameObject& point = world->CreateObject("FisherPoint", &model.transform());
            point.transform().SetLocalPosition(eng::Vec3(0, 0.5f, 1));
            eng::GameObject& pile = world->CreateObject("Pile", &model.transform());
            pile.transform().SetLocalPosition(eng::Vec3(0, 0.5f, -2));
            eng::GameObject& wake = world->CreateObject("Wake", &model.transform());
            auto& particles = wake.AddComponent<eng::ParticleSystem>();
            particles.playOnAwake = false;
            auto& storage = model.AddComponent<Storage>();
            storage.storagePoint = &pile.transform();
            auto& b = model.AddComponent<Boat>();
            b.moveSpeed = speeds[level];
            b.shipVfx = &particles;
            b.FisherPointList = {&point.transform()};
            b.control_layer = 1 << kFishLayer;
            mainBoat->boatList.push_back(&model);
        }
        root.SetActive(true);
        return *mainBoat;
    }

    // The player's boat at the origin and the avatar ashore beside it; false when the
    // progress does not load within a second.
    bool MakeBoatAndAvatar() {
        MakeMainBoat();
        SpawnAvatar(eng::Vec3(0, 0, -6));
        return StepUntil([&] { return manager->loaded(); }, 1);
    }

    Boat& ModelBoat(int level) { return *mainBoat->boatList[static_cast<std::size_t>(level)]->GetComponent<Boat>(); }

    FishScript& MakeLayeredFish(const std::string& name, eng::Vec3 at) {
        FishScript& fish = MakeFish(name, at);
        fish.gameObject().layer = kFishLayer;
        return fish;
    }

    void Hold(eng::Vec2 axis) { eng::Input::SetKeyAxis(axis); }
    // Warning lines in the debug log so far.
    int Warnings() const {
        int n = 0;
        for (const eng::Log::Entry& e : eng::Log::Entries()) n += e.level == eng::Log::Level::Warning;
        return n;
    }

    MainBoat* mainBoat = nullptr;
};

}  // namespace avatar_test
