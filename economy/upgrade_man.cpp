/*
 * Runs the dealer from his walk to the sale of his last boat. Start closes the stall and picks the
 * target; Update moves him until Movement finds him close enough and calls OpenedStore, which sets
 * the price and turns the collider on. Each coin then goes through BuyObject, which lowers the
 * price and calls LevelUp once nothing is owed. isMax_ ends the sale, and LoadLevel can bring in a
 * saved level before or after he arrives.
 */
#include "economy/upgrade_man.h"

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/money_manager.h"
#include "platform/log.h"
#include "platform/time.h"
#include "player/camera_script.h"
#include "player/player.h"

std::span<const char* const> EnumNames(UpgradeMan::AnimType) {
    static constexpr const char* names[] = {"idle", "walk"};
    return names;
}

void UpgradeMan::Fields(eng::Fields& f) {
    Store::Fields(f);
    f("myAnim", myAnim);
    f("upgrademan", upgrademan);
    f("myStorage", myStorage);
    f("priceCurve", priceCurve);
    f("level", level);
    f("price", price);
    f("boatImage", boatImage);
    f("boatIcons", boatIcons);
    f("priceText", priceText);
    f("moneyIcon", moneyIcon);
    f("max", max);
    f("storeList", storeList);
}

void UpgradeMan::Validate(std::vector<std::string>& problems) const {
    if (!myAnim) problems.push_back("myAnim: must be set");
    if (!upgrademan) problems.push_back("upgrademan: must be set");
    if (!myStorage) {
        problems.push_back("myStorage: must be set");
    } else if (&myStorage->gameObject() != &gameObject()) {
        problems.push_back("myStorage: must sit on the dealer's own object (the coins find the dealer there)");
    }
    if (!GetComponent<eng::BoxCollider>()) problems.push_back("needs a BoxCollider on its object (the stall's trigger)");
    if (priceCurve.keys().empty()) problems.push_back("priceCurve: needs at least one key");
    if (!boatImage) problems.push_back("boatImage: must be set");
    if (static_cast<int>(boatIcons.size()) < kMaxLevel)
        problems.push_back("boatIcons: needs one picture per boat for sale (" + std::to_string(kMaxLevel) + ")");
    if (!priceText) problems.push_back("priceText: must be set");
    if (!moneyIcon) problems.push_back("moneyIcon: must be set");
    if (!max) problems.push_back("max: must be set");
    for (std::size_t i = 0; i < storeList.size(); ++i)
        if (!storeList[i]) problems.push_back("storeList[" + std::to_string(i) + "]: must be set");
}

void UpgradeMan::Operations(eng::Operations<UpgradeMan>& ops) {
    ops("OpenedStore", &UpgradeMan::OpenedStore);
    ops("ClosedStore", &UpgradeMan::ClosedStore);
    ops("StopStore", &UpgradeMan::StopStore);
    ops("BuyObject", &UpgradeMan::BuyObject);
    ops("LevelUp", &UpgradeMan::LevelUp);
    ops("DisplayUpdate", &UpgradeMan::DisplayUpdate);
    ops("SetMax", &UpgradeMan::SetMax);
    ops("GetData", &UpgradeMan::GetData);
    ops("SetAnim", &UpgradeMan::SetAnim);
}

// ---------------------------------------------------------------- lifecycle

void UpgradeMan::Start() {
    GlobalSettings* hub = GlobalSettings::scr;
    if (hub) hub->upgradeMan = this;
    // Fetched before ClosedStore, which has to switch it off for the walk.
    myCollider_ = GetComponent<eng::BoxCollider>();
    ClosedStore();
    DisplayUpdate();
    targetPos_ = hub ? hub->upgradeManPosition : nullptr;
    // Movement and Rotation read targetPos_ without a check, so he may walk only when there is
    // one.
    isMove_ = targetPos_ != nullptr;
    if (!targetPos_) eng::Log::Warning("UpgradeMan: the hub has no upgradeManPosition; the stall stays closed");
}

void UpgradeMan::OnDestroy() {
    if (GlobalSettings::scr && GlobalSettings::scr->upgradeMan == this) GlobalSettings::scr->upgradeMan = nullptr;
}

void UpgradeMan::Update() {
    if (!isMove_) return;
    // Movement goes first: on arrival it clears isMove_, so the Rotation call in the same frame
    // does not undo the front-facing pose.
    Movement(1);
    Rotation(4);
}

// ---------------------------------------------------------------- the walk

void UpgradeMan::Movement(float moveSpeed) {
    eng::Transform& t = transform();
    const eng::Vec3 target = targetPos_->position();
    // Covers a share of the remaining distance each frame, so he slows as he nears: at speed 1 a
    // frame of 0.02 s takes 2% of it. The clamp keeps a long frame from carrying him past the
    // target.
    t.SetPosition(t.position() + (target - t.position()) * eng::Clamp01(eng::Time::deltaTime() * moveSpeed));
    SetAnim(AnimType::walk);
    // Easing like this may never quite reach the target, so coming within one unit counts as
    // arrival.
    if (eng::SqrMagnitude(target - t.position()) >= 1) return;
    isMove_ = false;
    SetAnim(AnimType::idle);
    if (upgrademan) upgrademan->transform().SetLocalRotation(eng::kIdentity);
    OpenedStore();
}

