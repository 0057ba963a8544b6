/*
 * A thin front for scene loading. The list of scene files is kept here for the whole process,
 * while the active index and load requests go to the current world, so those calls need one to
 * exist.
 */
#include "platform/scene.h"

#include "platform/world.h"

namespace eng::SceneManager {
namespace {
std::vector<std::string>& Scenes() {
    static std::vector<std::string> scenes = {"startup.json", "island.json"};
    return scenes;
}
}  // namespace

void SetBuildScenes(std::vector<std::string> files) { Scenes() = std::move(files); }
const std::vector<std::string>& BuildScenes() { return Scenes(); }
int ActiveSceneBuildIndex() { return World::current().activeSceneBuildIndex(); }
void LoadScene(int buildIndex) { World::current().RequestScene(buildIndex); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) { return World::current().RequestSceneAsync(buildIndex); }

}  // namespace eng::SceneManager
