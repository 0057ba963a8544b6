#pragma once
// The shipped game from start-up, played only through an input file from a save written
// by reelport-save from JSON, as a player with that save would play it.
#include <filesystem>
#include <string>

#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "platform/input.h"
#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace test {

class SceneRoute : public GameFixture {
protected:
    // Call from SetUp: loads the route, writes the save and loads the start-up scene.
    void Begin(const std::string& routeFile, const std::string& saveJson) {
        LoadRoute(routeFile);
        const ProgramRun write = RunProgram("reelport-save", "write '" + SavePath() + "' < '" + saveJson + "'");
        ASSERT_EQ(write.code, 0) << write.output;
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    }
    // Call from SetUp: loads the route and the start-up scene on a fresh save (no file yet).
    void BeginFresh(const std::string& routeFile) {
        ASSERT_FALSE(std::filesystem::exists(SavePath())) << "a fresh save";
        LoadRoute(routeFile);
        NewWorld();
        ASSERT_TRUE(world->LoadSceneFile("startup.json", 0));
    }
    void TearDown() override {
        eng::Input::Reset();
        GameFixture::TearDown();
    }
    // One frame with the route's input for its time.
    void PlayOne() {
        player.Feed(world->time().time);
        Step(1, kRouteDt);
    }
    // Plays the route up to game time `until`.
    void PlayUntil(float until) {
        while (world->time().time < until && world->contentErrors().empty()) PlayOne();
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
    }

    // Plays the route to its end line, calling eachFrame() after every frame.
    template <class F>
    void PlayToEnd(F&& eachFrame) {
        while (world->time().time < route.endTime && world->contentErrors().empty()) {
            PlayOne();
            eachFrame();
        }
        ASSERT_TRUE(world->contentErrors().empty()) << world->contentErrors()[0];
    }

    static constexpr float kRouteDt = 1.0f / 60;
    eng::InputScript route;
    eng::InputScriptPlayer player{route};

private:
    void LoadRoute(const std::string& routeFile) {
        std::string error;
        ASSERT_TRUE(eng::LoadInputScript(routeFile, route, error)) << error;
        ASSERT_GT(route.endTime, 0) << routeFile << ": the route ends with an end line";
    }
};

}  // namespace test
