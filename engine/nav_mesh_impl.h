#pragma once
// The Detour objects behind a NavMesh; shared by the builder and the queries only.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/navigation.h"

namespace eng {

static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef), "NavPolyRef must hold a Detour polygon reference");

struct NavMesh::Impl {
    // A tile as built, before Detour links it (Detour writes into the data it is given), so
    // the next build can hand an unchanged tile to a new mesh without building it again.
    struct Tile {
        int worldX = 0, worldZ = 0;  // tile index counted from the world origin
        std::uint64_t inputHash = 0;
        std::vector<unsigned char> data;  // empty: nothing walkable on this tile
        int polygons = 0;
    };

    std::uint64_t buildId = NextBuildId();
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};
    int polygonCount = 0;
    std::vector<Tile> tiles;
    int tilesBuilt = 0;

    static std::uint64_t NextBuildId() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// Every walkable polygon carries this flag; the default filter passes it.
inline constexpr unsigned short kNavWalkFlag = 0x01;
// Search nodes of a mesh's query: enough for long paths over a 200 m island.
inline constexpr int kNavQueryNodes = 4096;

}  // namespace eng
