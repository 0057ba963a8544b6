#pragma once
// Closest points, distances and overlap tests of the collider shapes.
#include "platform/physics_shape.h"

namespace eng {

// Closest points and distances used by the overlap tests.
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
Vec3 ClosestPointOnBox(const BoxShape& box, const Vec3& p);
float SqrDistanceSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2);
float SqrDistanceSegmentBox(const Vec3& a, const Vec3& b, const BoxShape& box);

// Overlap tests; touching counts as overlapping.
bool Overlaps(const SphereShape& a, const SphereShape& b);
bool Overlaps(const SphereShape& s, const BoxShape& b);
bool Overlaps(const SphereShape& s, const CapsuleShape& c);
bool Overlaps(const CapsuleShape& a, const CapsuleShape& b);
bool Overlaps(const CapsuleShape& c, const BoxShape& b);
bool Overlaps(const BoxShape& a, const BoxShape& b);  // separating axes
bool Overlaps(const Shape& a, const Shape& b);

}  // namespace eng
