/*
 * Steers a character from the on-screen joystick through its nav mesh agent, chooses its
 * animation, and carries it along an arc into the water when it touches the sea. Update calls
 * Movement and then Rotation, which turns toward the _moveVector that Movement has just stored.
 * The dive routine, started from OnTriggerEnter, holds Update off through _Wait and sets enterSea
 * on landing, which switches Movement to the swim animation.
 */
#include "player/character.h"

#include "core/game_manager.h"
#include "core/global_settings.h"
#include "economy/curve_manager.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/octopus.h"
#include "player/octopus_control.h"
#include "player/shark_control.h"

void Character::Fields(eng::Fields& f) {
    f("myAnim", myAnim);
    f("splash_effect", splash_effect);
}

void Character::State(eng::Fields& f) {
    f("dead", dead);
    f("_Wait", _Wait);
    f("enterSea", enterSea);
}

void Character::Validate(std::vector<std::string>& problems) const {
    if (!myAnim) problems.push_back("myAnim: must be set");
    if (!splash_effect) problems.push_back("splash_effect: must be set");
    if (!GetComponent<eng::NavMeshAgent>()) problems.push_back("needs a NavMeshAgent on its object");
    if (!GetComponent<eng::Collider>()) problems.push_back("needs a collider on its object (the shark bites it)");
    if (!gameObject().CompareTag("character")) problems.push_back("the character's object must be tagged \"character\"");
}

void Character::Operations(eng::Operations<Character>& ops) { ops("Dead", &Character::Dead); }

void Character::Awake() { _myAgent = GetComponent<eng::NavMeshAgent>(); }

// ---------------------------------------------------------------- per frame

void Character::Update() {
    const bool paused = GameManager::instance && GameManager::instance->gamePaused;
    // Tested before the pause because Dead and EnterSea disable the agent; in those states it is
    // not given even a zero velocity.
    if (_Wait || dead) return;
    if (paused) {
        // The agent keeps the last velocity it was given; held, it must not drift on.
        if (_myAgent) _myAgent->SetVelocity(eng::Vec3(0));
        return;
    }
    Movement(kSpeed);
    Rotation(0);
}

eng::Vec2 Character::JoystickDirection() const {
    const GlobalSettings* hub = GlobalSettings::scr;
    if (!hub || !hub->joystick) return {0, 0};
    return hub->joystick->Direction();
}

void Character::Movement(float moveSpeed) {
    const eng::Vec2 d = JoystickDirection();
    // The stick's y becomes world z: (0.6, 0.8) gives (0.6, 0, 0.8). Its length is at most 1, so
    // moveSpeed is the top speed, and a centred stick stops the agent.
    _moveVector = eng::Vec3(d.x, 0, d.y);
    if (_myAgent) _myAgent->SetVelocity(_moveVector * moveSpeed);
    if (enterSea)
        SetAnimation(AnimationType::swim);
    else
        SetAnimation(glm::length(d) > 0 ? AnimationType::walk : AnimationType::idle);
}

void Character::Rotation(float) {
    // A zero vector has no heading, so a released stick leaves the character facing the way it
    // last moved.
    if (eng::SqrMagnitude(_moveVector) <= 0) return;
    eng::Transform& t = transform();
    // A 0.02 s frame turns 0.12 of the remaining way, so the turn eases out as it nears the
    // heading.
    t.SetRotation(eng::NLerp(t.rotation(), eng::LookRotation(_moveVector), 6 * eng::Time::deltaTime()));
}

void Character::SetAnimation(AnimationType type) {
    if (!myAnim) return;
    switch (type) {
        case AnimationType::swim: myAnim->SetBool("isSwim", true); break;
        // Walk and swim each set their own flag and leave the other alone; only idle clears both.
        case AnimationType::walk: myAnim->SetBool("isWalk", true); break;
        case AnimationType::idle:
            myAnim->SetBool("isWalk", false);
            myAnim->SetBool("isSwim", false);
            break;
    }
}

// The flag ends steering in Update, and disabling the agent stops it from moving the body.
void Character::Dead() {
    dead = true;
    if (myAnim) myAnim->SetFloat("speed", 2);
    if (_myAgent) _myAgent->SetEnabled(false);
}

// ---------------------------------------------------------------- the dive

const std::array<eng::Vec3, 3>& Character::CalculateCurve() {
    const eng::Vec3 p = transform().position();
    // Flattened so a tilted body still dives level. A character facing straight up or down has no
    // horizontal part to normalize, so world z stands in.
    eng::Vec3 f = transform().forward();
    f.y = 0;
    f = eng::SqrMagnitude(f) > 0 ? glm::normalize(f) : eng::Vec3(0, 0, 1);
    const eng::Vec3 up(0, 1, 0);
    // From the origin facing z the points are (0, 0, 0), (0, 5, 6) and (0, 0, 12): the end is
    // level with the start.
    curveArray = {p, p + 6.0f * f + 5.0f * up, p + 12.0f * f};
    return curveArray;
}

eng::Routine Character::EnterSea() {
    // The agent is off for the whole arc, since the routine writes the position itself.
    if (_myAgent) _myAgent->SetEnabled(false);
    // Also keeps OnTriggerEnter from starting a second dive during this one.
    _Wait = true;
    SetAnimation(AnimationType::swim);
    const std::array<eng::Vec3, 3> arc = CalculateCurve();
    float elapsed = 0;
    while (elapsed < 1) {
        // Scaled time drives the curve, so the arc takes about one second and stands still at a
        // time scale of 0.
        elapsed += eng::Time::deltaTime();
        transform().SetPosition(CurveManager::Curve(arc[0], arc[1], arc[2], elapsed));
        co_await eng::NextFrame();
    }
    if (splash_effect) splash_effect->Play();
    if (_myAgent) {
        _myAgent->baseOffset = kWaterOffset;
        _myAgent->SetEnabled(true);
    }
    // No wait separates these two lines, so the first Update that steers again already picks the
    // swim animation.
    enterSea = true;
    _Wait = false;
}

// ---------------------------------------------------------------- trigger volumes

void Character::OnTriggerEnter(eng::Collider& other) {
    if (other.CompareTag("sea") && !_Wait) StartRoutine(EnterSea());
    // The tag alone is not enough: a tagged collider without the component is ignored.
    if (other.CompareTag("shark"))
        if (SharkControl* zone = other.GetComponent<SharkControl>()) zone->EnterCharacter(this);
    if (other.CompareTag("octopus"))
        if (OctopusControl* lair = other.GetComponent<OctopusControl>()) lair->CharacterEntered(*this);
}

void Character::OnTriggerExit(eng::Collider& other) {
    if (other.CompareTag("shark"))
        if (SharkControl* zone = other.GetComponent<SharkControl>()) zone->ExitCharacter();
}
