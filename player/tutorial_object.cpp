/*
 * Exposes a tutorial target's arrow and off-screen marker as fields and reports either one left
 * unset.
 */
#include "player/tutorial_object.h"

void TutorialObject::Fields(eng::Fields& f) {
    f("arrow", arrow);
    f("myTarget", myTarget);
}

void TutorialObject::Validate(std::vector<std::string>& problems) const {
    if (!arrow) problems.push_back("arrow: must be set");
    if (!myTarget) problems.push_back("myTarget: must be set");
}
