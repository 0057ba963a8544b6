/*
 * Switches one shark between patrol and chase. Entering hands it the character and sets
 * playerActive, which its Update reads each frame; leaving clears both.
 */
#include "player/shark_control.h"

#include "platform/physics.h"
#include "player/shark.h"

void SharkControl::Fields(eng::Fields& f) {
    f("myShark", myShark);
    f("circle", circle);
}

void SharkControl::Validate(std::vector<std::string>& problems) const {
    if (!myShark) problems.push_back("myShark: must be set");
    if (!circle) problems.push_back("circle: must be set");
    const eng::Collider* zone = GetComponent<eng::Collider>();
    if (!zone || !zone->isTrigger) problems.push_back("needs a trigger collider on its object (the zone)");
    if (!gameObject().CompareTag("shark")) problems.push_back("the zone's object must be tagged \"shark\"");
}

void SharkControl::EnterCharacter(Character* character) {
    if (circle) circle->SetActive(true);
    // The circle is shown even when no shark is set.
    if (!myShark) return;
    myShark->character = character;
    myShark->playerActive = true;
}

void SharkControl::ExitCharacter() {
    if (myShark) {
        // A bite already under way is not lost, because the shark keeps its victim in a pointer of
        // its own.
        myShark->character = nullptr;
        myShark->playerActive = false;
    }
    if (circle) circle->SetActive(false);
}
