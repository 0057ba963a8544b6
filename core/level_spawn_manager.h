#pragma once
// Turns the saved level into a level number and shows its level template: every template
// in order the first time through, then the non-tutorial ones in a cycle.
#include <string>
#include <vector>

#include "platform/object.h"

namespace eng {
class Template;
}

class LevelSpawnManager : public eng::Component {
public:
    static LevelSpawnManager* scr;
    static eng::GameObject* currentLevel;  // the spawned level instance

    int levelCount = 1;                    // templates "Levels/Level 1" .. levelCount
    std::vector<int> tutorialLevels;       // shown only in the first pass
    bool openThis = false;                 // show openThisLevel instead (trying one level)
    eng::Template* openThisLevel = nullptr;
    bool spawn = true;
    int levelNumber = 0;                   // saved level + 1
    int levelName = 0;                     // number of the template spawned
    int loops = 0;                         // completed cycles through the non-tutorial templates

    void SetValues();
    void SpawnLevel();

    const std::vector<int>& lvlList() const { return lvlList_; }
    bool looped() const { return looped_; }
    eng::Template* obj() const { return obj_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;

private:
    std::vector<int> lvlList_;
    bool looped_ = false;
    eng::Template* obj_ = nullptr;
};
