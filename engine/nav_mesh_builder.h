#pragma once
// Recast build of a navmesh from gathered geometry, tile by tile.
#include <string>

#include "platform/navigation.h"

namespace eng {

class NavMeshBuilder {
public:
    // Voxelises `geometry` tile by tile and builds the mesh into `out`. Tiles whose input and
    // settings match a tile of `previous` are taken from it instead of being built again.
    // On failure `out` is left as it was and `error` says why (bad settings, no walkable
    // polygon, Recast/Detour refusal). Tiles are voxelised on up to `threads` threads;
    // 0 lets the machine decide.
    static bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, NavMesh& out,
                      std::string& error, const NavMesh* previous = nullptr, unsigned threads = 0);
};

}  // namespace eng
