/*
 * Compares each observation with the previous one and stamps the time when a total rose or the
 * goal came nearer.
 */
#include "autopilot/stuck_watch.h"

void StuckWatch::NewGoal(float distance) { closest_ = distance; }

void StuckWatch::Observe(double now, const ProgressFacts& facts, float distanceToGoal) {
    if (!started_) {
        started_ = true;
        last_ = facts;
        lastProgress_ = now;
        closest_ = distanceToGoal;
        return;
    }
    // Money collected shows as the banked money rising; a purchase lowers it but counts.
    const bool progress = facts.carriedFish > last_.carriedFish || facts.soldFish > last_.soldFish ||
                          facts.bankedMoney > last_.bankedMoney || facts.bought > last_.bought ||
                          distanceToGoal < closest_ - kApproachStep;
    // Small steps add up because closest_ waits for a full one: from 10, 9.7 changes nothing, 9.4
    // counts.
    if (distanceToGoal < closest_ - kApproachStep) closest_ = distanceToGoal;
    last_ = facts;
    if (progress) lastProgress_ = now;
}
