// Input files for --input: any text is read or refused with its line, and a script
// that reads plays into the input layer to its end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input_script.h"
#include "engine/input_script_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::InputScript script;
    std::string error;
    if (!eng::ParseInputScript(text, script, error)) {
        if (!error.starts_with("line ") || !script.empty()) std::abort();
        return 0;
    }
    eng::InputScriptPlayer player(script);
    for (const eng::InputEvent& e : script.events) player.Feed(e.time);
    if (!player.finished()) std::abort();
    return 0;
}
