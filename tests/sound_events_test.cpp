// Sounds at the economy's events: every landing coin (thinned when many land in one frame,
// climbing the scale through a sale) and every purchase that raises the island bar.
#include "core/sa.h"
#include "tests/economy_test_world.h"
#include "tests/support/recording_sound_device.h"

namespace economy_test {
namespace {

using eng::SoundEffect;

// Coins and purchases are played out in a small economy world, and the sound record is then read
// back as pitch steps, frame numbers or counts. For coins, a sender storage sends to a target,
// landings collects the arrivals, and StepUntil advances frames until enough have landed or a
// frame limit is reached. The frame limit keeps a lost coin from hanging the test; the check on
// landings that follows reports it instead. The purchase fixture needs no storages: it raises the
// island bar directly.
class CoinSounds : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        MakePools(2, 20);
        sender = &MakeStorage("Sender", eng::Vec3(0, 0, 0));
        target = &MakeStorage("Target", eng::Vec3(6, 0, 0));
        PutStand(*target, StandKind::portStore);
        world->Step(kDt);
        // Anything played while the world was being set up is dropped, so steps and counts start
        // from nothing.
        eng::Sound::ClearPlayed();
    }
    std::vector<int> CoinSteps() const {
        std::vector<int> steps;
        for (const eng::SoundPlay& p : eng::Sound::Played())
            if (p.effect == SoundEffect::Coin) steps.push_back(p.pitchStep);
        return steps;
    }
    Storage* sender = nullptr;
    Storage* target = nullptr;
};

TEST_F(CoinSounds, ASaleIsHeardCoinByCoinClimbingTheScale) {
    sender->moneyCount = 12;
    sender->SendObjectType(target->transform().position(), 12, objType::money, target);
    // Twelve coins six frames apart take 66 frames from first to last, which leaves the rest of
    // the 240 for the flight.
    StepUntil([&] { return landings.size() == 12u; }, 240);
    ASSERT_EQ(landings.size(), 12u);
    // A coin every 0.1 s: twelve notes up the run and round again, one each.
    EXPECT_EQ(CoinSteps(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}));
    const std::vector<int> frames = test::PlayedFrames(SoundEffect::Coin);
    // At 60 frames a second 0.1 s is 6 frames. The loop starts at 1 because each landing is
    // compared with the one before it.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 6) << i;
}

TEST_F(CoinSounds, ManyCoinsLandingInOneFrameAreHeardAsTwo) {
    for (int i = 0; i < 6; ++i) {
        // The coins are launched by hand from the pool in one frame and on one curve, so they land
        // together. SendObjectType would space them out and nothing would be thinned.
        CurveMovement& coin = *pools->CoinList[static_cast<std::size_t>(i)]->GetComponent<CurveMovement>();
        coin.targetStorage = target;
        coin.myMoneyCount = 1;
        coin.Launch(eng::Vec3(0, 1, 0), eng::Vec3(3, 5, 0), eng::Vec3(6, 1, 0));
    }
    StepUntil([&] { return landings.size() == 6u; }, kFlightFrames + 5);
    EXPECT_EQ(landings.size(), 6u) << "every coin is still delivered";
    const std::vector<int> frames = test::PlayedFrames(SoundEffect::Coin);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);
    // Six landed and two were heard, so four were thinned.
    EXPECT_EQ(eng::Sound::thinnedCount(), 4);
}

TEST_F(CoinSounds, AFishTokenLandsWithoutACoinSound) {
    sender->fishCount = 1;
    sender->SendObjectType(target->transform().position(), 1, objType::fish, target);
    // Waiting for the landing matters: without it a count of zero could just mean that the token
    // is still in the air.
    StepUntil([&] { return !landings.empty(); }, 120);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Coin), 0);
}

class PurchaseSound : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        NewWorld();
        StandardAssets::SA::Hide::Load();
        auto& game = world->CreateObject("Game");
        auto& manager = game.AddComponent<GameManager>();
        hub = &game.AddComponent<GlobalSettings>();
        // No scene file is loaded here, so the bar and its text are connected by hand before
        // LoadData and the first step.
        hub->levelProgressBar = &world->CreateObject("Bar").AddComponent<eng::Image>();
        hub->levelProgressText = &world->CreateObject("Text").AddComponent<eng::Text>();
        manager.LoadData();
        Step();
    }
    GlobalSettings* hub = nullptr;
};

TEST_F(PurchaseSound, EveryRiseOfTheIslandBarPlaysThePurchaseOnce) {
    hub->SetLevelProgress(0.2f);
    // No step lies between the call and this check, so the sound must be recorded within
    // SetLevelProgress itself, in the current frame.
    EXPECT_EQ(test::PlayedFrames(SoundEffect::Purchase), std::vector<int>{eng::Time::frameCount()});
    Step(120);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Purchase), 1) << "the bar's rise plays nothing more";
    hub->SetLevelProgress(0.5f);
    EXPECT_EQ(test::PlayedCount(SoundEffect::Purchase), 2);
}

}  // namespace
}  // namespace economy_test
