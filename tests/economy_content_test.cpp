// The authored economy template: it loads cleanly, its pools cover the largest sale, and
// its money counter and screen coins work together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "economy/i_token_receiver.h"
#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "player/ui_follow_player.h"
#include "tests/economy_test_world.h"

namespace economy_test {
namespace {

using eng::Vec3;

// The scene's side of the money display: the counter on its HUD canvas, the screen coins in
// the economy template.
std::string MoneyManagerObject(const std::string& hud) {
    // Collects the moneyTextList entries as quoted paths with commas between them. %02d pads the
    // number, so the names run from ScreenCoin00 to ScreenCoin19 and must match the objects in the
    // economy template.
    std::string coins;
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "\"Economy/ScreenCanvas/ScreenCoins/ScreenCoin%02d/Face/Text\"", i);
        coins += (i ? ", " : "") + std::string(name);
    }
    // hud is the path of the counter's parent: with "HUD" the display becomes
    // HUD/MoneyCounter/Icon/Amount. The pieces join into one JSON object, and the brackets at the
    // end close the list, the component and the object opened here.
    return R"({"name": "MoneyManager", "components": [{"type": "MoneyManager", "moneyDisplay": ")" + hud +
           R"(/MoneyCounter/Icon/Amount", "moneyAnimator": ")" + hud + R"(/MoneyCounter", "moneyTextList": [)" + coins +
           "]}]}";
}

class EconomyContent : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // The shipped templates, with the counter on a HUD canvas of its own as the island has it.
        contentDir = test::MakeTempDir("content");
        std::filesystem::copy(REELPORT_CONTENT_DIR_FOR_TESTS, contentDir, std::filesystem::copy_options::recursive);
        test::WriteFile(contentDir / "scenes/economy_hud.json", R"({"objects": [
            {"name": "HUD", "components": [{"type": "Canvas"},
               {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0], "sizeDelta": [0, 0, 0]}],
             "children": [{"template": "Island/MoneyCounter", "name": "MoneyCounter"}]},
            {"template": "Island/Economy", "name": "Economy"},
            )" + MoneyManagerObject("HUD") + "]}");
        // The content root has to point at the copy before the settings and the scene are loaded,
        // as both are read from it.
        eng::Resources::SetContentRoot(contentDir.string());
        StandardAssets::SA::Hide::LoadSettings();  // the text styles the template's texts take
        ASSERT_TRUE(world->LoadSceneFile("economy_hud.json")) << world->contentErrors().front();
        eng::Log::Clear();  // the load's own line
        economy = world->Find("Economy");
        ASSERT_NE(economy, nullptr);
        // The inherited pointer now names the template's own pools, so the sizes and limits below
        // are those of the shipped content.
        pools = PoolManager::scr;
    }

    eng::GameObject* economy = nullptr;
};

TEST_F(EconomyContent, TheTemplateLoadsWithEveryReferenceResolved) {
    EXPECT_TRUE(world->contentErrors().empty()) << world->contentErrors().front();
    ASSERT_NE(PoolManager::scr, nullptr);
    ASSERT_NE(MoneyManager::scr, nullptr);
    EXPECT_EQ(pools->moneyFishList.size(), 30u);
    EXPECT_EQ(pools->CoinList.size(), 200u);  // five coins per fish for a whole pile (40 fish) in flight
    for (eng::GameObject* token : pools->moneyFishList) {
        EXPECT_FALSE(token->activeSelf());
        EXPECT_EQ(token->GetComponent<MoneyFishType>()->fishList.size(), 7u);
    }
    for (eng::GameObject* coin : pools->CoinList) EXPECT_FALSE(coin->activeSelf());
    MoneyManager& money = *MoneyManager::scr;
    EXPECT_EQ(money.moneyTextList.size(), 20u);
    EXPECT_NE(money.moneyAnimator, nullptr);
    EXPECT_TRUE(money.moneyAnimator->hasController());

    eng::Transform* follow = economy->transform().Find("ScreenCanvas/DisplayFollow");
    ASSERT_NE(follow, nullptr);
    auto* follower = follow->gameObject().GetComponent<UIFollowPlayer>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->display->text, "0/5");
    EXPECT_FALSE(follower->full_text->activeSelf());
    EXPECT_TRUE(follower->display_anim->hasController());
}

