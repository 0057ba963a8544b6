#include "app/renderer_frustum.h"

Frustum::Frustum(const eng::Mat4& m) {
    // A point is inside when -w <= x, y, z <= w in clip space: each side is row 3 plus or
    // minus one of the other rows.
    const eng::Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const eng::Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const eng::Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const eng::Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_[0] = row3 + row0;
    planes_[1] = row3 - row0;
    planes_[2] = row3 + row1;
    planes_[3] = row3 - row1;
    planes_[4] = row3 + row2;
    planes_[5] = row3 - row2;
}

bool Frustum::Outside(const eng::Vec3& centre, const eng::Vec3& halfSize) const {
    for (const eng::Vec4& p : planes_) {
        const eng::Vec3 n(p);
        const float reach = glm::dot(glm::abs(n), halfSize);
        if (glm::dot(n, centre) + p.w < -reach) return true;
    }
    return false;
}
