// World-space shapes: bounds, closest points and the overlap tests between them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics_geometry.h"

#include "platform/physics.h"

namespace eng {
namespace {

// Serves at two scales: a bound on lengths and on squared lengths, so in the segment-segment test
// any segment shorter than about 0.001 counts as a point.
constexpr float kEpsilon = 1e-6f;

float Sqr(float v) { return v * v; }

// The point in the box's own frame (origin at the centre, along its axes).
Vec3 ToBoxFrame(const BoxShape& box, const Vec3& p) {
    // The dot products are coordinates only while the box axes are perpendicular and of unit
    // length.
    Vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

// Squared distance from a segment to the box [-h, h] (in the box's frame). Along the segment
// the squared distance is a piecewise quadratic that changes form only where a coordinate
// crosses a face plane; it is minimised exactly on each piece.
float SqrDistanceSegmentCentredBox(const Vec3& p0, const Vec3& p1, const Vec3& h) {
    // With h = (1, 1, 1), p0 = (3, 0, 0) and p1 = (0, 3, 0), y crosses a face at t = 1/3 and x at
    // 2/3. On the middle piece both are outside, giving qa = 18, qb = -18, qc = 5, so t = 0.5 and
    // the squared distance is 0.5, measured to the edge at x = y = 1.
    Vec3 d = p1 - p0;
    float breaks[8];
    int count = 0;
    breaks[count++] = 0;
    breaks[count++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that hardly moves stays on its side of the faces, and dividing by it would
        // blow up.
        if (std::fabs(d[i]) < kEpsilon) continue;
        for (float face : {-h[i], h[i]}) {
            float t = (face - p0[i]) / d[i];
            // Written negated so that a NaN is dropped too; 0 and 1 stay the outermost breaks.
            if (!(t > 0 && t < 1)) continue;
            int k = count++;  // insertion keeps the (at most eight) breaks sorted
            for (; k > 0 && breaks[k - 1] > t; --k) breaks[k] = breaks[k - 1];
            breaks[k] = t;
        }
    }
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < count; ++k) {
        float t0 = breaks[k], t1 = breaks[k + 1];
        // No coordinate crosses a face inside a piece, so the midpoint tells which axes are
        // outside for all of it.
        Vec3 mid = p0 + d * ((t0 + t1) * 0.5f);
        // f(t) = qa t^2 + qb t + qc over the axes that are outside on this piece.
        float qa = 0, qb = 0, qc = 0;
        for (int i = 0; i < 3; ++i) {
            float offset;
            if (mid[i] > h[i])
                offset = p0[i] - h[i];
            else if (mid[i] < -h[i])
                offset = p0[i] + h[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2 * offset * d[i];
            qc += offset * offset;
        }
        // With qa zero the distance does not vary over the piece (it is 0 when no axis is
        // outside), so either end will do.
        float t = qa > 0 ? Clamp(-qb / (2 * qa), t0, t1) : t0;
        // Rounding can take the quadratic slightly below zero where the segment touches the box.
        best = std::min(best, std::max(0.0f, (qa * t + qb) * t + qc));
    }
    return best;
}

}  // namespace

bool Bounds::Contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

// Touching faces count as meeting, the same rule as BoundsMeet in the broad phase; the two must
// agree.
bool Bounds::Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
}

// `kind` tells BoundsOf and Overlaps which member to read, so it is set together with that member.
Shape Shape::Of(const SphereShape& s) {
    Shape shape;
    shape.kind = ShapeKind::Sphere;
    shape.sphere = s;
    return shape;
}

Shape Shape::Of(const CapsuleShape& c) {
    Shape shape;
    shape.kind = ShapeKind::Capsule;
    shape.capsule = c;
    return shape;
}

Shape Shape::Of(const BoxShape& b) {
    Shape shape;
    shape.kind = ShapeKind::Box;
    shape.box = b;
    return shape;
}

Bounds BoundsOf(const Shape& shape) {
    switch (shape.kind) {
        case ShapeKind::Sphere: return BoundsOf(shape.sphere);
        case ShapeKind::Capsule: return BoundsOf(shape.capsule);
        case ShapeKind::Box: return BoundsOf(shape.box);
    }
    // Reached only when `kind` holds none of the three values.
    return {};
}

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Too short to divide by its squared length; either end is close enough.
    if (len2 < kEpsilon * kEpsilon) return a;
    return a + ab * Clamp01(glm::dot(p - a, ab) / len2);
}

