// Save files as a hostile user could plant them: the decoder must refuse cleanly, and
// whatever it accepts must encode back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StandardAssets::SaveData decoded;
    std::string error;
    if (!StandardAssets::DecodeSaveData({data, size}, decoded, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();  // one line, always
        return 0;
    }
    const std::vector<std::uint8_t> again = StandardAssets::EncodeSaveData(decoded);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    return 0;
}
