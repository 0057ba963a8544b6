#include "ui/dev_panel.h"

#include <charconv>

#include "core/sa.h"
#include "core/save_data.h"
#include "platform/log.h"

using StandardAssets::SA;

void DevPanel::Fields(eng::Fields& f) { f("ipf", ipf); }

void DevPanel::Validate(std::vector<std::string>& problems) const {
    if (!ipf) problems.push_back("ipf: must be set");
}

void DevPanel::Operations(eng::Operations<DevPanel>& ops) {
    ops("Call", &DevPanel::Call);
    ops("ResetData", &DevPanel::ResetData);
}

void DevPanel::Call() {
    if (!ipf || !SA::SaveData) return;
    const std::string& text = ipf->text;
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size()) return;
    // Levels count from 0: a negative one would index no level.
    if (level < 0) {
        eng::Log::Warning("DevPanel: level " + text + " is below 0; the level is left as it is");
        return;
    }
    SA::SaveData->level = level;
}

// Only a loaded record is replaced: without one, a save could overwrite a file that failed to load.
void DevPanel::ResetData() {
    if (SA::SaveData) *SA::SaveData = StandardAssets::SaveData{};
}
