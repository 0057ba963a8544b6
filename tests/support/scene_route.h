#pragma once
// The shipped game from start-up, played only through an input file from a save written
// by reelport-save from JSON, as a player with that save would play it.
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
        std::string error;
        ASSERT_TRUE(eng::LoadInputScript(routeFile, route, error)) << error;
        const ProgramRun write = RunProgram("reelport-save", "write '" + SavePath() + "' < '" + saveJson + "'");
        ASSERT_EQ(write.code, 0) << write.output;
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

    static constexpr float kRouteDt = 1.0f / 60;
    eng::InputScript route;
    eng::InputScriptPlayer player{route};
};

}  // namespace test
