#pragma once
// The six planes of a view-projection's clip volume, to skip whole meshes that cannot
// reach the picture before the driver shades their corners.
#include "platform/math.h"

class Frustum {
public:
    // From any view-projection matrix whose clip depth runs -1..1 (perspective or the
    // sun's orthographic box).
    explicit Frustum(const eng::Mat4& viewProjection);
    // True when the box (world centre and half extents) lies wholly outside one plane.
    bool Outside(const eng::Vec3& centre, const eng::Vec3& halfSize) const;

private:
    eng::Vec4 planes_[6];  // inside where dot(xyz, p) + w >= 0
};