// The fish market as its stand will pay: 5 coins per fish onto its own pile, one money
// item laid per coin that lands.
class TestMarket : public eng::Component, public ITokenReceiver {
public:
    eng::Transform* pile = nullptr;
    int items = 0;
    // The argument is ignored: one landed token counts as one item, however much money it stands
    // for.
    void CoinLanded(int) override { ++items; }
    void FishLanded(Storage& storage, int fish) override {
        // A landing adds 1 to the stock whatever number of fish the token stands for, while the
        // payment uses the full number: a token for 26 fish adds 1 and pays 130 coins. The
        // market's own storage is passed as the target, so the coins' landings come back to
        // CoinLanded.
        storage.EnterFromStorage(1, objType::fish);
        storage.SendObjectType(pile->position(), 5 * fish, objType::money, &storage);
    }
};

TEST_F(EconomyContent, FortyFishSoldAtOnceArePaidInFull) {
    eng::Registry::Get().AddComponent<TestMarket>("TestMarket");
    Storage& avatar = MakeStorage("Avatar", Vec3(0, 0, 0));
    Storage& market = MakeStorage("Market", Vec3(6, 0, 4));
    eng::GameObject& pile = world->CreateObject("Pile");
    pile.transform().SetPosition(Vec3(9, 0, 6));
    Step(1);
    TestMarket& stand = market.gameObject().AddComponent<TestMarket>();
    stand.pile = &pile.transform();
    // The list and the count are separate, so both are set by hand. The modulo runs through the
    // fish types repeatedly to fill 40 places.
    for (int i = 0; i < 40; ++i) avatar.fishList.push_back(&MakeFish(static_cast<Fish_Type>(i % kFishTypeCount)));
    avatar.fishCount = 40;
    avatar.SendObjectType(market.storagePoint->position(), 40, objType::fish, &market);

    int mostFlying = 0;
    for (int f = 0; f < 360; ++f) {
        world->Step(kDt);
        mostFlying = std::max(mostFlying, FlyingTokens());
    }
    // The 40 fish travel as 15 tokens: 14 stand for one fish each and one for the remaining 26.
    // The market adds 1 per landing, hence 15 and not 40.
    EXPECT_EQ(market.fishCount, 15);
    // The count starts at 0 and the stand never credits coins, so paying out takes it below zero:
    // 14 * 5 + 26 * 5 = 200.
    EXPECT_EQ(market.moneyCount, -200);  // all 200 coins left the market's storage
    // The 14 small payments send 5 coin tokens each, and the one of 130 coins is bundled into 15,
    // which makes 85.
    EXPECT_EQ(stand.items, 14 * 5 + 15);       // and every coin token landed on the pile
    EXPECT_EQ(FlyingTokens(), 0);
    EXPECT_FALSE(std::any_of(eng::Log::Entries().begin(), eng::Log::Entries().end(),
                             [](const eng::Log::Entry& e) { return e.text.find("taken again in flight") != std::string::npos; }));
    // The pool must have tokens to spare even on the busiest frame; at the limit a flying token
    // could be taken again, which the log check above looks for.
    EXPECT_LT(mostFlying, static_cast<int>(pools->CoinList.size()));
    RecordProperty("mostTokensInFlight", mostFlying);
}