// Clamps in the box's frame, then walks back along its axes. A point inside the box comes back as
// itself, so a sphere centred in a box is at distance 0 and overlaps.
Vec3 ClosestPointOnBox(const BoxShape& box, const Vec3& p) {
    Vec3 local = ToBoxFrame(box, p);
    Vec3 q = box.center;
    for (int i = 0; i < 3; ++i) q += box.axis[i] * Clamp(local[i], -box.halfSize[i], box.halfSize[i]);
    return q;
}

// Finds the closest parameters s and t on the two segments, first for s, then t from it; if t has
// to be clamped, s is worked out again for that end.
float SqrDistanceSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEpsilon && e <= kEpsilon) return glm::dot(r, r);
    if (a <= kEpsilon) {
        t = Clamp01(f / e);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = Clamp01(-c / a);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;  // zero when parallel: any s works, take 0
            // The threshold scales with a * e, so what counts as parallel depends on the angle and
            // not on the lengths.
            s = denom > kEpsilon * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                // The closest point to p2 on the first segment; the branch below does the same for
                // q2.
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    Vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

float SqrDistanceSegmentBox(const Vec3& a, const Vec3& b, const BoxShape& box) {
    // Changing to the box's frame keeps distances, so the result holds in world space.
    return SqrDistanceSegmentCentredBox(ToBoxFrame(box, a), ToBoxFrame(box, b), box.halfSize);
}

bool Overlaps(const SphereShape& a, const SphereShape& b) {
    return SqrMagnitude(a.center - b.center) <= Sqr(a.radius + b.radius);
}

bool Overlaps(const SphereShape& s, const BoxShape& b) {
    return SqrMagnitude(ClosestPointOnBox(b, s.center) - s.center) <= Sqr(s.radius);
}

bool Overlaps(const SphereShape& s, const CapsuleShape& c) {
    return SqrMagnitude(ClosestPointOnSegment(c.a, c.b, s.center) - s.center) <= Sqr(s.radius + c.radius);
}

bool Overlaps(const CapsuleShape& a, const CapsuleShape& b) {
    // A capsule is every point within its radius of a segment, so the test compares the distance
    // between the segments with the summed radii.
    return SqrDistanceSegmentSegment(a.a, a.b, b.a, b.b) <= Sqr(a.radius + b.radius);
}

bool Overlaps(const CapsuleShape& c, const BoxShape& b) { return SqrDistanceSegmentBox(c.a, c.b, b) <= Sqr(c.radius); }

bool Overlaps(const BoxShape& a, const BoxShape& b) {
    // Fifteen candidate axes: three face normals of each box and the nine edge cross products.
    // The epsilon keeps near-parallel edge pairs (cross product close to zero) from
    // reporting a false separation.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column j is b's axis j in a's frame, which lets every test below work with plain
            // numbers.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    Vec3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.halfSize;
    const Vec3& eb = b.halfSize;
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // Separated when the centres lie further apart along the axis than both boxes' half
        // extents together; the strict comparison keeps touching boxes overlapping.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tb) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The centre offset along the cross product of a's axis i and b's axis j. That axis is
            // not normalised, but both sides of the comparison scale with its length.
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

// Each mixed pair has one overload, so the arguments are swapped where needed. A new kind needs a
// case in the outer switch and in every inner one, or its pairs fall through to false.
bool Overlaps(const Shape& a, const Shape& b) {
    switch (a.kind) {
        case ShapeKind::Sphere:
            switch (b.kind) {
                case ShapeKind::Sphere: return Overlaps(a.sphere, b.sphere);
                case ShapeKind::Capsule: return Overlaps(a.sphere, b.capsule);
                case ShapeKind::Box: return Overlaps(a.sphere, b.box);
            }
            break;
        case ShapeKind::Capsule:
            switch (b.kind) {
                case ShapeKind::Sphere: return Overlaps(b.sphere, a.capsule);
                case ShapeKind::Capsule: return Overlaps(a.capsule, b.capsule);
                case ShapeKind::Box: return Overlaps(a.capsule, b.box);
            }
            break;
        case ShapeKind::Box:
            switch (b.kind) {
                case ShapeKind::Sphere: return Overlaps(b.sphere, a.box);
                case ShapeKind::Capsule: return Overlaps(b.capsule, a.box);
                case ShapeKind::Box: return Overlaps(a.box, b.box);
            }
            break;
    }
    return false;
}

}  // namespace eng
