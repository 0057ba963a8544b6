/*
 * Turns the state of the world into one frame of joystick and pointer input. Feed refreshes the
 * view, logs new purchases, asks the planner for a goal, then taps in the upgrade panel or steers,
 * and last tells the stuck watch what changed. The leave flag and its point carry over between
 * frames: a finished stand or an idle wait sets them, and Steer walks the avatar out until the
 * flag clears. Once stuck, the stick stays at zero.
 */
#include "autopilot/autopilot.h"

#include <cstdio>

#include "economy/button_upgrade_script.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Stepping out of a stand's volume: this far from where it stood.
constexpr float kLeaveDistance = 3.5f;
// Standing this near a volume's goal point counts as inside it.
constexpr float kInsideSlack = 0.5f;
// Game seconds inside a volume with nothing happening before it steps out and back in.
constexpr double kReenterAfter = 4.0;

std::string Where(eng::Vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

}  // namespace

void Autopilot::Feed(eng::World& world) {
    const double now = world.time().time;
    // Runs before the early return, so the pointer gets its update even while stuck or without a
    // scene.
    taps_.Feed(now);
    if (stuck_ || !view_.Refresh(world)) {
        eng::Input::SetKeyAxis(eng::Vec2(0, 0));
        return;
    }
    NoteProgress(now);
    const Goal next = planner_.Choose(view_, now);
    // Small shifts of the target add up against the stored goal, not the last frame's: at 0.2 m a
    // frame, 0.2 and 0.4 keep it and 0.6 replaces it. Keeping it spares the steering and the watch
    // a reset.
    if (!next.SameAs(goal_)) {
        if (goal_.kind == Goal::Kind::booth || goal_.kind == Goal::Kind::buy) {
            // Whatever the stand did, its volume has to be left before it counts again.
            leaveFrom_ = view_.AvatarPosition();
            mustLeave_ = true;
        }
        steering_.Reset();
        goal_ = next;
        // DistanceToGoal reads goal_, so the new goal has to be stored first.
        watch_.NewGoal(DistanceToGoal());
    }
    StepOutWhenNothingHappens(now);
    if (goal_.kind == Goal::Kind::booth)
        UseBooth(now);
    else
        Steer(now);
    watch_.Observe(now, {view_.CarriedFish(), view_.SoldFish(), view_.BankedMoney(), bought_.total()}, DistanceToGoal());
    if (watch_.stuck(now)) ReportStuck(now);
}

void Autopilot::StepOutWhenNothingHappens(double now) {
    const bool volume = goal_.kind == Goal::Kind::sell || goal_.kind == Goal::Kind::collect ||
                        goal_.kind == Goal::Kind::pickUp || goal_.kind == Goal::Kind::buy ||
                        goal_.kind == Goal::Kind::board;
    if (!volume || goal_.sail || mustLeave_) return;
    // With an arrival distance of 0.6 m, the avatar counts as inside up to 1.1 m from the target.
    if (FlatDistance(view_.AvatarPosition(), goal_.target) > goal_.arriveWithin + kInsideSlack) return;
    // A volume acts on entering: standing in one that did nothing (fish laid on a quay after
    // the avatar came, a stand it entered before it could pay) wants a step out and back in.
    if (now - watch_.lastProgress() < kReenterAfter || now - lastStepOut_ < kReenterAfter) return;
    // The point to leave is the goal itself, so Steer's test on the goal's distance reads zero and
    // the avatar has to walk out the full 3.5 m.
    leaveFrom_ = goal_.target;
    mustLeave_ = true;
    // Holds the next step out back: with no progress since 10 s, it leaves at 14 s and not again
    // before 18 s.
    lastStepOut_ = now;
    steering_.Reset();
}

