// Animator controller files: any text gives a controller or errors, and a controller
// that loads runs its state machine without reading out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/anim_controller.h"
#include "engine/anim_state_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::AnimatorControllerParse parse = eng::ParseAnimatorController(text, "fuzz.json", "Animators/Fuzz");
    if (!parse.controller) {
        if (parse.errors.empty()) std::abort();  // a refused file always says why
        return 0;
    }
    eng::AnimatorStateMachine machine;
    machine.Reset(*parse.controller);
    std::vector<eng::AnimFiredEvent> fired;
    // Every parameter raised once, so transitions have a chance to fire.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 30)
            for (std::size_t p = 0; p < parse.controller->parameters.size(); ++p) {
                // Through the setters, as the game writes them, so layers may settle.
                machine.SetBool(static_cast<int>(p), true);
                machine.SetInt(static_cast<int>(p), 1);
                machine.SetFloat(static_cast<int>(p), 1.0f);
            }
        machine.Advance(1.0f / 30, fired);
        fired.clear();
    }
    return 0;
}
