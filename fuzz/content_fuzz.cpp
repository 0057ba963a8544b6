// Scene, template and record files: any text loads or gives authoring errors, never a
// crash, a hang or a refusal without a reason. The input is tried as a scene, then as a
// resource (template or record) the way the checker reads one; the shipped templates are
// there for it to instantiate.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/game_types.h"
#include "core/sa.h"
#include "engine/anim_controller.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;

void WriteInput(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    // A content folder of our own: the shipped resources linked in, our input beside them.
    // Memory-backed when the machine has it: every input is written twice, and a disk
    // would spend most of the run truncating files.
    const fs::path tmp = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_root = tmp / ("reelport-content-fuzz-" + std::to_string(getpid()));
    fs::remove_all(g_root);
    fs::create_directories(g_root / "scenes");
    fs::create_directories(g_root / "resources");
    for (const auto& entry : fs::directory_iterator(fs::path(REELPORT_SHIPPED_CONTENT) / "resources"))
        fs::create_symlink(entry.path(), g_root / "resources" / entry.path().filename());
    std::atexit([] { fs::remove_all(g_root); });
    eng::Resources::SetContentRoot(g_root.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(g_root / "scenes/fuzz.json", data, size);
    WriteInput(g_root / "resources/Fuzz.json", data, size);
    {
        eng::World world;
        if (!world.LoadSceneFile("fuzz.json") && world.contentErrors().empty()) std::abort();
    }
    {
        eng::World world;
        if (eng::Template* t = eng::Resources::LoadTemplate("Fuzz")) {
            if (!world.Instantiate(*t) && world.contentErrors().empty()) std::abort();
        } else {
            eng::Resources::LoadRecord("Fuzz");
        }
    }
    // Everything this input cached goes with it, so the leak check sees a clean slate.
    eng::Resources::SetContentRoot(g_root.string());
    eng::UnloadAnimatorControllers();
    StandardAssets::SA::Hide::ResetRun();
    eng::Log::Clear();
    return 0;
}
