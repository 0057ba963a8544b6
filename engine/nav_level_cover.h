#pragma once
// Where level floors lie against a tile's heightfield: a floor that covers all of it (or none
// of it) voxelises the same in every cell, so it needs no cell-by-cell clipping.
#include <Recast.h>

#include <vector>

#include "platform/navigation.h"

namespace eng {

// Where a level outline lies against a tile's heightfield, with a cell to spare all round.
enum class Cover { Whole, None, Part };

// `corners` go round a level outline on the ground; only a convex one can be Whole.
Cover OutlineCover(const float* const* corners, int count, const rcConfig& cfg);

struct LevelTriangle {
    const float* corners[3];
    float y() const { return corners[0][1]; }
    bool level() const { return corners[0][1] == corners[1][1] && corners[0][1] == corners[2][1]; }
};

// Triangle `t` of a tile's index list.
LevelTriangle TriangleOf(const NavGeometry& g, const std::vector<int>& tris, std::size_t t);

// The outline of two level triangles that share an edge (the halves of a box's top), corners
// in order round it; false when they share no edge.
bool JoinedOutline(const LevelTriangle& a, const LevelTriangle& b, const float* (&quad)[4]);

}  // namespace eng
