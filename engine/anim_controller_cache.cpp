// Controllers by resource path, loaded on first use and kept for the run.
#include <unordered_map>

#include "engine/anim_controller.h"
#include "engine/world_core.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace eng {
namespace {

// Keyed by file on disk, so tests that switch the content root do not see stale entries.
std::unordered_map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

// Authoring errors go where the content loader's go: the log and the world's error list.
void Report(const std::string& error) {
    Log::Error(error);
    if (World::exists()) World::current().core().AddContentError(error);
}

std::shared_ptr<const AnimatorController> ReadController(std::string_view resourcePath, const std::string& file) {
    if (!Resources::Exists(resourcePath)) {
        Report(file + ": (file): no animator controller \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Device::ReadFile(file, bytes, error)) {
        Report(file + ": (file): animator controller \"" + std::string(resourcePath) + "\" cannot be read: " + error);
        return nullptr;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    AnimatorControllerParse parse = ParseAnimatorController(text, file, resourcePath);
    for (const std::string& e : parse.errors) Report(e);
    return parse.controller;
}

}  // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view resourcePath) {
    std::string file = Resources::FilePath(resourcePath);
    auto it = Cache().find(file);
    if (it != Cache().end()) return it->second;
    auto controller = ReadController(resourcePath, file);
    Cache().emplace(file, controller);
    return controller;
}

void UnloadAnimatorControllers() { Cache().clear(); }

}  // namespace eng
