/*
 * Sells a worker boat for coins, then keeps landed fish on the quay until the avatar takes them.
 * Coins lower salePrice through BuyObject, and once nothing is owed OpenBoat shows the boat and
 * switches off the purchase volume. The quay works as a stack over myStorage->fishList:
 * fish_index_ counts the entries already laid out, PlaceFish lays the next one and Pickup takes
 * from the back.
 */
#include "economy/port_store.h"

#include <algorithm>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/money_manager.h"
#include "fishing/ai_boat_controller.h"
#include "fishing/fish_script.h"
#include "platform/physics.h"
#include "player/player.h"

void PortStore::Fields(eng::Fields& f) {
    Store::Fields(f);
    f("boat", boat);
    f("canvas", canvas);
    f("ai_boat", ai_boat);
    f("salePrice", salePrice);
    f("myStorage", myStorage);
    f("priceText", priceText);
    f("fishList", fishList);
    f("fish_basket_point", fish_basket_point);
    f("posList", posList);
}

void PortStore::Validate(std::vector<std::string>& problems) const {
    if (!boat) {
        problems.push_back("boat: must be set");
    } else if (!boat->GetComponent<AiBoatController>()) {
        problems.push_back("boat: needs an AiBoatController on its object");
    }
    if (!canvas) problems.push_back("canvas: must be set");
    if (!myStorage) {
        problems.push_back("myStorage: must be set");
    } else if (&myStorage->gameObject() != &gameObject()) {
        problems.push_back("myStorage: must sit on the port's own object (the tokens find the port there)");
    }
    if (!priceText) problems.push_back("priceText: must be set");
    // The boat holds back above 14 fish; one more delivery must still find slots.
    if (posList.size() < 15) problems.push_back("posList: needs at least 15 quay slots");
    for (std::size_t i = 0; i < posList.size(); ++i)
        if (!posList[i]) problems.push_back("posList[" + std::to_string(i) + "]: must be set");
    if (!GetComponent<eng::BoxCollider>()) problems.push_back("needs a BoxCollider on its object (the purchase volume)");
}

void PortStore::Operations(eng::Operations<PortStore>& ops) {
    ops("TextUpdate", &PortStore::TextUpdate);
    ops("BuyObject", &PortStore::BuyObject);
    ops.Custom("OpenBoat", [](PortStore& p, const eng::OpArg& a) { p.OpenBoat(a.i != 0); });
    ops("PlaceFish", &PortStore::PlaceFish);
    ops("SendPlayerFish", &PortStore::SendPlayerFish);
    ops("OpenedStore", &PortStore::OpenedStore);
    ops("ClosedStore", &PortStore::ClosedStore);
    ops("StopStore", &PortStore::StopStore);
}

void PortStore::Start() {
    // Kept for the purchase event, because salePrice has dropped to zero or below by the time it
    // is sent.
    fullPrice_ = salePrice;
    TextUpdate();
    // The quay's list never grows past its slots and one delivery: room made now, not in play.
    if (myStorage) myStorage->fishList.reserve(posList.size() + Storage::kMaxTokens);
    // The fish laid on the quay become the port's children while they lie there.
    transform().ReserveChildren(transform().children().size() + posList.size() + Storage::kMaxTokens);
    if (boat) ai_boat = boat->GetComponent<AiBoatController>();
}

void PortStore::TextUpdate() {
    if (priceText) priceText->text = std::to_string(salePrice);
}

void PortStore::StopStore() {
    if (myStorage) myStorage->StopSend();
}

// ---------------------------------------------------------------- buying

void PortStore::BuyObject(int loseVal) {
    salePrice -= loseVal;
    if (MoneyManager::scr) MoneyManager::scr->LoseMoney(loseVal);
    TextUpdate();
    // A coin can bring more than is owed: 3 owed less 5 leaves -2, which must complete the
    // purchase too.
    if (salePrice <= 0) OpenBoat(false);
}

