#pragma once
// Field helpers shared by the UI components.
#include <span>

#include "platform/fields.h"

namespace eng {

// Designer fields have no two-component vector: a Vec2 is authored as [x, y, 0].
inline void Vec2Field(Fields& f, const char* name, Vec2& v) {
    Vec3 wide(v.x, v.y, 0);
    f.Vector(name, wide);
    v = Vec2(wide.x, wide.y);
}

}  // namespace eng
