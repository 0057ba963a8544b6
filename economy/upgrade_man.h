#pragma once
// The boat dealer: walks from where the scene put him to his stall, turns to face front and
// opens. The avatar pays by walking into him; each landing coin lowers what is owed, and a
// paid boat is shown in the camera's boat fly-over, which upgrades the player's boat.
#include <span>
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_movable.h"
#include "economy/i_token_receiver.h"
#include "economy/store.h"
#include "platform/animation.h"
#include "platform/curve.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "player/i_paid_stand.h"

class UpgradeMan : public Store, public IMovable, public IData, public ITokenReceiver, public IPaidStand {
public:
    enum class AnimType : int32_t { idle = 0, walk = 1 };

    // Two boats are for sale: level 0 buys the second model, level 1 the third.
    static constexpr int kMaxLevel = 2;

    eng::Animator* myAnim = nullptr;
    eng::GameObject* upgrademan = nullptr;  // the model, turned while walking
    Storage* myStorage = nullptr;
    eng::Curve priceCurve;
    int level = 0;
    int price = 0;
    eng::Image* boatImage = nullptr;
    std::vector<std::string> boatIcons;     // sprite names, one per boat for sale
    eng::Text* priceText = nullptr;
    eng::GameObject* moneyIcon = nullptr;
    eng::GameObject* max = nullptr;         // sold-out sign
    std::vector<eng::GameObject*> storeList;

    void Movement(float moveSpeed) override;
    void Rotation(float rotationSpeed) override;
    void SetAnim(AnimType type);
    void OpenedStore() override;
    void ClosedStore() override;
    void BuyObject(int loseVal) override;
    void LevelUp();
    void DisplayUpdate();
    void SetMax();
    void StopStore() override;
    void SellObject() override {}
    void GetData() override;
    void SetData() override {}
    // The game start's hand-over of the saved boat level (clamped to what is for sale).
    void LoadLevel(int savedLevel);

    // The curve's price for the current level, truncated toward zero.
    int CurvePrice() const;
    bool isMax() const { return isMax_; }
    bool isMove() const { return isMove_; }
    eng::Transform* targetPos() const { return targetPos_; }
    eng::BoxCollider* myCollider() const { return myCollider_; }

    void CoinLanded(int amount) override { BuyObject(amount); }
    void FishLanded(Storage&, int) override {}
    const char* StandTag() const override { return "upgrademan"; }
    Storage* PaymentStorage() override { return myStorage; }
    int AskingPrice() const override { return price; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<UpgradeMan>& ops);

private:
    // Gives back money that bought nothing: to the carried money, and to the banked money
    // when a landing had already taken it from there.
    void ReturnToAvatar(int amount, bool wasBanked);

    eng::BoxCollider* myCollider_ = nullptr;
    bool isMax_ = false;
    eng::Transform* targetPos_ = nullptr;
    bool isMove_ = false;
};

std::span<const char* const> EnumNames(UpgradeMan::AnimType);
