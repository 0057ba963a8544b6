/*
 * Drives a shark through three states, checked in order each frame: stopped for good, chasing, or
 * patrolling. On patrol it swims to a random point, waits there and draws the next one. The zone
 * sets character and playerActive to switch it to the chase. A touch on the body ends both: the
 * trigger handler kills the victim, starts the attack animation and asks for the rescue panel, and
 * the animation later calls Attack.
 */
#include "player/shark.h"

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "player/character.h"
#include "player/sea_rescue.h"

void Shark::Fields(eng::Fields& f) {
    f("movePoints", movePoints);
    f("waitTime", waitTime);
    f("myAnim", myAnim);
    f("speed", speed);
    f("rotSpeed", rotSpeed);
    f("mouth", mouth);
    f("rescue", rescue);
}

void Shark::State(eng::Fields& f) {
    f("playerActive", playerActive);
    f("elapsedTime", elapsedTime);
    f("isWait", isWait);
    f("_deactive", _deactive);
    f("random", random);
}

void Shark::Validate(std::vector<std::string>& problems) const {
    if (movePoints.empty()) problems.push_back("movePoints: needs at least one patrol point");
    for (std::size_t i = 0; i < movePoints.size(); ++i)
        if (!movePoints[i]) problems.push_back("movePoints[" + std::to_string(i) + "]: must be set");
    if (!mouth) problems.push_back("mouth: must be set");
    if (!myAnim && !GetComponent<eng::Animator>()) problems.push_back("myAnim: must be set (or an Animator on its object)");
    const eng::Collider* body = GetComponent<eng::Collider>();
    if (!body || !body->isTrigger) problems.push_back("needs a trigger collider on its object (the bite)");
}

void Shark::Operations(eng::Operations<Shark>& ops) { ops("Attack", &Shark::Attack); }

void Shark::Awake() {
    // An Animator on the shark's own object wins over the one set in the field.
    if (eng::Animator* own = GetComponent<eng::Animator>()) myAnim = own;
}

void Shark::Start() { RandomPos(); }

// ---------------------------------------------------------------- per frame

void Shark::Update() {
    if (_deactive) return;
    // A chase leaves isWait and elapsedTime untouched, so an interrupted wait goes on where it
    // stopped.
    if (playerActive) {
        FollowPlayer();
        return;
    }
    Move();
    if (isWait) Timer();
}

void Shark::RandomPos() {
    if (movePoints.empty()) return;
    // The same point may be drawn twice running; the shark then arrives at once and waits again.
    random = eng::Random::Range(0, static_cast<int>(movePoints.size()));
    targetPos = movePoints[static_cast<std::size_t>(random)];
}

void Shark::Move() {
    if (isWait || !targetPos) return;
    eng::Transform& t = transform();
    const eng::Vec3 goal = targetPos->position();
    t.SetPosition(eng::MoveTowards(t.position(), goal, speed * eng::Time::deltaTime()));
    const eng::Vec3 toGoal = goal - t.position();
    // Once on the point there is no heading to take; keep the last one.
    if (eng::SqrMagnitude(toGoal) > 0)
        t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(toGoal), rotSpeed * eng::Time::deltaTime()));
    // The limit is a squared distance: 0.2 means within about 0.45 units of the point.
    if (eng::SqrMagnitude(toGoal) <= kArriveSqrDistance) isWait = true;
}

void Shark::Timer() {
    elapsedTime += eng::Time::deltaTime();
    // With a waitTime of 3 the shark stays until the summed frame times reach 3 seconds, then
    // draws a new point.
    if (waitTime > elapsedTime) return;
    RandomPos();
    isWait = false;
    elapsedTime = 0;
}

void Shark::FollowPlayer() {
    if (!character || character->dead) return;
    eng::Transform& t = transform();
    const eng::Vec3 victim = character->transform().position();
    // Covers a share of the remaining gap, so the shark slows as it closes in: with a 0.02 s frame
    // the share is 0.04, or 0.4 units of a gap of 10. The speed field plays no part here.
    t.SetPosition(eng::Lerp(t.position(), victim, 2 * eng::Time::deltaTime()));
    // Within 1 unit of the mouth the shark keeps its heading and only moves.
    if (mouth && eng::SqrMagnitude(victim - mouth->position()) >= 1) {
        const eng::Vec3 toVictim = victim - t.position();
        if (eng::SqrMagnitude(toVictim) > 0)
            t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(toVictim), rotSpeed * eng::Time::deltaTime()));
    }
}

// ---------------------------------------------------------------- the bite

void Shark::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("character")) return;
    // The tag only admits the touch; the victim is the character handed over by the zone, so a
    // touch outside an armed zone does nothing.
    if (!playerActive || !character || character->dead) return;
    victim_ = character;
    if (mouth) character->transform().SetParent(mouth);
    character->Dead();
    playerActive = false;
    // From here Update returns at its first line, which leaves the shark where it bit.
    _deactive = true;
    if (myAnim) myAnim->SetBool("attack", true);
    if (rescue) rescue->Show(SeaRescue::kBittenText, kRescueDelay, nullptr);
}

void Shark::Attack() {
    // The bite made the mouth the victim's parent, so local zero is the mouth's own origin.
    if (victim_) victim_->transform().SetLocalPosition(eng::Vec3(0));
    if (victim_) eng::Sound::Play(eng::SoundEffect::SharkBite);
    if (myAnim) myAnim->SetBool("attack", false);
}
