// The sound settings file: any bytes are taken or refused with the defaults and a reason,
// and what is taken reads back the same from the text the game would write for it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/sound_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SoundSettings read;
    read.muted = true;
    std::string problem;
    if (!SoundSettings::Parse(text, read, problem)) {
        if (problem.empty() || read.muted) std::abort();
        return 0;
    }
    SoundSettings again;
    if (!SoundSettings::Parse(read.Format(), again, problem) || again.muted != read.muted) std::abort();
    return 0;
}
