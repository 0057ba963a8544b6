// Loads every scene and every object template and reports every authoring error at once,
// and, as warnings, ground that will flicker (overlapping boxes with one top height).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "core/game_types.h"
#include "tools/coplanar_tops.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"reelport-check: loads every scene and template and lists authoring errors"};
    std::string content;
    app.add_option("--content-dir", content, "content folder (default: the built-in one)");
    CLI11_PARSE(app, argc, argv);
    if (!content.empty()) eng::Resources::SetContentRoot(content);
    eng::RegisterEngineTypes();
    RegisterGameTypes();

    std::vector<std::string> errors, warnings;
    auto checkTops = [&warnings](eng::World& world, const std::string& where) {
        for (const std::string& w : CoplanarTops::Find(world)) warnings.push_back(where + ": " + w);
    };
    int checked = 0;
    for (const std::string& scene : eng::SceneManager::BuildScenes()) {
        eng::World world;
        world.LoadSceneFile(scene);
        for (const auto& e : world.contentErrors()) errors.push_back(e);
        checkTops(world, scene);
        ++checked;
    }
    fs::path resources = fs::path(eng::Resources::ContentRoot()) / "resources";
    if (fs::is_directory(resources)) {
        for (const auto& entry : fs::recursive_directory_iterator(resources)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string path = fs::relative(entry.path(), resources).replace_extension("").generic_string();
            eng::World world;
            if (eng::Template* t = eng::Resources::LoadTemplate(path)) {
                world.Instantiate(*t);
                checkTops(world, path);
                ++checked;
            } else {
                eng::Resources::LoadRecord(path);
                ++checked;
            }
            for (const auto& e : world.contentErrors()) errors.push_back(e);
        }
    }
    for (const auto& e : errors) std::cerr << e << "\n";
    for (const auto& w : warnings) std::cerr << "warning: " << w << "\n";
    std::cout << checked << " files checked, " << errors.size() << " errors, " << warnings.size() << " warnings\n";
    return errors.empty() ? 0 : 2;  // as the game: content errors end with 2
}