// With start true the berth opens in the same way, but no worker is counted, no purchase is
// announced and the level bar does not move.
void PortStore::OpenBoat(bool start) {
    // Coins still flying when the price was met must not buy the boat twice.
    if (bought_) return;
    bought_ = true;
    if (!start && GameManager::instance) GameManager::instance->data.workerIndex += 1;
    // Must follow the increment above, so the event carries the new worker number: the first
    // purchase, from 0, reports 1.
    if (!start) GameEvents::Of(*this).Purchased("worker boat", GameManager::instance ? GameManager::instance->data.workerIndex : 0, fullPrice_);
    if (canvas) canvas->SetActive(false);
    if (boat) boat->SetActive(true);
    if (eng::BoxCollider* volume = GetComponent<eng::BoxCollider>()) volume->SetEnabled(false);
    if (!start && GlobalSettings::scr) GlobalSettings::scr->SetLevelProgress(kProgressShare);
}

// ---------------------------------------------------------------- the quay

eng::Vec3 PortStore::SlotPosition(int n) const {
    if (posList.empty()) return transform().position();
    const int last = static_cast<int>(posList.size()) - 1;
    const eng::Transform* slot = posList[static_cast<std::size_t>(std::min(n, last))];
    const eng::Vec3 at = slot ? slot->position() : transform().position();
    // With 15 slots the last index is 14, so fish 16 lies on slot 14 raised by 2 * 0.3 = 0.6. Up
    // to index 14 the lift is zero.
    return at + eng::Vec3(0, 0.3f * static_cast<float>(std::max(0, n - last)), 0);
}

void PortStore::FishLanded(Storage&, int amount) {
    // PlaceFish does nothing once the whole list is laid out, so an amount above the number of
    // waiting fish is harmless.
    for (int i = 0; i < amount; ++i) PlaceFish();
}

void PortStore::PlaceFish() {
    // fish_index_ is both the number laid out and the index of the next fish, so reaching the
    // list's size means none is waiting.
    if (!myStorage || fish_index_ >= static_cast<int>(myStorage->fishList.size())) return;
    FishScript* fish = myStorage->fishList[static_cast<std::size_t>(fish_index_)];
    if (fish) {
        eng::Transform& t = fish->transform();
        t.SetPosition(SlotPosition(fish_index_));
        t.SetParent(&transform());
        fish->gameObject().SetActive(true);
        fish->IdlePos();
    }
    // An empty entry is counted too, because Pickup removes one entry and lowers the index by one
    // whether or not it holds a fish.
    fish_index_ += 1;
}

void PortStore::SendPlayerFish() {
    const Storage* carried = Player::scr ? Player::scr->myStorage : nullptr;
    // once_ is set while a pickup runs, so calling again meanwhile cannot start a second one on
    // the same list.
    if (!carried || carried->isFull || once_) return;
    const int room = carried->storageCapacity - carried->fishCount;
    // The smaller of free room and laid fish: a capacity of 10 holding 7, with 12 on the quay,
    // takes 3.
    StartRoutine(Pickup(std::min(room, fish_index_)));
}

eng::Routine PortStore::Pickup(int count) {
    once_ = true;
    for (int k = 0; k < count; ++k) {
        co_await eng::WaitSeconds{kPickupInterval};
        // Looked up again after each wait, since the player or its storage may have changed while
        // the routine slept.
        Storage* carried = Player::scr ? Player::scr->myStorage : nullptr;
        if (!carried || !myStorage || myStorage->fishList.empty()) break;
        FishScript* fish = myStorage->fishList.back();
        if (fish) {
            fish->gameObject().SetActive(false);
            carried->fishList.push_back(fish);
        }
        carried->EnterFromStorage(1, objType::fish);
        if (fish) fish->Death();
        carried->TextUpdate();
        myStorage->fishList.pop_back();
        fish_index_ = std::max(0, fish_index_ - 1);
    }
    // An early break arrives here as well, so a later visit can start a new pickup.
    once_ = false;
    // Tested once after the whole pickup, not per fish, and for exactly ten left: 14 on the quay
    // less 4 taken calls the boat.
    if (myStorage && static_cast<int>(myStorage->fishList.size()) == kCallBoatAt && ai_boat) ai_boat->ThrowFishBasket();
}
