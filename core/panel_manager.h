#pragma once
// The game scene's panels: found once when the scene starts, then shown and hidden by type.
// A game's start and end reach it through its world's GameEvents; panel controls call its
// operations by name.
#include <functional>
#include <string>
#include <vector>

#include "core/i_panels.h"
#include "core/panel_type_holder.h"
#include "platform/object.h"

namespace StandardAssets {

class PanelManager : public eng::Component, public IPanels {
public:
    static PanelManager* manager;

    // What a reload request runs, in the order added.
    std::vector<std::function<void()>> actionReloadScene;

    static void Operations(eng::Operations<PanelManager>& ops);

    // The first panel of that type only; a missing type is a warning.
    void Activate(PanelType panelType, bool activate);
    void DisableAll();
    void MenuPanel();
    void GamePanel();
    void WinPanel();
    void LosePanel();
    void TutorialPanel();
    void SettingsPanel();
    void DevPanel();
    void NextScene();
    void StartGame();
    // Ignored while an advert is on screen.
    void ReloadScene(const std::string& s);

    const std::vector<PanelTypeHolder*>& panels() const { return allPanels; }

    // IPanels: a game's start and end.
    void OpenGame() override;
    void ShowResult(bool win) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CollectPanels();
    std::vector<PanelTypeHolder*> allPanels;
};

}  // namespace StandardAssets
