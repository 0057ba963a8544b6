/*
 * Assembles creatures, panel and dock object by object, so tests can choose positions and sizes
 * without loading a scene. Each maker for a character, creature, panel or dock adds the components
 * its script works with, fills in the script's references by hand, and keeps a pointer to the
 * result for the test. Shark and octopus come in two parts: the creature, and a separate trigger
 * volume whose control component points to the creature and to a circle that starts hidden. A test
 * calls the makers it needs and then steps the world, so that references are set before any frame
 * runs.
 */
#pragma once
// The sea's dangers in a small world: the avatar and the player's boat of BoatWorld, and
// built in code a swimming character, a shark with its zone, an octopus with its lair, the
// rescue panel and a home dock.
#include "fishing/dock.h"
#include "player/character.h"
#include "player/octopus.h"
#include "player/octopus_control.h"
#include "player/sea_rescue.h"
#include "player/shark.h"
#include "player/shark_control.h"
#include "player/swim_spot.h"
#include "tests/boat_test_world.h"

namespace avatar_test {

class SeaWorld : public BoatWorld {
protected:
    // Facing +z, on the floor; tagged and shaped as the shark expects.
    Character& MakeCharacter(eng::Vec3 at) {
        eng::GameObject& o = world->CreateObject("Swimmer");
        o.tag = "character";
        o.transform().SetPosition(at);
        auto& agent = o.AddComponent<eng::NavMeshAgent>();
        // Stops the agent from turning the swimmer, so its heading is left to other code and to
        // the test.
        agent.updateRotation = false;
        auto& capsule = o.AddComponent<eng::CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.6f;
        eng::GameObject& splash = world->CreateObject("Splash", &o.transform());
        auto& particles = splash.AddComponent<eng::ParticleSystem>();
        // Keeps the splash silent at first, so a test that finds it playing knows something
        // started it.
        particles.playOnAwake = false;
        auto& anim = o.AddComponent<eng::Animator>();
        anim.controller = "Animators/Swimmer";
        character = &o.AddComponent<Character>();
        character->myAnim = &anim;
        character->splash_effect = &particles;
        return *character;
    }

    // The size goes into the collider and the object's scale stays untouched, so children such as
    // the dock's bar are not stretched. As a trigger it reports contact without blocking movement.
    eng::GameObject& MakeVolume(const std::string& name, const std::string& tag, eng::Vec3 at, eng::Vec3 size) {
        eng::GameObject& o = world->CreateObject(name);
        o.tag = tag;
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }

    eng::GameObject& MakeCircle(const std::string& name) {
        eng::GameObject& circle = world->CreateObject(name);
        // Starting inactive makes it visible in a test when a control component switches it on.
        circle.SetActive(false);
        return circle;
    }

    // A shark at `at` facing +z with its mouth 1.5 ahead, patrolling `points`, and its zone.
    Shark& MakeShark(eng::Vec3 at, std::vector<eng::Vec3> points, float waitTime, eng::Vec3 zoneAt, eng::Vec3 zoneSize) {
        eng::GameObject& o = world->CreateObject("Shark");
        o.transform().SetPosition(at);
        auto& body = o.AddComponent<eng::SphereCollider>();
        body.radius = 0.4f;
        body.isTrigger = true;
        o.AddComponent<eng::Animator>().controller = "Animators/Shark";
        eng::GameObject& mouth = world->CreateObject("Mouth", &o.transform());
        // A local offset, so the mouth turns with the shark: at the origin it is at z = 1.5 while
        // the shark faces +z, and at x = 1.5 once it faces +x.
        mouth.transform().SetLocalPosition(eng::Vec3(0, 0, 1.5f));
        shark = &o.AddComponent<Shark>();
        shark->mouth = &mouth.transform();
        shark->speed = 4;
        shark->rotSpeed = 3;
        shark->waitTime = waitTime;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Patrol points are not children of the shark; if they were, they would move along
            // with it and it could never arrive.
            eng::GameObject& p = world->CreateObject("Patrol" + std::to_string(i));
            p.transform().SetPosition(points[i]);
            shark->movePoints.push_back(&p.transform());
        }
        eng::GameObject& zone = MakeVolume("SharkZone", "shark", zoneAt, zoneSize);
        sharkZone = &zone.AddComponent<SharkControl>();
        sharkZone->myShark = shark;
        sharkZone->circle = &MakeCircle("SharkCircle");
        return *shark;
    }

    Octopus& MakeOctopus(eng::Vec3 at, eng::Vec3 lairAt, eng::Vec3 lairSize) {
        eng::GameObject& o = world->CreateObject("Octopus");
        o.transform().SetPosition(at);
        auto& anim = o.AddComponent<eng::Animator>();
        anim.controller = "Animators/Octopus";
        // The model is an object of its own below the script's, so it can be moved or turned
        // without moving the octopus itself.
        eng::GameObject& model = world->CreateObject("Model", &o.transform());
        octopus = &o.AddComponent<Octopus>();
        octopus->myAnim = &anim;
        octopus->child = &model.transform();
        eng::GameObject& lair = MakeVolume("Lair", "octopus", lairAt, lairSize);
        octopusLair = &lair.AddComponent<OctopusControl>();
        octopusLair->myOctopus = octopus;
        octopusLair->circle = &MakeCircle("OctopusCircle");
        return *octopus;
    }

    SeaRescue& MakeRescue() {
        eng::GameObject& o = world->CreateObject("Rescue");
        eng::GameObject& panel = world->CreateObject("Panel", &o.transform());
        eng::GameObject& text = world->CreateObject("Message", &panel.transform());
        // The script sits on the panel's parent, so hiding the panel does not deactivate the
        // script that has to show it again.
        rescue = &o.AddComponent<SeaRescue>();
        rescue->panel = &panel;
        rescue->message = &text.AddComponent<eng::Text>();
        return *rescue;
    }

    // The home dock, with the boat moored at `water` and the avatar set ashore at `island`.
    Dock& MakeHomeDock(eng::Vec3 at, eng::Vec3 island, eng::Vec3 water) {
        eng::GameObject& o = MakeVolume("HomeDock", "Dock", at, eng::Vec3(2, 2, 2));
        // Both points are created at the top level and placed in world coordinates, so the dock's
        // own position is not added to them.
        eng::GameObject& pointIsland = world->CreateObject("PointIsland");
        pointIsland.transform().SetPosition(island);
        eng::GameObject& pointWater = world->CreateObject("PointWater");
        pointWater.transform().SetPosition(water);
        eng::GameObject& bar = world->CreateObject("Bar", &o.transform());
        dock = &o.AddComponent<Dock>();
        dock->pointIsland = &pointIsland.transform();
        dock->pointWater = &pointWater.transform();
        dock->fillBar = &bar.AddComponent<eng::Image>();
        dock->boatCanvas = &world->CreateObject("BoatCanvas");
        dock->dockCanvas = &world->CreateObject("DockCanvas");
        return *dock;
    }

    // Relies on BoatWorld having set up mainBoat, and on its currentBoat being set when the second
    // line runs.
    void BoardMainBoat() {
        mainBoat->SelectedBoat();
        mainBoat->currentBoat->VfxActive(true);
    }

    // Null until the matching maker has been called. Calling a maker twice moves the pointer to
    // the newer object while the older one stays in the world, which owns them both.
    Character* character = nullptr;
    Shark* shark = nullptr;
    SharkControl* sharkZone = nullptr;
    Octopus* octopus = nullptr;
    OctopusControl* octopusLair = nullptr;
    SeaRescue* rescue = nullptr;
    Dock* dock = nullptr;
};

}  // namespace avatar_test