TEST_F(EconomyContent, AnEarningSendsScreenCoinsIntoTheCounterAndPopsIt) {
    eng::GameObject& cam = world->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3(0, 22, -18));
    cam.transform().SetRotation(eng::Euler(Vec3(50, 0, 0)));
    cam.AddComponent<eng::Camera>();
    GameManager& gm = world->CreateObject("Game").AddComponent<GameManager>();
    gm.SetEnabled(false);  // no load from the save in this test
    eng::GameObject& avatar = world->CreateObject("Avatar");
    MoneyManager& money = *MoneyManager::scr;

    money.MoneyGain(35, &avatar.transform());
    EXPECT_EQ(money.moneyDisplay->text, "35");
    bool popped = false;
    for (int f = 0; f < 60; ++f) {
        world->Step(kDt);
        // The popup state may be over before the loop ends, so it is sampled on every frame and
        // remembered.
        popped = popped || money.moneyAnimator->IsInState(0, "popup");
    }
    EXPECT_TRUE(popped);
    EXPECT_EQ(money.index, 10);
    // The text sits two levels below its coin, as in ScreenCoin00/Face/Text, so the grandparent is
    // the object that must be hidden again.
    for (eng::Text* text : money.moneyTextList) EXPECT_FALSE(text->transform().parent()->parent()->gameObject().activeSelf());
    // SetUp clears the log after loading, so an entry here comes from this test's own steps.
    EXPECT_TRUE(eng::Log::Entries().empty()) << eng::Log::Entries().front().text;
}

class EconomyContentScene : public test::GameFixture {};

TEST_F(EconomyContentScene, ASceneNamesTheInstanceEconomyAndPointsTheHubAtItsDisplayFollower) {
    // The island scene's side of the contract, in a scene of its own.
    auto real = [&](const std::string& path) {
        return test::ReadFile(std::filesystem::path(REELPORT_CONTENT_DIR_FOR_TESTS) / path);
    };
    // Four shipped files keep their paths beside a scene written for this test. MoneyManager and
    // Game name HUD objects that are listed after them, so the references can be resolved only
    // once those objects exist.
    UseContent({
        {"resources/Island/Economy.json", real("resources/Island/Economy.json")},
        {"resources/Island/MoneyCounter.json", real("resources/Island/MoneyCounter.json")},
        {"resources/Animators/MoneyCounter.json", real("resources/Animators/MoneyCounter.json")},
        {"resources/Animators/StorageDisplay.json", real("resources/Animators/StorageDisplay.json")},
        {"scenes/economy.json", R"({"objects": [
            {"template": "Island/Economy", "name": "Economy"},
            )" + MoneyManagerObject("HUD") + R"(,
            {"name": "Game", "components": [
               {"type": "GlobalSettings", "totalTime": 0.5, "displayFollow": "Economy/ScreenCanvas/DisplayFollow",
                "levelProgressBar": "HUD/Bar", "levelProgressText": "HUD/Level", "joystick": "HUD/Stick"}]},
            {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
               {"name": "Bar", "components": [{"type": "Image"}]},
               {"name": "Level", "components": [{"type": "Text"}]},
               {"name": "Stick", "components": [{"type": "Joystick"}]},
               {"template": "Island/MoneyCounter", "name": "MoneyCounter"}]},
            {"name": "Boat", "components": [{"type": "Storage", "storagePoint": "Boat"}]}
          ]})"},
    });
    NewWorld();
    ASSERT_TRUE(world->LoadSceneFile("economy.json")) << world->contentErrors().front();
    eng::GameObject* follow = world->Find("Economy/ScreenCanvas/DisplayFollow");
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(GlobalSettings::scr, nullptr);
    EXPECT_EQ(GlobalSettings::scr->displayFollow, follow->GetComponent<UIFollowPlayer>());
    // The scene names no follower for the boat's storage. The step gives the storage a frame in
    // which to take it from GlobalSettings, so the last check has to come after it.
    world->Step(kDt);
    Storage* boat = world->Find("Boat")->GetComponent<Storage>();
    EXPECT_EQ(boat->display_follow, GlobalSettings::scr->displayFollow);
}

}  // namespace
}  // namespace economy_test
