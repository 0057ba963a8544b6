// JSON for `reelport-save write`: any text is refused with one line, or read as a save
// whose dump reads back to the very same save.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_file.h"
#include "tools/save_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StandardAssets::SaveData save;
    std::string error;
    if (!save_json::ParseSave(text, save, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    StandardAssets::SaveData again;
    if (!save_json::ParseSave(save_json::SaveToJson(save).dump(), again, error)) std::abort();
    // Compared as bytes: a NaN field is equal to itself only there.
    if (StandardAssets::EncodeSaveData(again) != StandardAssets::EncodeSaveData(save)) std::abort();
    return 0;
}
