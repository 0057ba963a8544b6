/*
 * Switches a slot between its species models and keeps fish pointing at the behaviour of the one
 * shown. Users of the slot read fish again after a change, as FishPart does to link it to the
 * school.
 */
#include "fishing/fish_type.h"

#include "fishing/fish_script.h"
#include "platform/log.h"

void FishType::Fields(eng::Fields& f) {
    f("fishList", fishList);
    f("fish_type", fish_type);
    f("fish", fish);
}

void FishType::Validate(std::vector<std::string>& problems) const {
    if (fishList.size() < static_cast<std::size_t>(kFishTypeCount))
        problems.push_back("fishList: needs one model per species (7)");
    for (std::size_t i = 0; i < fishList.size(); ++i) {
        if (!fishList[i]) {
            problems.push_back("fishList[" + std::to_string(i) + "]: must be set");
        } else if (!fishList[i]->GetComponent<FishScript>()) {
            problems.push_back("fishList[" + std::to_string(i) + "]: the model has no FishScript");
        }
    }
    if (!fish) problems.push_back("fish: must be set to the model shown at first");
}

void FishType::Operations(eng::Operations<FishType>& ops) {
    // Without an argument the authored species is shown.
    ops.Custom("ChangeType", [](FishType& slot, const eng::OpArg& arg) {
        if (arg.kind == eng::OpArg::Kind::None)
            slot.ChangeType();
        else
            slot.ChangeType(arg.kind == eng::OpArg::Kind::Float ? static_cast<int>(arg.f) : arg.i);
    });
}

void FishType::ChangeType(int value) {
    // Checked before anything is hidden, so a bad index leaves the present model and fish as they
    // were.
    if (value < 0 || static_cast<std::size_t>(value) >= fishList.size() || !fishList[static_cast<std::size_t>(value)]) {
        eng::Log::Warning("FishType " + gameObject().name + ": no model at index " + std::to_string(value));
        return;
    }
    for (eng::GameObject* model : fishList)
        if (model) model->SetActive(false);
    eng::GameObject* shown = fishList[static_cast<std::size_t>(value)];
    shown->SetActive(true);
    FishScript* script = shown->GetComponent<FishScript>();
    // The index picks the model, but the species is limited separately: in a list of eight, index
    // 7 shows the eighth model as an arowana.
    if (script) script->myType = FishTypeFromIndex(value);
    fish = script;
}

void FishType::ChangeType() { ChangeType(static_cast<int>(fish_type)); }
