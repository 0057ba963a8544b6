#pragma once
// Finds boxes whose top faces lie in one plane (within a few millimetres) and overlap, as
// seen from above: the depth buffer cannot tell them apart and the ground flickers in
// stripes (z-fighting). The scene checker lists each pair as an authoring warning.
#include <string>
#include <vector>

#include "platform/world.h"

class CoplanarTops {
public:
    // Tops closer than this in height count as one plane.
    static constexpr float kTolerance = 0.02f;

    // One line per overlapping pair among the world's enabled box renderers.
    static std::vector<std::string> Find(eng::World& world);
};
