/*
 * Shows one fish model out of a list and hides the rest. ChangeType uses the species value
 * directly as the list index, so the order of fishList must follow Fish_Type.
 */
#include "economy/money_fish_type.h"

void MoneyFishType::Fields(eng::Fields& f) {
    f("fishList", fishList);
    f("fish_type", fish_type);
}

void MoneyFishType::Validate(std::vector<std::string>& problems) const {
    if (fishList.size() < static_cast<std::size_t>(kFishTypeCount))
        problems.push_back("fishList: needs one model per species (" + std::to_string(kFishTypeCount) + ")");
    for (std::size_t i = 0; i < fishList.size(); ++i)
        if (!fishList[i]) problems.push_back("fishList[" + std::to_string(i) + "]: must be set");
}

void MoneyFishType::Operations(eng::Operations<MoneyFishType>& ops) { ops("ChangeType", &MoneyFishType::ChangeType); }

void MoneyFishType::ChangeType(Fish_Type type) {
    // Hiding them all first means the model shown before need not be remembered.
    for (eng::GameObject* model : fishList)
        if (model) model->SetActive(false);
    auto index = static_cast<std::size_t>(type);
    // A species beyond the list, or one with an empty entry, leaves no model visible.
    if (index < fishList.size() && fishList[index]) fishList[index]->SetActive(true);
}