void UpgradeMan::Rotation(float rotationSpeed) {
    // Once arrived he stays facing front: the turn is for the walk only.
    if (!isMove_ || !upgrademan) return;
    eng::Transform& model = upgrademan->transform();
    const eng::Quat look = eng::LookRotation(targetPos_->position() - transform().position());
    model.SetRotation(eng::NLerp(model.rotation(), look, eng::Clamp01(eng::Time::deltaTime() * rotationSpeed)));
}

void UpgradeMan::SetAnim(AnimType type) {
    if (myAnim) myAnim->SetBool("isWalk", type == AnimType::walk);
}

// ---------------------------------------------------------------- the stall

int UpgradeMan::CurvePrice() const { return static_cast<int>(priceCurve.Evaluate(static_cast<float>(level))); }

void UpgradeMan::OpenedStore() {
    price = CurvePrice();
    for (eng::GameObject* ware : storeList)
        if (ware) ware->SetActive(true);
    // Stays off when sold out, so opening after a load at the top level does not undo SetMax.
    if (myCollider_) myCollider_->SetEnabled(!isMax_);
    DisplayUpdate();
}

void UpgradeMan::ClosedStore() {
    for (eng::GameObject* ware : storeList)
        if (ware) ware->SetActive(false);
    if (myCollider_) myCollider_->SetEnabled(false);
}

void UpgradeMan::StopStore() {
    if (myStorage) myStorage->StopSend();
}

void UpgradeMan::DisplayUpdate() {
    if (priceText) priceText->text = std::to_string(price);
    // Sold out, level is 2 while the last boat's picture is at index 1, so the boat sold last
    // stays on show.
    const int picture = isMax_ ? level - 1 : level;
    if (boatImage && picture >= 0 && picture < static_cast<int>(boatIcons.size()))
        boatImage->sprite = boatIcons[static_cast<std::size_t>(picture)];
}

void UpgradeMan::SetMax() {
    if (max) max->SetActive(true);
    if (priceText) priceText->gameObject().SetActive(false);
    if (moneyIcon) moneyIcon->SetActive(false);
    if (myCollider_) myCollider_->SetEnabled(false);
}

// ---------------------------------------------------------------- paying

void UpgradeMan::BuyObject(int loseVal) {
    if (isMax_) {
        // A coin still in flight when the last boat was sold buys nothing: it goes back to
        // the avatar rather than vanishing from both moneys.
        ReturnToAvatar(loseVal, false);
        return;
    }
    // The whole coin is taken even where it exceeds what is owed: with 10 owed, a coin of 25
    // leaves price at -15, and LevelUp deals with the 15 over.
    price -= loseVal;
    if (MoneyManager::scr) MoneyManager::scr->LoseMoney(loseVal);
    DisplayUpdate();
    if (price <= 0) LevelUp();
}

void UpgradeMan::LevelUp() {
    if (isMax_) return;
    // What a late coin paid beyond the price counts toward the next boat.
    const int overpaid = price < 0 ? -price : 0;
    // Read before level rises: price is used up by now, and the event reports the full price of
    // the boat just sold.
    const int paid = CurvePrice();
    level += 1;
    GameEvents::Of(*this).Purchased("boat", level, paid);
    if (level >= kMaxLevel) {
        isMax_ = true;
        SetMax();
    }
    GlobalSettings* hub = GlobalSettings::scr;
    if (hub) hub->SetLevelProgress(0.5f);
    if (CameraScript* rig = CameraScript::scr) rig->ChangeCamera(rig->camMainboat);
    // Now the next boat's price. With 15 overpaid and a curve price of 200, 185 is owed; after the
    // last boat the 15 goes back instead, marked as banked because BuyObject had already charged
    // the whole coin.
    price = CurvePrice();
    if (isMax_) {
        ReturnToAvatar(overpaid, true);
    } else {
        price -= overpaid;
    }
    DisplayUpdate();
    // An excess that also covers the next boat buys it at once. Each call raises level, so the
    // recursion ends at kMaxLevel at the latest.
    if (!isMax_ && price <= 0) LevelUp();
}

// Both cases put the amount back into the avatar's own storage; only money already charged goes to
// the bank as well. An amount of 0, as after an exact payment, stops here without an event.
void UpgradeMan::ReturnToAvatar(int amount, bool wasBanked) {
    if (amount <= 0) return;
    GameEvents::Of(*this).MoneyReturned(amount, wasBanked);
    if (Player::scr && Player::scr->myStorage) Player::scr->myStorage->EnterFromStorage(amount, objType::money);
    if (!wasBanked || !GameManager::instance) return;
    GameManager::instance->BankMoney(amount);
    if (MoneyManager::scr) MoneyManager::scr->UpdateMoney();
}

// ---------------------------------------------------------------- saved level

void UpgradeMan::LoadLevel(int savedLevel) {
    level = savedLevel;
    // A saved 5 becomes 2 and a saved -1 becomes 0, so the sale goes on from a level that exists.
    if (level < 0 || level > kMaxLevel) {
        const int nearest = level < 0 ? 0 : kMaxLevel;
        eng::Log::Warning("UpgradeMan: saved boatLevel " + std::to_string(level) + " is not for sale; using level " +
                          std::to_string(nearest));
        level = nearest;
    }
    // Runs before the stall may open, because OpenedStore reads isMax_ to decide on the collider.
    GetData();
    // Opened before the game start: the price shown was for level 0.
    if (!isMove_ && targetPos_) OpenedStore();
    // Needed when he is still walking: the picture must follow the loaded level, while the price
    // waits for OpenedStore on arrival.
    DisplayUpdate();
}

void UpgradeMan::GetData() {
    if (level <= 1) return;
    isMax_ = true;
    SetMax();
}
