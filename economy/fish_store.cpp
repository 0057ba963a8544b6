/*
 * Turns landed fish into a pile of money and the pile into credit. FishLanded counts the fish and
 * has the market's storage send coins to the next free slot; each coin that lands comes back
 * through CoinLanded to OrderMoney, which shows one item and restarts the prompt's delay.
 * CloseMoney pays out the whole pile and empties it. money_index_ is both the number of items
 * shown and the index of the next slot, while overflow_ counts coins beyond the pile's capacity.
 */
#include "economy/fish_store.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/global_settings.h"
#include "economy/money.h"
#include "economy/money_manager.h"
#include "platform/time.h"
#include "player/player.h"
#include "player/tutorial_object.h"
#include "ui/disappear_after.h"

void FishStore::Fields(eng::Fields& f) {
    Store::Fields(f);
    f("myStorage", myStorage);
    f("moneyPoint", moneyPoint);
    f("moneyPool", moneyPool);
    f("money_once", money_once);
    f("moneyCanvas", moneyCanvas);
}

void FishStore::Validate(std::vector<std::string>& problems) const {
    if (!myStorage) {
        problems.push_back("myStorage: must be set");
    } else if (&myStorage->gameObject() != &gameObject()) {
        problems.push_back("myStorage: must sit on the market's own object (the fish tokens find the market there)");
    }
    if (!moneyPoint) problems.push_back("moneyPoint: must be set");
    if (!moneyCanvas) problems.push_back("moneyCanvas: must be set");
    if (moneyPool.empty()) problems.push_back("moneyPool: needs the pile's money items");
    for (std::size_t i = 0; i < moneyPool.size(); ++i) {
        if (!moneyPool[i]) {
            problems.push_back("moneyPool[" + std::to_string(i) + "]: must be set");
        } else if (const DisappearAfter* fade = moneyPool[i]->GetComponent<DisappearAfter>(); !fade) {
            problems.push_back("moneyPool[" + std::to_string(i) + "]: the item needs a DisappearAfter (it fades out when collected)");
        } else if (fade->runOnEnable) {
            // An item is switched on as it is laid, so a fade that starts on enable would remove
            // it straight away.
            problems.push_back("moneyPool[" + std::to_string(i) + "]: its DisappearAfter must not run on enable (a laid item stays)");
        }
    }
}

void FishStore::Operations(eng::Operations<FishStore>& ops) {
    ops("StopStore", &FishStore::StopStore);
    ops("BuyObject", &FishStore::BuyObject);
    ops("OrderMoney", &FishStore::OrderMoney);
    ops("CloseMoney", &FishStore::CloseMoney);
}

eng::Vec3 FishStore::SlotOffset(int n) {
    // Integer division fills a row of five, then the second row, then the next layer. Slot 17 is
    // layer 1, row 1, column 2, so its offset is (1.24, 0.27, 1.4).
    const int layer = n / 10, row = (n / 5) % 2, column = n % 5;
    return eng::Vec3(0.62f * static_cast<float>(column), 0.27f * static_cast<float>(layer), 1.4f * static_cast<float>(row));
}

int FishStore::PileCapacity() const { return std::min(kSlots, static_cast<int>(moneyPool.size())); }

void FishStore::Start() {
    moneyPosList_.clear();
    moneyPosList_.reserve(kSlots);
    // Slots are fixed world positions taken once here, so moving moneyPoint later does not move
    // the pile.
    const eng::Vec3 corner = moneyPoint ? moneyPoint->position() : transform().position();
    for (int n = 0; n < kSlots; ++n) {
        testPos = SlotOffset(n);
        moneyPosList_.push_back(corner + testPos);
    }
    money_once = true;
    tutorialObj = GetComponent<TutorialObject>();
    if (GlobalSettings::scr) GlobalSettings::scr->FishStore = this;
}

void FishStore::OnDestroy() {
    if (GlobalSettings::scr && GlobalSettings::scr->FishStore == this) GlobalSettings::scr->FishStore = nullptr;
}

void FishStore::Update() {
    if (!orderActive_) return;
    order_time_ += eng::Time::deltaTime();
    // order_time_ goes back to zero with each coin, so the prompt waits for a pause in the
    // landings, not for a time after the first coin.
    if (order_time_ <= kReadyDelay) return;
    orderActive_ = false;
    if (moneyCanvas) moneyCanvas->SetActive(true);
}

void FishStore::StopStore() {
    if (myStorage) myStorage->StopSend();
}

// ---------------------------------------------------------------- paying

void FishStore::BuyObject(int loseVal) {
    // The slot list is filled in Start; before that there is no position to aim at and no coin is
    // sent.
    if (!myStorage || moneyPosList_.empty()) return;
    // Every coin of this fish token aims at the next free slot (the top one once full).
    const eng::Vec3 slot = moneyPosList_[static_cast<std::size_t>(std::min(money_index_, kSlots - 1))];
    // loseVal is the number of fish here, not money: a token carrying 2 makes two sends of
    // kCoinsPerFish each.
    for (int k = 0; k < loseVal; ++k) myStorage->SendObjectType(slot, kCoinsPerFish, objType::money, myStorage);
}

void FishStore::FishLanded(Storage& storage, int amount) {
    // The storage is given one fish whatever the token carries; the event and the payment use the
    // full amount.
    storage.EnterFromStorage(1, objType::fish);
    GameEvents::Of(*this).FishSoldAtMarket(amount);
    BuyObject(amount);
}

void FishStore::OrderMoney() {
    orderActive_ = true;
    order_time_ = 0;
    // A full pile shows no more items; what lands on it is kept and paid with the pile.
    if (money_index_ >= PileCapacity()) {
        // With a pool of 50 items, 53 landed coins leave money_index_ at 50 and overflow_ at 3,
        // and CloseMoney credits 53.
        overflow_ += 1;
        return;
    }
    Money* item = moneyPool[static_cast<std::size_t>(money_index_)];
    if (item) {
        eng::Transform& t = item->transform();
        t.SetPosition(moneyPosList_[static_cast<std::size_t>(money_index_)]);
        // Collecting shrinks the items, so a reused one needs its full size back.
        t.SetLocalScale(eng::Vec3(1, 1, 1));
        // An item still shrinking from the last collection must not vanish under the new coin.
        item->gameObject().SetActive(false);
        item->gameObject().SetActive(true);
    }
    money_index_ += 1;
}

void FishStore::CloseMoney() {
    // Nothing can be collected while coins are still landing or the delay runs, so the payout
    // covers a settled pile.
    if (orderActive_ || money_index_ + overflow_ == 0) return;
    if (moneyCanvas) moneyCanvas->SetActive(false);
    GameEvents::Of(*this).PileCollected(money_index_ + overflow_);
    if (MoneyManager::scr)
        MoneyManager::scr->MoneyGain(money_index_ + overflow_, Player::scr ? &Player::scr->transform() : nullptr);
    for (int k = 1; k <= money_index_; ++k) {
        // Counts down from the top item: with 30 shown, item 29 gets a delay of 0.01 s and item 0
        // gets 0.3 s.
        Money* item = moneyPool[static_cast<std::size_t>(money_index_ - k)];
        DisappearAfter* fade = item ? item->GetComponent<DisappearAfter>() : nullptr;
        if (fade) fade->Run(static_cast<float>(k) * 0.01f, true, 0.25f);
    }
    GameEvents::Of(*this).AdvanceTutorial(TutorialStage::sellFish, TutorialStage::upgrade);
    // Reset last, since the event, the payout and the loop above all read the counts.
    money_index_ = 0;
    overflow_ = 0;
}
