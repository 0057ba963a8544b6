#pragma once
// Scenes by build index: 0 start-up, 1 the island. Loaded at the end of the frame, at once
// or in the background with progress and an activation switch.
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AsyncOperation {
    float progress = 0;              // 0.9 once loaded and waiting for activation, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;
};

namespace SceneManager {

// Scene files (under content/scenes) by build index.
void SetBuildScenes(std::vector<std::string> files);
const std::vector<std::string>& BuildScenes();
int ActiveSceneBuildIndex();
void LoadScene(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

}  // namespace SceneManager
}  // namespace eng
