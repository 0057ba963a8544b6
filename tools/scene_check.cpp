// Loads every file the game can load (scenes, templates, records, animator controllers)
// through the game's own loaders and lists every authoring error at once, and, as
// warnings, ground that will flicker (overlapping boxes with one top height).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "core/game_types.h"
#include "engine/anim_controller.h"
#include "engine/resource_kind.h"
#include "engine/world_core.h"
#include "platform/animation.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "tools/coplanar_tops.h"

namespace fs = std::filesystem;

namespace {

// Errors in the order met; one met again (a template checked through a scene and on its
// own) is listed once.
class ErrorList {
public:
    void Add(const std::vector<std::string>& errors) {
        for (const std::string& e : errors)
            if (std::find(errors_.begin(), errors_.end(), e) == errors_.end()) errors_.push_back(e);
    }
    const std::vector<std::string>& all() const { return errors_; }

private:
    std::vector<std::string> errors_;
};

// Resource paths of every .json under resources/, sorted so the listing is the same on
// every machine.
std::vector<std::string> ResourcePaths() {
    std::vector<std::string> paths;
    fs::path resources = fs::path(eng::Resources::ContentRoot()) / "resources";
    if (!fs::is_directory(resources)) return paths;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        paths.push_back(fs::relative(entry.path(), resources).replace_extension("").generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The loaders report into the current world, as they do in the game. True when the
// world now holds the resource's objects (a template), for the ground check.
bool CheckResource(const std::string& path, eng::World& world) {
    using Kind = eng::Resources::ResourceKind;
    switch (eng::Resources::KindOf(path)) {
        case Kind::Template:
            if (eng::Template* t = eng::Resources::LoadTemplate(path)) {
                world.Instantiate(*t);
                return true;
            }
            break;
        case Kind::Record:
            eng::Resources::LoadRecord(path);
            break;
        case Kind::AnimatorController:
            eng::LoadAnimatorController(path);
            break;
        case Kind::Other:
            world.core().AddContentError(eng::Resources::FilePath(path) +
                                  ": not a template ({\"template\": ...}), a record ({\"record\": ...}) or an "
                                  "animator controller");
            break;
        case Kind::Missing:
        case Kind::Broken:
            break;  // reported by KindOf
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"reelport-check: loads every scene, template, record and animator controller and lists "
                 "authoring errors (exit code 2 when there are any)"};
    std::string content;
    app.add_option("--content-dir", content, "content folder (default: the built-in one)")->type_name("DIR");
    CLI11_PARSE(app, argc, argv);
    if (!content.empty()) eng::Resources::SetContentRoot(content);
    eng::RegisterEngineTypes();
    RegisterGameTypes();

    ErrorList errors;
    errors.Add(eng::Registry::Get().conflicts());
    std::vector<std::string> warnings;
    auto checkTops = [&warnings](eng::World& world, const std::string& where) {
        for (const std::string& w : CoplanarTops::Find(world)) warnings.push_back(where + ": " + w);
    };
    int checked = 0;
    for (const std::string& scene : eng::SceneManager::BuildScenes()) {
        eng::World world;
        world.LoadSceneFile(scene);
        errors.Add(world.contentErrors());
        checkTops(world, scene);
        ++checked;
    }
    for (const std::string& path : ResourcePaths()) {
        eng::World world;
        if (CheckResource(path, world)) checkTops(world, path);
        errors.Add(world.contentErrors());
        ++checked;
    }
    for (const auto& e : errors.all()) std::cerr << e << "\n";
    for (const auto& w : warnings) std::cerr << "warning: " << w << "\n";
    std::cout << checked << " files checked, " << errors.all().size() << " errors, " << warnings.size()
              << " warnings\n";
    return errors.all().empty() ? 0 : 2;  // as the game: content errors end with 2
}
