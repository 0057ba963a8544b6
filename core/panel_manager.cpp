/*
 * Shows and hides the game scene's panels by type. Start collects the panel holders before it
 * touches any of them, then leaves the menu set showing. A game's start and end arrive through the
 * IPanels methods, which forward to the same switches that panel controls call by name. Reload
 * requests run a list of actions, to which Start adds the one that reloads scene 1.
 */
#include "core/panel_manager.h"

#include "core/ad_script.h"
#include "core/game_events.h"
#include "core/sa.h"
#include "platform/log.h"

namespace StandardAssets {

PanelManager* PanelManager::manager = nullptr;

// Panel controls call by these strings, so a renamed method must keep its string.
void PanelManager::Operations(eng::Operations<PanelManager>& ops) {
    ops("DisableAll", &PanelManager::DisableAll);
    ops("MenuPanel", &PanelManager::MenuPanel);
    ops("GamePanel", &PanelManager::GamePanel);
    ops("WinPanel", &PanelManager::WinPanel);
    ops("LosePanel", &PanelManager::LosePanel);
    ops("TutorialPanel", &PanelManager::TutorialPanel);
    ops("SettingsPanel", &PanelManager::SettingsPanel);
    ops("DevPanel", &PanelManager::DevPanel);
    ops("NextScene", &PanelManager::NextScene);
    ops("StartGame", &PanelManager::StartGame);
    ops("ReloadScene", &PanelManager::ReloadScene);
}

void PanelManager::Awake() {
    manager = this;
    GameEvents::Of(*this).Listen(static_cast<IPanels*>(this));
}

void PanelManager::OnDestroy() {
    GameEvents::Of(*this).StopListening(static_cast<IPanels*>(this));
    if (manager == this) manager = nullptr;
}

void PanelManager::Start() {
    CollectPanels();
    DisableAll();
    MenuPanel();
    // Actions added before this point run ahead of the reload, later ones after it has been
    // requested.
    actionReloadScene.push_back([] {
        SA::SetIsGame(false);
        SA::ReloadScene(1);
    });
}

void PanelManager::CollectPanels() {
    allPanels.clear();
    // Searching from the root also finds panels that are not children of this object.
    transform().root()->gameObject().GetComponentsInChildren(allPanels, true);
}

// Give each type a single holder: DisableAll would hide a second one, but this would not show it
// again.
void PanelManager::Activate(PanelType panelType, bool activate) {
    for (PanelTypeHolder* panel : allPanels) {
        if (panel->panelType != panelType) continue;
        panel->gameObject().SetActive(activate);
        return;
    }
    eng::Log::Warning(std::string("SA: Panel not found: ") + PanelTypeName(panelType));
}

void PanelManager::DisableAll() {
    for (PanelTypeHolder* panel : allPanels) panel->gameObject().SetActive(false);
}

void PanelManager::MenuPanel() {
    DisableAll();
    Activate(PanelType::menu, true);
    Activate(PanelType::level, true);
    Activate(PanelType::coins, true);
}

// Does not call DisableAll, so the level and coins panels opened by MenuPanel stay visible during
// play.
void PanelManager::GamePanel() {
    Activate(PanelType::menu, false);
    Activate(PanelType::game, true);
}

// The coins panel is left as it was, so it can stay on beside the result.
void PanelManager::WinPanel() {
    Activate(PanelType::game, false);
    Activate(PanelType::level, false);
    Activate(PanelType::win, true);
}

void PanelManager::LosePanel() {
    Activate(PanelType::game, false);
    Activate(PanelType::level, false);
    Activate(PanelType::lose, true);
}

void PanelManager::TutorialPanel() { Activate(PanelType::tutorial, true); }

// The panels open before are not remembered; the caller has to choose which to show next.
void PanelManager::SettingsPanel() {
    DisableAll();
    Activate(PanelType::settings, true);
}

void PanelManager::DevPanel() {
    DisableAll();
    Activate(PanelType::dev, true);
}

// Goes straight to the reload, without the advert check or the actions in actionReloadScene.
void PanelManager::NextScene() { SA::ReloadScene(1); }

void PanelManager::StartGame() { SA::StartGame(true); }

void PanelManager::ReloadScene(const std::string&) {
    if (AdScript::adsActive) return;
    // Walks the live list, so an action must not add or remove entries while it runs.
    for (const auto& action : actionReloadScene)
        if (action) action();
}

void PanelManager::OpenGame() { GamePanel(); }

void PanelManager::ShowResult(bool win) {
    if (win)
        WinPanel();
    else
        LosePanel();
}

}  // namespace StandardAssets
