/*
 * Run starts a routine that waits, optionally shrinks the target, hides the object and ends the
 * run. The running flag spans all of it, which lets the run's state live in members. OnDisable
 * covers the case where the object is hidden midway: it stops the routine and does the same
 * cleanup through EndRun.
 */
#include "ui/disappear_after.h"

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/time.h"

void DisappearAfter::Fields(eng::Fields& f) {
    f("runOnEnable", runOnEnable);
    f("delay", delay);
    f("hasRagdoll", hasRagdoll);
    f("shrink", shrink);
    f("shrinkTime", shrinkTime);
    f("pivot", pivot);
}

void DisappearAfter::Operations(eng::Operations<DisappearAfter>& ops) {
    ops("Run", static_cast<void (DisappearAfter::*)(float)>(&DisappearAfter::Run));
}

void DisappearAfter::OnEnable() {
    tr = &transform();
    rb = GetComponent<eng::Rigidbody>();
    anim = GetComponent<eng::Animator>();
    // The authored fields are passed here; the shorter Run overloads ignore them and default to no
    // shrinking and no ragdoll.
    if (runOnEnable) Run(delay, shrink, shrinkTime, hasRagdoll);
}

void DisappearAfter::OnDisable() {
    // Hiding the object from outside cancels the routine; without this the item would
    // refuse every later run and never fade again.
    if (!running) return;
    StopRoutine(routine_);
    EndRun();
}

void DisappearAfter::Run(float delaySeconds) { Run(delaySeconds, false, 0, false); }

void DisappearAfter::Run(float delaySeconds, bool shrinkFirst, float shrinkSeconds) {
    Run(delaySeconds, shrinkFirst, shrinkSeconds, false);
}

void DisappearAfter::Run(float delaySeconds, bool shrinkFirst, float shrinkSeconds, bool disableRagdoll) {
    // A second routine would overwrite t, e and startScale under the first.
    if (running) return;
    // Run can be called before OnEnable has filled in tr.
    if (!tr) tr = &transform();
    running = true;
    routine_ = StartRoutine(RunRoutine(delaySeconds, shrinkFirst, shrinkSeconds, disableRagdoll));
}

eng::Routine DisappearAfter::RunRoutine(float delaySeconds, bool shrinkFirst, float shrinkSeconds,
                                         bool disableRagdoll) {
    co_await eng::WaitSeconds(delaySeconds);
    if (shrinkFirst) {
        t = shrinkSeconds;
        e = 0;
        BeginShrink(disableRagdoll);
        eng::Transform& shrinking = pivot ? *pivot : *tr;
        // A shrink time of 0 skips the loop, so e / t never divides by zero. With 0.25, at e = 0.1
        // the scale is 60% of its start.
        while (e < t) {
            shrinking.SetLocalScale(eng::Lerp(startScale, eng::Vec3(0, 0, 0), e / t));
            e += eng::Time::deltaTime();
            co_await eng::NextFrame{};
        }
    }
    gameObject().SetActive(false);
    EndRun();
}

void DisappearAfter::BeginShrink(bool disableRagdoll) {
    startScale = (pivot ? *pivot : *tr).localScale();
    // Physics and animation are held off so that they do not move the object while its scale is
    // driven here.
    if (rb) rb->isKinematic = true;
    if (anim) anim->SetEnabled(false);
    if (!disableRagdoll) return;
    // The ragdoll falls while it shrinks.
    ragdoll_.clear();
    gameObject().GetComponentsInChildren<eng::Rigidbody>(ragdoll_, true);
    for (eng::Rigidbody* body : ragdoll_) body->isKinematic = false;
}

void DisappearAfter::EndRun() {
    running = false;
    // Undoes BeginShrink's hold on the body and animator, so a reused object moves again; after a
    // run without shrinking it sets the same values.
    if (rb) rb->isKinematic = false;
    if (anim) anim->SetEnabled(true);
}
