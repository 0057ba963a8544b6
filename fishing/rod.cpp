#include "fishing/rod.h"

#include <algorithm>

#include "core/game_manager.h"

void Rod::Fields(eng::Fields& f) {
    f("rodLevel", rodLevel);
    f("rodList", rodList);
    f("rodBoneList", rodBoneList);
    f("bonePos", bonePos);
    f("rodObject", rodObject);
}

void Rod::Validate(std::vector<std::string>& problems) const {
    if (rodList.empty()) problems.push_back("rodList: needs at least one rod model");
    for (std::size_t i = 0; i < rodList.size(); ++i)
        if (!rodList[i]) problems.push_back("rodList[" + std::to_string(i) + "]: must be set");
    if (rodBoneList.size() != rodList.size()) problems.push_back("rodBoneList: needs one tip bone per rod model");
    for (std::size_t i = 0; i < rodBoneList.size(); ++i)
        if (!rodBoneList[i]) problems.push_back("rodBoneList[" + std::to_string(i) + "]: must be set");
}

void Rod::Operations(eng::Operations<Rod>& ops) {
    ops("Upgrade", &Rod::Upgrade);
    ops("GetData", &Rod::GetData);
    ops("SetData", &Rod::SetData);
}

void Rod::Awake() {
    // Chosen before any level is loaded, and kept: the rope hangs from this bone whatever
    // model is shown later. Not in Start, which the rod object's being hidden while the
    // avatar walks would put off until the first boarding, after the saved level is in.
    if (rodLevel >= 0 && rodLevel < static_cast<int>(rodBoneList.size()))
        bonePos = rodBoneList[static_cast<std::size_t>(rodLevel)];
}

void Rod::GetData() {
    if (GameManager::instance) rodLevel = GameManager::instance->data.upgradeRodLevel;
    ShowLevel();
}

void Rod::Upgrade() {
    rodLevel += 1;
    ShowLevel();
}

void Rod::ShowLevel() {
    if (rodList.empty()) return;
    for (eng::GameObject* model : rodList)
        if (model) model->SetActive(false);
    // A level past the last model (an old save, a longer upgrade list) shows the best rod.
    const int last = static_cast<int>(rodList.size()) - 1;
    eng::GameObject* shown = rodList[static_cast<std::size_t>(std::clamp(rodLevel, 0, last))];
    if (shown) shown->SetActive(true);
    rodObject = shown;
}
