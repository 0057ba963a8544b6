/*
 * Refreshes two navigation surfaces each frame while the clock is under the startup limit, then
 * leaves it to callers of navmeshUpdate, who reach it through scr or as a named operation.
 */
#include "core/level_script.h"

#include "platform/time.h"

LevelScript* LevelScript::scr = nullptr;

void LevelScript::Fields(eng::Fields& f) {
    f("test", test);
    f("surface1", surface1);
    f("surface2", surface2);
}

void LevelScript::Validate(std::vector<std::string>& problems) const {
    if (!surface1) problems.push_back("surface1: must be set");
    if (!surface2) problems.push_back("surface2: must be set");
}

void LevelScript::Operations(eng::Operations<LevelScript>& ops) { ops("navmeshUpdate", &LevelScript::navmeshUpdate); }

void LevelScript::Awake() { scr = this; }

void LevelScript::OnDestroy() {
    // A newer instance may already have taken scr in its Awake; the test keeps this one from
    // clearing it.
    if (scr == this) scr = nullptr;
}

void LevelScript::Update() {
    if (eng::Time::time() < kStartupRebuildTime) navmeshUpdate();
}

void LevelScript::navmeshUpdate() {
    if (surface1) surface1->UpdateNavMesh();
    if (surface2) surface2->UpdateNavMesh();
}
