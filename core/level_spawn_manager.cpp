/*
 * Picks the level template for the saved level and instantiates it when the scene starts.
 * SetValues has to run before SpawnLevel, because it builds the template list and sets the looped
 * flag from which SpawnLevel computes its index.
 */
#include "core/level_spawn_manager.h"

#include <algorithm>

#include "core/sa.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

LevelSpawnManager* LevelSpawnManager::scr = nullptr;
eng::GameObject* LevelSpawnManager::currentLevel = nullptr;

void LevelSpawnManager::Fields(eng::Fields& f) {
    f("levelCount", levelCount);
    levelCount = std::max(levelCount, 1);
    f("tutorialLevels", tutorialLevels);
    f("openThis", openThis);
    f("openThisLevel", openThisLevel);
    f("spawn", spawn);
    f("levelNumber", levelNumber);
    f("levelName", levelName);
    f("loops", loops);
}

void LevelSpawnManager::Awake() { scr = this; }

void LevelSpawnManager::Start() {
    SetValues();
    SpawnLevel();
}

void LevelSpawnManager::OnDestroy() {
    currentLevel = nullptr;
    if (scr == this) scr = nullptr;
}

// Appends to lvlList_ without clearing it, so call it once per instance.
void LevelSpawnManager::SetValues() {
    const int saved = StandardAssets::SA::GetLevel();
    levelNumber = saved + 1;
    for (int i = 1; i <= levelCount; ++i) lvlList_.push_back(i);
    // First pass: the list keeps the tutorial templates and looped_ stays false.
    if (saved < static_cast<int>(lvlList_.size())) return;
    for (int tutorial : tutorialLevels) {
        auto it = std::find(lvlList_.begin(), lvlList_.end(), tutorial);
        if (it != lvlList_.end()) lvlList_.erase(it);
    }
    looped_ = true;
    const int remaining = static_cast<int>(lvlList_.size());
    // With levelCount 5, tutorialLevels {1, 2} and a saved level of 9, the list is 3, 4, 5 and
    // loops is (9 - 2) / 3 = 2.
    loops = remaining == 0 ? 0 : (saved - static_cast<int>(tutorialLevels.size())) / remaining;
}

void LevelSpawnManager::SpawnLevel() {
    if (!spawn) return;
    eng::Template* chosen = nullptr;
    // The forced template bypasses the list, so levelName is not updated on this path.
    if (openThis && openThisLevel) {
        chosen = openThisLevel;
    } else {
        const int entries = static_cast<int>(lvlList_.size());
        if (entries == 0) {
            // Every template is a tutorial level: nothing is left to cycle through.
            eng::Log::Error("LevelSpawnManager: no level left once the tutorial levels are removed");
            return;
        }
        const int saved = StandardAssets::SA::GetLevel();
        const int from = looped_ ? saved - static_cast<int>(tutorialLevels.size()) : saved;
        // Adding entries before the second remainder keeps the index in range when from is
        // negative: -1 with 3 entries gives 2. In the example in SetValues, 7 % 3 = 1 picks
        // template 4.
        const int index = ((from % entries) + entries) % entries;
        levelName = lvlList_[static_cast<std::size_t>(index)];
        chosen = eng::Resources::LoadTemplate("Levels/Level " + std::to_string(levelName));
    }
    obj_ = chosen;
    if (!chosen) {
        eng::Log::Warning("LevelSpawnManager: no template \"Levels/Level " + std::to_string(levelName) + "\"");
        return;
    }
    currentLevel = world().Instantiate(*chosen);
}
