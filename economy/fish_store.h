#pragma once
// The fish market: every fish that flies in is paid with five coins that fly onto a neat
// pile beside it; half a second after the last coin lands the prompt shows, and stepping
// onto the pile credits it at one per item while it shrinks away from the top.
#include <string>
#include <vector>

#include "economy/i_token_receiver.h"
#include "economy/store.h"
#include "platform/object.h"
#include "player/i_money_pile.h"
#include "player/i_paid_stand.h"

class Money;
class TutorialObject;

class FishStore : public Store, public IMoneyPile, public ITokenReceiver, public IPaidStand {
public:
    static constexpr int kSlots = 200;        // 20 layers of two rows of five
    static constexpr int kCoinsPerFish = 5;
    static constexpr float kReadyDelay = 0.5f;  // after the last coin, before the prompt

    Storage* myStorage = nullptr;             // the market's own: takes fish, sends coins
    eng::Transform* moneyPoint = nullptr;     // corner of the pile
    std::vector<Money*> moneyPool;            // the pile's items in slot order
    TutorialObject* tutorialObj = nullptr;    // the market's marker, from its own object
    bool money_once = false;
    eng::GameObject* moneyCanvas = nullptr;   // "ready to collect" prompt

    // Slot n's offset from the corner: n = 10 x layer + 5 x row + column.
    static eng::Vec3 SlotOffset(int n);

    void OpenedStore() override {}
    void ClosedStore() override {}
    void StopStore() override;
    void BuyObject(int loseVal) override;
    void SellObject() override {}
    // One coin has landed: the next item joins the pile.
    void OrderMoney();
    // The avatar stepped onto the pile.
    void CloseMoney() override;

    // Tokens landing on the market's storage: a fish token is paid, a coin lays an item.
    void CoinLanded(int) override { OrderMoney(); }
    void FishLanded(Storage& storage, int amount) override;
    // The avatar pays it all the fish it carries.
    const char* StandTag() const override { return "fishStore"; }
    Storage* PaymentStorage() override { return myStorage; }
    int AskingPrice() const override { return 0; }

    int money_index() const { return money_index_; }
    // Coins that landed on a full pile: worth as much as items, credited with it.
    int overflow() const { return overflow_; }
    bool orderActive() const { return orderActive_; }
    float order_time() const { return order_time_; }
    const std::vector<eng::Vec3>& moneyPosList() const { return moneyPosList_; }
    // Items the pile can show: the grid, or fewer when the pool is smaller.
    int PileCapacity() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<FishStore>& ops);

private:
    eng::Vec3 testPos{0, 0, 0};
    std::vector<eng::Vec3> moneyPosList_;
    int money_index_ = 0;
    int overflow_ = 0;
    bool orderActive_ = false;
    float order_time_ = 0;
};
