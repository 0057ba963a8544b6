#include "core/game_events.h"

GameEvents& GameEvents::Of(const eng::Component& component) { return component.world().Service<GameEvents>(); }

GameEvents* GameEvents::InCurrentWorld() {
    return eng::World::exists() ? &eng::World::current().Service<GameEvents>() : nullptr;
}

void GameEvents::StopListening(const ITutorial* listener) {
    if (tutorial_ == listener) tutorial_ = nullptr;
}
void GameEvents::StopListening(const IAnalytics* listener) {
    if (analytics_ == listener) analytics_ = nullptr;
}
void GameEvents::StopListening(const IPanels* listener) {
    if (panels_ == listener) panels_ = nullptr;
}

void GameEvents::StopListening(const IEconomyWatch* listener) {
    if (economy_ == listener) economy_ = nullptr;
}

void GameEvents::AdvanceTutorial(TutorialStage from, TutorialStage to) {
    if (tutorial_ && tutorial_->TutorialIndex() == static_cast<int>(from)) tutorial_->TutorialSet(to);
}

void GameEvents::FishSold() {
    if (tutorial_) tutorial_->SoldFishControl();
}

void GameEvents::LevelStarted() {
    if (analytics_) analytics_->LevelStart();
}
void GameEvents::LevelEnded(bool win) {
    if (analytics_) analytics_->LevelEnd(win);
}
void GameEvents::TutorialStep(const std::string& step) {
    if (analytics_) analytics_->Tutorial(step);
}
void GameEvents::CustomExample() {
    if (analytics_) analytics_->CustomExample();
}

void GameEvents::OpenGamePanel() {
    if (panels_) panels_->OpenGame();
}
void GameEvents::ShowResultPanel(bool win) {
    if (panels_) panels_->ShowResult(win);
}
