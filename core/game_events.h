#pragma once
// The cross-cutting events of one world: the tutorial's stage changes and sold fish, the
// analytics records of a level, the panel switches of a game's start and end, the economy's
// facts. Many components raise them; the one listener of each kind (the tutorial, the
// analytics sink, the panel manager, the economy's observer) puts itself here when it
// wakes and takes itself out when destroyed.
// Without a listener an event does nothing. One per world, so two worlds in one process
// never hear each other.
#include <string>

#include "core/i_analytics.h"
#include "core/i_economy_watch.h"
#include "core/i_panels.h"
#include "core/i_tutorial.h"
#include "platform/world.h"

class GameEvents : public eng::FrameService {
public:
    explicit GameEvents(eng::World&) {}

    static GameEvents& Of(const eng::Component& component);
    // The running world's events; nothing when no world exists (static callers).
    static GameEvents* InCurrentWorld();

    void Listen(ITutorial* listener) { tutorial_ = listener; }
    void Listen(IAnalytics* listener) { analytics_ = listener; }
    void Listen(IPanels* listener) { panels_ = listener; }
    void Listen(IEconomyWatch* listener) { economy_ = listener; }
    // Only the listener that is there is taken out: a newer one stays.
    void StopListening(const ITutorial* listener);
    void StopListening(const IAnalytics* listener);
    void StopListening(const IPanels* listener);
    void StopListening(const IEconomyWatch* listener);

    ITutorial* tutorial() const { return tutorial_; }

    // ---- tutorial ----
    // Moves the tutorial from `from` to `to`; nothing unless `from` is the current stage.
    void AdvanceTutorial(TutorialStage from, TutorialStage to);
    void FishSold();

    // ---- analytics ----
    void LevelStarted();
    void LevelEnded(bool win);
    void TutorialStep(const std::string& step);
    void CustomExample();

    // ---- panels ----
    void OpenGamePanel();
    void ShowResultPanel(bool win);

    // ---- economy facts (see IEconomyWatch) ----
    void GameLoaded() {
        if (economy_) economy_->GameLoaded();
    }
    void GameLeft() {
        if (economy_) economy_->GameLeft();
    }
    void FishCaught(bool byPlayer) {
        if (economy_) economy_->FishCaught(byPlayer);
    }
    void FishSoldAtMarket(int count) {
        if (economy_) economy_->FishSold(count);
    }
    void WorkerDelivered(std::string_view port, int count) {
        if (economy_) economy_->WorkerDelivered(port, count);
    }
    void MoneyEarned(int amount) {
        if (economy_) economy_->MoneyEarned(amount);
    }
    void PileCollected(int amount) {
        if (economy_) economy_->PileCollected(amount);
    }
    void MoneySpent(int amount) {
        if (economy_) economy_->MoneySpent(amount);
    }
    void MoneyReturned(int amount, bool banked) {
        if (economy_) economy_->MoneyReturned(amount, banked);
    }
    void Purchased(std::string_view item, int level, int price) {
        if (economy_) economy_->Purchased(item, level, price);
    }

private:
    ITutorial* tutorial_ = nullptr;
    IAnalytics* analytics_ = nullptr;
    IPanels* panels_ = nullptr;
    IEconomyWatch* economy_ = nullptr;
};
