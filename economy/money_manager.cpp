/*
 * Keeps the money counter current and plays the coins that fly to it. LoseMoney and NewEarnMoney
 * change the balance in GameManager, report it as an event and then refresh the text from the
 * stored balance. After an earning, the routine calls EarnMoney on a schedule, which takes the
 * next screen coin in turn from moneyTextList. The coins are display only: the full amount is
 * banked before the first one leaves.
 */
#include "economy/money_manager.h"

#include "core/game_events.h"
#include "core/game_manager.h"
#include "economy/curve_movement.h"
#include "economy/storage.h"
#include "platform/rendering.h"
#include "player/player.h"
#include "platform/time.h"

MoneyManager* MoneyManager::scr = nullptr;

namespace {

// The list holds texts, but the flying object sits two levels above each one; a text without a
// grandparent yields null.
eng::GameObject* CoinOf(const eng::Text* text) {
    if (!text) return nullptr;
    const eng::Transform* parent = text->transform().parent();
    const eng::Transform* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? &grandparent->gameObject() : nullptr;
}

}  // namespace

void MoneyManager::Fields(eng::Fields& f) {
    f("moneyDisplay", moneyDisplay);
    f("moneyAnimator", moneyAnimator);
    f("moneyTextList", moneyTextList);
    f("index", index);
}

void MoneyManager::Validate(std::vector<std::string>& problems) const {
    if (!moneyDisplay) problems.push_back("moneyDisplay: must be set");
    else if (!moneyDisplay->transform().parent()) problems.push_back("moneyDisplay: needs a parent (where screen coins land)");
    if (moneyTextList.empty()) problems.push_back("moneyTextList: needs at least one screen coin");
    for (std::size_t i = 0; i < moneyTextList.size(); ++i) {
        eng::GameObject* coin = CoinOf(moneyTextList[i]);
        if (!coin || !coin->GetComponent<CurveMovement>())
            problems.push_back("moneyTextList[" + std::to_string(i) + "]: the text's grandparent must carry a CurveMovement");
    }
}

void MoneyManager::Operations(eng::Operations<MoneyManager>& ops) {
    ops("UpdateMoney", &MoneyManager::UpdateMoney);
    ops("LoseMoney", &MoneyManager::LoseMoney);
}

void MoneyManager::Awake() { scr = this; }

void MoneyManager::OnDestroy() {
    // Another manager may have taken over scr by now; its pointer is kept.
    if (scr == this) scr = nullptr;
}

void MoneyManager::UpdateMoney() {
    if (!moneyDisplay || !GameManager::instance) return;
    moneyDisplay->text = std::to_string(GameManager::instance->data.gameMoney);
}

void MoneyManager::LoseMoney(int moneyValue) {
    if (GameManager::instance) GameManager::instance->WithdrawMoney(moneyValue);
    GameEvents::Of(*this).MoneySpent(moneyValue);
    UpdateMoney();
}

void MoneyManager::MoneyGain(int val, eng::Transform* pos) { StartRoutine(NewEarnMoney(val, pos)); }

eng::Routine MoneyManager::NewEarnMoney(int val, eng::Transform* pos) {
    if (GameManager::instance) GameManager::instance->BankMoney(val);
    if (Player::scr && Player::scr->myStorage) Player::scr->myStorage->moneyCount += val;
    GameEvents::Of(*this).MoneyEarned(val);
    UpdateMoney();
    // Coins leave on a fixed schedule from the start, so the tenth leaves at 0.2 s even
    // when a frame is longer than the interval.
    const float start = eng::Time::time();
    for (int k = 1; k <= kCoinsPerEarning; ++k) {
        // Measured from start, not from the last coin. At 0.02 s apart, a frame ending at 0.05 s
        // sends coin 1 and also coin 2, which was due at 0.04 s; coin 3 waits for 0.06 s. pos is
        // used after each wait, so it must stay valid until the last coin has left.
        float wait = start + k * kCoinInterval - eng::Time::time();
        if (wait > 1e-5f) co_await eng::WaitSeconds{wait};
        EarnMoney(val, pos);
    }
}

void MoneyManager::EarnMoney(int moneyValue, eng::Transform* pos) {
    if (moneyTextList.empty() || !pos || !moneyDisplay) return;
    // index is also a scene field, so it may not fit the list; such a value starts again at the
    // first coin.
    if (index < 0 || index >= static_cast<int>(moneyTextList.size())) index = 0;
    eng::Text* text = moneyTextList[static_cast<std::size_t>(index)];
    // Moves on before the checks below, so an entry that cannot fly is passed over next time
    // instead of blocking the rest.
    index = index + 1 == static_cast<int>(moneyTextList.size()) ? 0 : index + 1;
    eng::GameObject* coin = CoinOf(text);
    CurveMovement* flight = coin ? coin->GetComponent<CurveMovement>() : nullptr;
    eng::Camera* camera = eng::Camera::main();
    if (!flight || !camera) return;
    text->text.clear();
    // The coins are reused in a circle, so this one may still be in the air; its old flight has to
    // end before the new one is set up.
    flight->ReleaseForLaunch();
    // Screen coins fly in pixels, so the start, one unit above pos, is projected through the
    // camera to match the counter's position.
    const eng::Vec3 screen = camera->WorldToScreenPoint(pos->position() + eng::Vec3(0, 1, 0));
    const eng::Vec3 counter = CurveMovement::FlightPositionOf(*moneyDisplay->transform().parent());
    flight->moneyActive = true;
    flight->Launch(screen, flight->GetRandomMid(screen, counter), counter);
}
