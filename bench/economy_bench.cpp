// One transfer of 15 tokens, from the call that starts it to the last landing: time and
// heap allocations per transfer once the pools, routine frames and buffers are warm.
// Tokens are built as the economy template authors them (a coin's body and a fish token's
// seven models are child objects), and once with the models beside the tokens instead, which
// separates what showing an object with children costs from the transfer itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "core/game_types.h"
#include "core/global_settings.h"
#include "economy/curve_movement.h"
#include "economy/i_token_receiver.h"
#include "economy/money_fish_type.h"
#include "economy/pool_manager.h"
#include "economy/storage.h"
#include "fishing/fish_script.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Ties the batch to the storage's own token limit; the amount sent, the fish array and the pool
// sizes all follow from it.
constexpr int kTokens = Storage::kMaxTokens;

// The receiving stand: counts what lands, coins and fish alike.
class LandingCounter : public eng::Component, public ITokenReceiver {
public:
    int landed = 0;
    void CoinLanded(int amount) override { landed += amount; }
    void FishLanded(Storage&, int amount) override { landed += amount; }
};

// A small world with one sender, one stand and the token pools between them. It outlives the
// single transfer, so later transfers meet pools and buffers that earlier ones have already grown.
class TransferWorld {
public:
    explicit TransferWorld(bool modelsAsChildren) {
        eng::RegisterEngineTypes();
        RegisterGameTypes();
        world_ = std::make_unique<eng::World>();
        world_->CreateObject("Hub").AddComponent<GlobalSettings>().totalTime = 0.5f;
        eng::GameObject& pools = world_->CreateObject("Pools");
        PoolManager& pool = pools.AddComponent<PoolManager>();
        // Twice the batch of each kind, 30 coins and 30 fish tokens for a batch of 15, so the
        // pools hold more than one transfer needs.
        for (int i = 0; i < 2 * kTokens; ++i) {
            eng::GameObject& coin = Token("Coin" + std::to_string(i), objType::money, pools);
            // A null parent leaves the body at the root. Both variants create the same number of
            // objects and differ only in the parenting, which keeps their timings comparable.
            world_->CreateObject("Body", modelsAsChildren ? &coin.transform() : nullptr);
            pool.CoinList.push_back(&coin);
            eng::GameObject& fish = Token("FishToken" + std::to_string(i), objType::fish, pools);
            auto& models = fish.AddComponent<MoneyFishType>();
            // One model for each fish type, so a type used as an index finds an entry.
            for (int s = 0; s < kFishTypeCount; ++s)
                models.fishList.push_back(&world_->CreateObject("Model", modelsAsChildren ? &fish.transform() : nullptr));
            pool.moneyFishList.push_back(&fish);
        }
        sender_ = MakeStorage("Avatar", eng::Vec3(0, 0, 0));
        // Eight across and six deep puts the stand 10 units from the sender. Both storage points
        // are raised by the same 1, so the two ends are level.
        stand_ = MakeStorage("Stand", eng::Vec3(8, 0, 6));
        for (int i = 0; i < kTokens; ++i) {
            eng::GameObject& o = world_->CreateObject("Fish");
            o.SetActive(false);
            FishScript& fish = o.AddComponent<FishScript>();
            // The types repeat in order: with seven of them, fish 0, 7 and 14 share type 0, and a
            // batch of 15 covers every type at least twice.
            fish.myType = static_cast<Fish_Type>(i % kFishTypeCount);
            fish_[i] = &fish;
        }
        eng::Registry::Get().AddComponent<LandingCounter>("BenchLandingCounter");
        counter_ = &stand_->gameObject().AddComponent<LandingCounter>();
        world_->Step(kFrame);
    }

    // Sends kTokens of `type` and steps until the last one has landed; returns the frames.
    int Transfer(objType type) {
        // Fish need both the list entries and the count, and the two must grow together; money is
        // a count alone. The sender is refilled on each call, so it has a full batch to send.
        if (type == objType::fish) {
            for (FishScript* f : fish_) sender_->fishList.push_back(f);
            sender_->fishCount += kTokens;
        } else {
            sender_->moneyCount += kTokens;
        }
        // Cleared before sending, so the loop below counts this transfer's landings only.
        counter_->landed = 0;
        sender_->SendObjectType(stand_->storagePoint->position(), kTokens, type, stand_);
        int frames = 0;
        // Landings are summed by amount, not by calls. The cap of 600 frames, 10 game seconds,
        // makes a transfer that never completes return instead of hanging the benchmark.
        while (counter_->landed < kTokens && frames < 600) {
            world_->Step(kFrame);
            ++frames;
        }
        return frames;
    }

private:
    eng::GameObject& Token(const std::string& name, objType carries, eng::GameObject& parent) {
        eng::GameObject& o = world_->CreateObject(name, &parent.transform());
        // Tokens wait in the pool inactive.
        o.SetActive(false);
        auto& token = o.AddComponent<CurveMovement>();
        token.obj_type = carries;
        token.scaleCurve = eng::Curve::Linear(0, 0.5f, 1, 1);
        return o;
    }
    Storage* MakeStorage(const char* name, eng::Vec3 at) {
        eng::GameObject& o = world_->CreateObject(name);
        o.transform().SetPosition(at);
        eng::GameObject& point = world_->CreateObject("Point", &o.transform());
        point.transform().SetLocalPosition(eng::Vec3(0, 1, 0));
        Storage& s = o.AddComponent<Storage>();
        // Transfer reads the stand's point without a null check, so it has to be set here.
        s.storagePoint = &point.transform();
        return &s;
    }

    std::unique_ptr<eng::World> world_;
    // The raw pointers below are borrowed: the world owns the objects, and they are valid only
    // while it lives.
    Storage* sender_ = nullptr;
    Storage* stand_ = nullptr;
    FishScript* fish_[kTokens] = {};
    LandingCounter* counter_ = nullptr;
};

void Transfer(benchmark::State& state, objType type, bool modelsAsChildren) {
    TransferWorld w(modelsAsChildren);
    w.Transfer(type);  // warm-up: routine frames, pools, buffers
    std::size_t allocations = 0;
    std::int64_t transfers = 0;
    int frames = 0;
    for (auto _ : state) {
        // The reading spans the whole call, refilling the sender included, so a fish list that had
        // to grow would show up in the count.
        std::size_t before = eng_bench::AllocationCount();
        frames = w.Transfer(type);
        allocations += eng_bench::AllocationCount() - before;
        ++transfers;
    }
    // The frame count of the last transfer, not an average. A value of 600 means the loop ran to
    // its cap.
    state.counters["frames"] = frames;
    state.counters["allocs/transfer"] = static_cast<double>(allocations) / static_cast<double>(transfers);
}

void BM_CoinTransferOf15Tokens(benchmark::State& state) { Transfer(state, objType::money, true); }
void BM_FishTransferOf15Tokens(benchmark::State& state) { Transfer(state, objType::fish, true); }
void BM_CoinTransferOf15TokensModelsBeside(benchmark::State& state) { Transfer(state, objType::money, false); }
void BM_FishTransferOf15TokensModelsBeside(benchmark::State& state) { Transfer(state, objType::fish, false); }

}  // namespace

BENCHMARK(BM_CoinTransferOf15Tokens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FishTransferOf15Tokens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoinTransferOf15TokensModelsBeside)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FishTransferOf15TokensModelsBeside)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
