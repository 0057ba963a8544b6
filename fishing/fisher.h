#pragma once
// A fisherman: casts its hook or net at the boat's chosen fish, waits for the bite, reels
// the catch in and puts it into the boat's storage. Its animator's clips call back into it
// at fixed moments (FindFish, CatchActive, GetHook); it also draws the rope and owns the
// fishing level with its tuning records.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/i_data.h"
#include "core/i_upgradable.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/rendering.h"

class FisherPatternSO;
class FishingBoat;
class FishScript;
class HookScript;
class Rod;
class Storage;

class Fisher : public eng::Component, public IUpgradable, public IData {
public:
    enum class FisherType { type1, type2, type3, type4, type5, type6 };
    enum class CharacterType { player = 0, worker = 1 };
    enum class AnimType { none = 0, idle = 1, launch = 2, catched = 3, push = 4, find = 5, walk = 6 };

    std::vector<eng::GameObject*> fisherModelList;     // one model per FisherType
    std::vector<eng::GameObject*> fisherRodList;       // paired with fisherModelList
    std::vector<FisherPatternSO*> fisherPatternList;   // tuning by fishing level
    FisherPatternSO* fisher = nullptr;                 // the record in force
    FishingBoat* myBoat = nullptr;                     // receives the catch
    Rod* myRod = nullptr;
    FisherType fisher_type = FisherType::type1;
    CharacterType character = CharacterType::player;
    int fisher_Level = 0;
    eng::Animator* myAnim = nullptr;                   // taken from this object
    HookScript* myHook = nullptr;
    bool fisherActive = false;
    FishScript* targetFish = nullptr;                  // written by the boat
    bool catch_active = false;                         // holding a catch (or an empty hook)
    bool catch_idle = false;                           // the hook is in the water, waiting
    eng::Vec3 spline_mid_point{0, 0, 0};
    eng::Vec3 spline_start_point{0, 0, 0};             // rope start; the hook rests below it
    eng::LineRenderer* rope_line = nullptr;
    eng::Transform* handPos = nullptr;                 // rope start with a net
    eng::GameObject* storagePoint = nullptr;           // not used
    eng::Vec3 fishPos{0, 0, 0};                        // where the last cast aimed

    void FisherSetAnim(AnimType type);
    void NormalSetAnim(AnimType type);
    void Timer_Fisher();
    void DrawSpline();

    // Called from the fisherman's clips.
    void FindFish();
    void GetHook();
    void CatchActive(AnimType type);
    void Rotation();
    void DeActive();

    // The pulled hook is back.
    void GetFish();
    // The avatar leaves the boat mid-cycle: the hook comes home, what it held and the fish
    // it aimed at swim again, and the clips go back to the ready pose.
    void CancelCatch();

    void Upgrade() override;
    void GetData() override;
    void SetData() override {}
    void ChangeType();

    float drawTime() const { return drawTime_; }
    float elapsedCatchTime() const { return elapsed_catch_time; }
    float elapsedCatchIdleTime() const { return elapsed_catchidle_time; }
    const std::array<eng::Vec3, 3>& ropePoints() const { return arrayTest; }

    void Awake() override;
    void Update() override;
    void Fields(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<Fisher>& ops);

private:
    void Deliver(FishScript& fish, Storage* boatStorage);
    // The fish the last cast flew at stops waiting when it was never taken.
    void ReleaseAimedFish();
    void UsePattern(int index);

    float elapsed_catch_time = 0;
    float elapsed_catchidle_time = 0;
    float drawTime_ = 0;
    std::array<eng::Vec3, 3> arrayTest{};
    FishScript* aimedFish_ = nullptr;          // held still by the cast that flew at it
    eng::Transform* aimedSlot_ = nullptr;      // where it swam when aimed at
};

std::span<const char* const> EnumNames(Fisher::FisherType);
std::span<const char* const> EnumNames(Fisher::CharacterType);
std::span<const char* const> EnumNames(Fisher::AnimType);
