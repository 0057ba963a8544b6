/*
 * Turns one NavMeshSource into build geometry, placed by its object's transform as a box or a
 * plane and marked walkable or not.
 */
#include <array>

#include "platform/navigation.h"

namespace eng {

std::span<const char* const> EnumNames(NavSourceShape) {
    static constexpr std::array<const char*, 2> kNames = {"Box", "Plane"};
    return kNames;
}

void NavMeshSource::AddTo(NavGeometry& geometry) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    // Any shape value other than Plane is added as a box.
    if (shape == NavSourceShape::Plane)
        geometry.AddPlane(toWorld, center, size, walkable);
    else
        geometry.AddBox(toWorld, center, size, walkable);
}

void NavMeshSource::Fields(eng::Fields& f) {
    f("shape", shape);
    f("center", center);
    f("size", size);
    f("walkable", walkable);
}

}  // namespace eng
