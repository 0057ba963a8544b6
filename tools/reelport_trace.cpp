// reelport-trace: plays an input file through the headless game and prints, at a fixed
// step of game time, where the avatar and its boat are and what they carry. For authoring
// routes: run it, read where the avatar stood when, adjust the file's times. Also the
// boat (its place and the fish on deck), the market's money pile, the tutorial's stage
// ("done" once finished) and the sold-fish count.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "core/game_types.h"
#include "economy/fish_store.h"
#include "economy/storage.h"
#include "engine/input_script.h"
#include "engine/input_script_player.h"
#include "fishing/boat.h"
#include "fishing/main_boat.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/world.h"
#include "player/player.h"
#include "player/tutorial_script.h"

namespace {

// Loads the first build scene into a headless world, feeds it scripted input frame by frame and
// prints a table row at each sampling point. After reading the options and the script, main sets
// up the process-wide engine state, then loops over feeding input, stepping the world and checking
// for content errors. PrintSample only reads: it finds the avatar, manager, hub and tutorial
// through their static pointers, so it must run after the step it reports. Rows and the heading
// share one column order, with watched objects last.
const char* ModeName(Player::MovementType type) {
    switch (type) {
        case Player::MovementType::store: return "store";
        case Player::MovementType::normal: return "walk";
        case Player::MovementType::boat: return "boat";
    }
    // Reached only by a value outside the three cases.
    return "?";
}

// A column added or moved here needs the same change in PrintSample, which prints its values in
// this order.
void PrintHeader(const std::vector<std::string>& watched) {
    std::printf("%8s  %-22s %-5s %6s %5s %6s  %-22s %4s %4s %4s %4s", "time", "avatar x y z", "mode", "fish", "money",
                "banked", "boat x y z", "deck", "pile", "tut", "sold");
    for (const std::string& path : watched) std::printf("  %s", path.c_str());
    std::printf("\n");
}

void PrintPosition(eng::Vec3 p) { std::printf(" (%6.2f %5.2f %6.2f)", p.x, p.y, p.z); }

void PrintSample(const eng::World& world, const std::vector<std::string>& watched) {
    std::printf("%8.2f ", world.time().time);
    if (Player* player = Player::scr) {
        PrintPosition(player->transform().position());
        // An avatar without a storage prints as 0/0 fish and 0 money, while a missing avatar
        // prints dashes.
        const Storage* carried = player->myStorage;
        std::printf(" %-5s %3d/%-2d %5d", ModeName(player->movement_type), carried ? carried->fishCount : 0,
                    carried ? carried->storageCapacity : 0, carried ? carried->moneyCount : 0);
    } else {
        std::printf(" %-22s %-5s %6s %5s", "-", "-", "-", "-");
    }
    if (GameManager* manager = GameManager::instance)
        std::printf(" %6d", manager->data.gameMoney);
    else
        std::printf(" %6s", "-");
    // The boat and the market are both reached through this pointer, so without it both print
    // dashes.
    const GlobalSettings* hub = GlobalSettings::scr;
    if (const MainBoat* boat = hub ? hub->mainBoat : nullptr) {
        PrintPosition(boat->transform().position());
        std::printf(" %4zu", boat->currentBoat ? boat->currentBoat->fishList.size() : 0);
    } else {
        std::printf("  %-22s %4s", "-", "-");
    }
    if (const FishStore* market = hub ? hub->FishStore : nullptr)
        std::printf(" %4d", market->money_index() + market->overflow());
    else
        std::printf(" %4s", "-");
    if (const TutorialScript* tutorial = TutorialScript::scr; tutorial && tutorial->tutorialFinished)
        std::printf(" %4s", "done");
    else if (tutorial)
        std::printf(" %4d", tutorial->tutorialIndex);
    else
        std::printf(" %4s", "-");
    if (GameManager* manager = GameManager::instance)
        std::printf(" %4d", manager->data.soldFish);
    else
        std::printf(" %4s", "-");
    // Paths are looked up anew for each row, so an object that appears or goes away during the run
    // switches between its position and "(missing)".
    for (const std::string& path : watched) {
        const eng::GameObject* object = world.Find(path);
        if (!object) {
            std::printf("  (missing)");
            continue;
        }
        PrintPosition(object->transform().position());
        if (const Storage* storage = object->GetComponentInChildren<Storage>(true))
            std::printf(" fish %d", storage->fishCount);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"reelport-trace: where the avatar goes for an input file"};
    std::string inputFile, dataDir, contentDir;
    // The negative default means "not given"; the PositiveNumber check keeps a user's value from
    // looking the same.
    float seconds = -1, every = 0.5f, dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::vector<std::string> watched;
    bool showLog = false;
    app.add_option("input", inputFile, "the input file to play")->required();
    app.add_option("--seconds", seconds, "run length (default: the file's end line, else 60)")->check(CLI::PositiveNumber);
    app.add_option("--every", every, "seconds of game time between samples")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--dt", dt, "fixed frame time")->check(CLI::Range(0.0001, 1.0))->capture_default_str();
    app.add_option("--seed", seed, "random seed")->capture_default_str();
    app.add_option("--data-dir", dataDir, "folder for the save file (default: a fresh empty one is up to you)");
    app.add_option("--content-dir", contentDir, "content folder (default: the built-in one)");
    app.add_option("--watch", watched, "scene paths of further objects to follow (repeatable)");
    app.add_flag("--log", showLog, "print the game's debug log between the samples");
    CLI11_PARSE(app, argc, argv);

    eng::InputScript script;
    std::string error;
    if (!eng::LoadInputScript(inputFile, script, error)) {
        std::fprintf(stderr, "reelport-trace: input file: %s\n", error.c_str());
        return 2;
    }
    // Must be read before the next line fills in a default, since afterwards the sign no longer
    // tells whether --seconds was given.
    const bool explicitSeconds = seconds >= 0;
    if (seconds < 0) seconds = script.endTime >= 0 ? static_cast<float>(script.endTime) : 60.0f;

    // The seed, folders and type registrations are all in place before the world is created and
    // its scene loaded.
    eng::Random::Seed(seed);
    if (!dataDir.empty()) eng::Device::SetPersistentDataPath(dataDir);
    if (!contentDir.empty()) eng::Resources::SetContentRoot(contentDir);
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    eng::Alerts::SetAutoAnswer(0);  // the privacy notice, answered as --accept-privacy does
    eng::Log::SetEcho(showLog);
    eng::Log::SetEchoClock([] { return static_cast<double>(eng::Time::unscaledTime()); });

    eng::World world;
    const auto& scenes = eng::SceneManager::BuildScenes();
    if (!world.LoadSceneFile(scenes[0], 0)) {
        for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
        return 2;
    }
    eng::InputScriptPlayer player(script);
    PrintHeader(watched);
    // Rounds up so a partial last frame still runs: 1 s at a dt of 0.3 gives 4 frames.
    const long long frames = static_cast<long long>(std::ceil(seconds / dt));
    // 0.5 s at 1/60 s gives 30 frames. The floor of 1 matters when the interval is under half a
    // frame, which rounds to 0 and would make the modulo below divide by zero.
    const long long framesPerSample = std::max(1LL, static_cast<long long>(std::lround(every / dt)));
    // A recording steps at its own frame times: it runs to its end and samples by the clock.
    const double end = script.endTime >= 0 && !explicitSeconds ? script.endTime : seconds;
    // The first row comes one interval into the run, not at time 0.
    double nextSample = every;
    for (long long i = 0; script.hasFrameTimes ? world.time().unscaledTime < end : i < frames; ++i) {
        // Input is fed for the time before the step, so the frame about to run sees it.
        player.Feed(world.time().unscaledTime, &world);
        world.Step(player.frameTime(dt));
        // An error raised during play ends the run with code 2; rows already printed stay, and the
        // quit call below is skipped.
        if (!world.contentErrors().empty()) {
            for (const auto& e : world.contentErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
            return 2;
        }
        // The step is already done, so i + 1 frames have passed: with 30 per sample, the first row
        // follows i = 29. A recording's long frame prints one row however many marks it crosses:
        // with marks every 0.5 s, a frame ending at 1.7 prints once and the next mark becomes 2.0.
        const bool sample = script.hasFrameTimes ? world.time().unscaledTime >= nextSample : (i + 1) % framesPerSample == 0;
        if (!sample) continue;
        PrintSample(world, watched);
        while (nextSample <= world.time().unscaledTime) nextSample += every;
    }
    world.SendApplicationQuit();
    return 0;
}
