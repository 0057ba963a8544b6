#pragma once
// A fisherman's hook or throwing net: rests by the fisherman, flies out along a quadratic
// curve to a fish, takes what touches it and flies back, handing the catch over.
#include <span>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

class Fisher;
class FishScript;

class HookScript : public eng::Component {
public:
    enum class Type { fishingRod = 0, fishingNet = 1 };
    enum class AnimType { idle = 0, catched = 1, netActive = 2 };

    // Squared distance to the end point at which a flight has arrived (about 0.316 units).
    static constexpr float kArriveSqrDistance = 0.1f;

    Fisher* myFisher = nullptr;
    FishScript* myFish = nullptr;          // the fish held (hook) or taken last (net)
    eng::Animator* myAnim = nullptr;       // bools "catched", "netActive"; layer 1 is the net's
    bool push = false;                     // flying out
    bool pull = false;                     // flying back
    bool fish_catched = false;             // caught and not yet delivered
    eng::Vec3 mid{0, 0, 0};                // control point of the flight
    eng::Vec3 end{0, 0, 0};                // target when flying out, start when flying back
    eng::Transform* startPos = nullptr;    // near end of every flight
    eng::ParticleSystem* splashParticle = nullptr;
    eng::ParticleSystem* splashParticleNet = nullptr;
    Type _type = Type::fishingRod;
    eng::GameObject* hook = nullptr;       // hook visual
    eng::GameObject* net = nullptr;        // net visual
    float Timer = 0;                       // time since the flight began
    float speed = 0;                       // curve parameter per second
    std::vector<FishScript*> catchedFishList;  // the net's catch of this cast

    void Change(Type type);
    void Shoot(const eng::Vec3& start, const eng::Vec3& mid_Pos, const eng::Vec3& end);
    void SetAnim(AnimType type);
    void SplashPlay();
    void ParticleStop();
    // Ends a flight or a wait midway: what the hook or net holds goes back to its school
    // and the hook comes home to the rod.
    void Cancel();
    // The hook or net that holds `fish` in its catch, if any.
    static HookScript* HolderOf(const FishScript& fish);

    eng::Vec3 startPosition() const { return startPosition_; }

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void Fields(eng::Fields& f) override;
    void State(eng::Fields& f) override;
    void Validate(std::vector<std::string>& problems) const override;
    static void Operations(eng::Operations<HookScript>& ops);

private:
    void Rest();
    void TryCatch(eng::Collider& other);
    void CatchWithNet(FishScript& fish);
    void CatchWithHook(FishScript& fish);
    bool NetHasRoomFor(const FishScript& fish) const;

    eng::Vec3 startPosition_{0, 0, 0};  // where a resting hook hangs
};

std::span<const char* const> EnumNames(HookScript::Type);
std::span<const char* const> EnumNames(HookScript::AnimType);
