#pragma once
// Waits, optionally shrinks the object (or a pivot) to nothing, then hides it. The fish
// market's and the chest's money items fade out with it.
#include <vector>

#include "platform/object.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class DisappearAfter : public eng::Component {
public:
    bool runOnEnable = true;  // begin disappearing whenever the object is shown
    float delay = 2;          // game seconds before shrinking
    bool hasRagdoll = false;  // a run started on enabling lets the ragdoll fall
    bool shrink = true;
    float shrinkTime = 0.25f;
    eng::Transform* pivot = nullptr;  // shrunk instead of the own transform when set

    // Each is refused while a disappearance is under way.
    void Run(float delay);
    void Run(float delay, bool shrink, float shrinkTime);
    void Run(float delay, bool shrink, float shrinkTime, bool disableRagdoll);
    bool isRunning() const { return running; }

    void Fields(eng::Fields& f) override;
    static void Operations(eng::Operations<DisappearAfter>& ops);
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine RunRoutine(float delay, bool shrink, float shrinkTime, bool disableRagdoll);
    void BeginShrink(bool disableRagdoll);
    void EndRun();

    bool running = false;
    eng::Transform* tr = nullptr;
    eng::Rigidbody* rb = nullptr;
    eng::Animator* anim = nullptr;
    float t = 0, e = 0;
    eng::Vec3 startScale{0, 0, 0};
    eng::RoutineHandle routine_;
    std::vector<eng::Rigidbody*> ragdoll_;  // reused by every release
};