void Autopilot::NoteProgress(double now) {
    const Bought bought = CountBought(view_);
    // The first reading is just the baseline, so purchases already in a loaded save are not logged
    // as new.
    if (haveBought_ && !(bought == bought_)) {
        const char* what = bought.upgrades > bought_.upgrades ? "an upgrade level"
                           : bought.boats > bought_.boats     ? "a boat"
                           : bought.docks > bought_.docks     ? "a dock"
                                                              : "a worker boat";
        char line[160];
        std::snprintf(line, sizeof line, "Autopilot: bought %s at %.1f s (%d upgrade levels, %d boats, %d docks, %d worker boats)",
                      what, now, bought.upgrades, bought.boats, bought.docks, bought.workerBoats);
        eng::Log::Info(line);
    }
    if (haveBought_ && !tutorialDone_ && view_.TutorialDone()) {
        char line[96];
        std::snprintf(line, sizeof line, "Autopilot: the tutorial is finished at %.1f s", now);
        eng::Log::Info(line);
    }
    tutorialDone_ = view_.TutorialDone();
    bought_ = bought;
    haveBought_ = true;
    // Has no haveBought_ test, so a game loaded complete says so on the first pass; the flag then
    // keeps the line from repeating.
    if (!everythingBought_ && EverythingBought(view_)) {
        everythingBought_ = true;
        char line[96];
        std::snprintf(line, sizeof line, "Autopilot: everything is bought at %.1f s", now);
        eng::Log::Info(line);
    }
}

float Autopilot::DistanceToGoal() const {
    if (goal_.kind == Goal::Kind::wait || goal_.kind == Goal::Kind::booth) return 0;
    const eng::Vec3 from = goal_.sail ? view_.BoatPosition() : view_.AvatarPosition();
    return FlatDistance(from, goal_.target);
}

void Autopilot::Steer(double now) {
    eng::Vec2 stick(0, 0);
    const eng::Vec3 from = goal_.sail ? view_.BoatPosition() : view_.AvatarPosition();
    if (mustLeave_ && !goal_.sail) {
        // A new goal 3.5 m or more from the old spot ends the leaving at once, since the way there
        // leads out anyway. For a nearer goal the avatar itself has to get that far away first.
        if (FlatDistance(from, leaveFrom_) >= kLeaveDistance || FlatDistance(goal_.target, leaveFrom_) >= kLeaveDistance) {
            mustLeave_ = false;
        } else {
            // Straight back out, away from the stand's middle.
            eng::Vec3 away = from - leaveFrom_;
            away.y = 0;
            const float length = glm::length(away);
            // On the very spot there is no direction to normalise, and dividing by zero would give
            // NaN, so a fixed direction gets it moving.
            stick = length > 1e-3f ? eng::Vec2(away.x, away.z) / length : eng::Vec2(0, -1);
            eng::Input::SetKeyAxis(stick);
            return;
        }
    }
    if (goal_.kind != Goal::Kind::wait && FlatDistance(from, goal_.target) > goal_.arriveWithin) {
        const eng::NavMesh* mesh = goal_.sail ? view_.seaMesh() : view_.walkMesh();
        stick = steering_.Toward(mesh, from, goal_.target, now);
    }
    eng::Input::SetKeyAxis(stick);
}

void Autopilot::UseBooth(double now) {
    eng::Input::SetKeyAxis(eng::Vec2(0, 0));
    if (taps_.busy(now)) return;
    // Falls through to the close button when the goal carries no button or its green button is
    // hidden.
    if (goal_.purchase.button && goal_.purchase.button->greenButton &&
        goal_.purchase.button->greenButton->activeInHierarchy()) {
        taps_.Tap(*goal_.purchase.button->greenButton, now);
        return;
    }
    if (eng::Button* close = view_.closeButton(); close && close->gameObject().activeInHierarchy())
        taps_.Tap(close->gameObject(), now);
}

void Autopilot::ReportStuck(double now) {
    stuck_ = true;
    // Overwrites the stick that Steer may have set earlier in this frame.
    eng::Input::SetKeyAxis(eng::Vec2(0, 0));
    const eng::Vec3 at = view_.AvatarPosition();
    char head[200];
    std::snprintf(head, sizeof head, "autopilot: stuck at %.1f s: no progress for %.0f s of game time; the avatar stands at ",
                  now, now - watch_.lastProgress());
    stuckReport_ = head;
    stuckReport_ += Where(at);
    stuckReport_ += view_.Aboard() ? " aboard the boat" : " on foot";
    stuckReport_ += "; goal: ";
    stuckReport_ += goal_.what;
    if (goal_.kind != Goal::Kind::wait && goal_.kind != Goal::Kind::booth) {
        char far[96];
        std::snprintf(far, sizeof far, " at %s, %.1f m away", Where(goal_.target).c_str(), static_cast<double>(DistanceToGoal()));
        stuckReport_ += far;
        if (!steering_.reachable()) stuckReport_ += " (no path gets there: it lies off the mesh or cut off)";
    }
    stuckReport_ += "; waiting for ";
    stuckReport_ += goal_.waitingFor;
}
