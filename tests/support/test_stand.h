#pragma once
// A stand in a test, for every side that meets one: the avatar pays it (IPaidStand, the
// storage on its object and its price) and tokens land on it (ITokenReceiver). It answers
// as the stand kind named by its volume tag would, and writes what lands into `log`:
// "port BuyObject 3", "market OrderMoney", "port PlaceFish" ... An empty kind takes nothing.
#include <string>
#include <vector>

#include "economy/i_token_receiver.h"
#include "economy/storage.h"
#include "platform/registry.h"
#include "player/i_paid_stand.h"

namespace test {

class TestStand : public eng::Component, public ITokenReceiver, public IPaidStand {
public:
    std::string kind;  // "fishStore", "portStore", "upgrademan", "dockStore" or empty
    int price = 0;
    std::vector<std::string>* log = nullptr;

    const char* StandTag() const override { return kind.c_str(); }
    Storage* PaymentStorage() override { return GetComponent<Storage>(); }
    int AskingPrice() const override { return price; }

    void CoinLanded(int amount) override {
        if (kind == "fishStore") Write("market OrderMoney");
        else if (kind == "portStore") Write("port BuyObject " + std::to_string(amount));
        else if (kind == "dockStore") Write("dock BuyObject " + std::to_string(amount));
        else if (kind == "upgrademan") Write("dealer BuyObject " + std::to_string(amount));
    }
    void FishLanded(Storage& storage, int amount) override {
        if (kind == "fishStore") {
            storage.EnterFromStorage(1, objType::fish);
            Write("market BuyObject " + std::to_string(amount));
        } else if (kind == "portStore") {
            Write("port PlaceFish");
        }
    }

    static void Register() { eng::Registry::Get().AddComponent<TestStand>("TestStand"); }

private:
    void Write(std::string line) {
        if (log) log->push_back(std::move(line));
    }
};

}  // namespace test
