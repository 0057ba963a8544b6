/*
 * Moves one fish between random points and switches its state when it is caught, piled, used up or
 * revived. While is_Catched is false, Update alternates between Move, which swims until the goal
 * is near and then sets isWait_, and Timer, which counts the pause and picks the next goal.
 * Catched and IdlePos change the animation, ripple and collider step by step, Death hides the fish
 * and tells its school, and Active undoes those changes so that swimming goes on.
 */
#include "fishing/fish_script.h"

#include "core/sa.h"
#include "fishing/fish_part.h"
#include "platform/random.h"
#include "platform/time.h"

namespace {
// Compared with a squared length, so a fish counts as arrived within about 0.45 units of its goal.
constexpr float kArriveSqrDistance = 0.2f;
}

void FishScript::Fields(eng::Fields& f) {
    f("is_Catched", is_Catched);
    f("myType", myType);
    f("rotSpeed", rotSpeed);
    f("fish_money", fish_money);
    f("myAnim", myAnim);
    f("catched_Particle", catched_Particle);
    f("ripple", ripple);
    f("speed", speed);
    f("movePoints", movePoints);
    f("waitTime", waitTime);
}

void FishScript::Validate(std::vector<std::string>& problems) const {
    if (movePoints.empty()) problems.push_back("movePoints: needs at least one move point");
    for (std::size_t i = 0; i < movePoints.size(); ++i)
        if (!movePoints[i]) problems.push_back("movePoints[" + std::to_string(i) + "]: must be set");
    if (const eng::CapsuleCollider* c = GetComponent<eng::CapsuleCollider>()) {
        if (!c->isTrigger) problems.push_back("the fish's CapsuleCollider must be a trigger");
        if (!gameObject().CompareTag("fish")) problems.push_back("the fish must be tagged \"fish\"");
    } else {
        problems.push_back("the fish needs a CapsuleCollider on its object");
    }
    if (!myAnim && !GetComponent<eng::Animator>()) problems.push_back("myAnim: no Animator on the fish and none set");
    if (!catched_Particle) problems.push_back("catched_Particle: must be set");
}

void FishScript::Operations(eng::Operations<FishScript>& ops) {
    ops("Catched", &FishScript::Catched);
    ops("IdlePos", &FishScript::IdlePos);
    ops("Death", &FishScript::Death);
    ops("Active", &FishScript::Active);
}

void FishScript::Awake() {
    // An Animator on the fish itself replaces the authored one, which stays in use only when there
    // is none.
    if (eng::Animator* own = GetComponent<eng::Animator>()) myAnim = own;
    myCollider_ = GetComponent<eng::CapsuleCollider>();
}

void FishScript::Start() {
    startScale = transform().localScale();
    RandomPos();
}

void FishScript::Update() {
    if (is_Catched) return;
    const float dt = eng::Time::deltaTime();
    if (!isWait_) Move(dt);
    if (isWait_) Timer(dt);  // from the frame of arrival on
}

void FishScript::Move(float dt) {
    if (!targetPos_) return;
    eng::Transform& t = transform();
    const eng::Vec3 goal = targetPos_->position();
    // The turn is from the rotation before the move (moving does not turn the fish). Read first:
    // a read may refresh (a call), and no value of the turn's chain is then kept across one.
    const eng::Quat from = t.rotation();
    const eng::Vec3 position = eng::MoveTowards(t.position(), goal, speed * dt);
    const eng::Vec3 toGoal = goal - position;
    // |position - goal| squared is |goal - position| squared to the bit.
    isWait_ = eng::SqrMagnitude(toGoal) <= kArriveSqrDistance;
    t.SetPositionAndRotation(position, eng::LevelTurnToward(from, toGoal, rotSpeed * dt));
}

void FishScript::Timer(float dt) {
    elapsedTime_ += dt;
    if (elapsedTime_ >= waitTime) {
        // The draw may give the same point again; the fish then arrives on its next move and
        // pauses once more.
        RandomPos();
        isWait_ = false;
        elapsedTime_ = 0;
    }
}

void FishScript::RandomPos() {
    if (movePoints.empty()) return;
    random_ = eng::Random::Range(0, static_cast<int>(movePoints.size()));
    targetPos_ = movePoints[static_cast<std::size_t>(random_)];
}

void FishScript::Catched() {
    if (myAnim) myAnim->SetBool("jump", true);
    is_Catched = true;
    ShowRipple(false);
    StandardAssets::SA::PlayHaptic(StandardAssets::HapticTypes::LightImpact);
    if (catched_Particle) catched_Particle->Play();
}

void FishScript::IdlePos() {
    if (myAnim) myAnim->SetBool("catched", true);
    // A piled fish must no longer take part in collider contacts; Active turns the collider on
    // again.
    if (myCollider_) myCollider_->SetEnabled(false);
    ShowRipple(false);  // lies on a deck or a quay, out of the water
    transform().SetLocalEulerAngles(eng::Vec3(0, 90, 0));
}

// Call this once per used-up fish: each call lowers the school's count by one, and the last one
// starts the respawn.
void FishScript::Death() {
    gameObject().SetActive(false);
    if (myFishPart) myFishPart->FishControl();
    if (myAnim) myAnim->SetEnabled(true);
}

// Only the state is restored, not the place, so the school moves the fish to its slot as well. The
// goal and the pause time from before the catch are kept.
void FishScript::Active() {
    if (myAnim) {
        myAnim->SetBool("catched", false);
        myAnim->SetBool("jump", false);
    }
    is_Catched = false;
    ShowRipple(true);
    if (myAnim) myAnim->SetEnabled(true);
    if (myCollider_) myCollider_->SetEnabled(true);
}

void FishScript::ShowRipple(bool show) {
    if (ripple) ripple->SetActive(show);
}
