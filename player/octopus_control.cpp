/*
 * Turns an entry into the lair into a grab. Both entry methods first record on the octopus who
 * came in, then share Wake, which shows the circle and hands over the victim's transform.
 */
#include "player/octopus_control.h"

#include "platform/physics.h"
#include "player/character.h"
#include "player/octopus.h"
#include "player/player.h"

void OctopusControl::Fields(eng::Fields& f) {
    f("myOctopus", myOctopus);
    f("circle", circle);
}

void OctopusControl::Validate(std::vector<std::string>& problems) const {
    if (!myOctopus) problems.push_back("myOctopus: must be set");
    if (!circle) problems.push_back("circle: must be set");
    const eng::Collider* volume = GetComponent<eng::Collider>();
    if (!volume || !volume->isTrigger) problems.push_back("needs a trigger collider on its object (the lair)");
    if (!gameObject().CompareTag("octopus")) problems.push_back("the lair's object must be tagged \"octopus\"");
}

void OctopusControl::PlayerEntered(Player& player) {
    if (myOctopus) myOctopus->player = &player;
    Wake(player.transform());
}

void OctopusControl::CharacterEntered(Character& character) {
    if (myOctopus) myOctopus->character = &character;
    Wake(character.transform());
}

void OctopusControl::Wake(eng::Transform& victim) {
    if (circle) circle->SetActive(true);
    if (!myOctopus) return;
    // Must come before EnterPlayer, which makes started() true. Once a grab has begun, the
    // recorded lair stays, so Release hides the circle of the one that woke it.
    if (!myOctopus->started()) myOctopus->WokenBy(this);
    myOctopus->EnterPlayer(&victim);
}
