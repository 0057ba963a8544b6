#pragma once
// The parameters of the level events, from the level spawn manager and the save record.
#include "core/event_script.h"

namespace StandardAssets {

struct LevelNumbers {
    int levelNumber = 0;  // saved level + 1
    int levelName = 0;    // template number
    int loops = 0;
    int levelStarts = 0;
};

// From the scene's level spawn manager; without one, the saved level and no template.
LevelNumbers CurrentLevelNumbers();
EventInfos LevelStartInfos(const LevelNumbers& n);
// Without "time": the sink adds it when the level timer stops.
EventInfos LevelEndInfos(const LevelNumbers& n, bool win);

}  // namespace StandardAssets
