#pragma once
// Rasterising one navmesh tile's triangles into its heightfield, span for span as Recast's own
// rasteriser would, with level floors over much of the tile laid without clipping every cell.
#include <Recast.h>

#include <vector>

#include "platform/navigation.h"

namespace eng {

// Rasterises triangles `tris` (three vertex indices each, `areas` one area each) of `g` into
// `hf`, laid out by `cfg`; false when Recast fails.
bool RasterizeTileTriangles(rcContext& ctx, const NavGeometry& g, const std::vector<int>& tris,
                            const std::vector<unsigned char>& areas, const rcConfig& cfg, rcHeightfield& hf);

}  // namespace eng
