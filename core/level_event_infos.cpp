/*
 * Takes a snapshot of the level's numbers and turns it into the parameter lists of the level start
 * and level end events. Both list builders work from the snapshot alone, so later changes in the
 * spawn manager or the save record do not reach them.
 */
#include "core/level_event_infos.h"

#include "core/level_spawn_manager.h"
#include "core/sa.h"

namespace StandardAssets {

LevelNumbers CurrentLevelNumbers() {
    LevelNumbers n;
    if (LevelSpawnManager* spawn = LevelSpawnManager::scr) {
        n.levelNumber = spawn->levelNumber;
        n.levelName = spawn->levelName;
        n.loops = spawn->loops;
    } else {
        // levelName and loops stay 0 here. A saved level of 4 gives 5, as
        // LevelSpawnManager::SetValues would.
        n.levelNumber = SA::GetLevel() + 1;
    }
    n.levelStarts = SA::SaveData ? SA::SaveData->levelStarts : 0;
    return n;
}

// loops is 0 in the first pass, so level_loop counts from 1.
EventInfos LevelStartInfos(const LevelNumbers& n) {
    return {{"level_number", n.levelNumber},
            {"level_name", n.levelName},
            {"level_count", n.levelStarts},
            {"level_loop", n.loops + 1},
            {"level_random", std::string("False")},
            {"level_type", std::string("normal")}};
}

EventInfos LevelEndInfos(const LevelNumbers& n, bool win) {
    return {{"level_number", n.levelNumber},
            {"level_name", n.levelName},
            {"level_count", n.levelStarts},
            {"level_loop", n.loops + 1},
            {"result", std::string(win ? "win" : "lose")},
            {"continue", 0},
            {"level_random", std::string("False")},
            {"level_type", std::string("normal")},
            {"progress", 100}};
}

}  // namespace StandardAssets
