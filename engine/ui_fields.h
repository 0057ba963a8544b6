#pragma once
// Field helpers shared by the UI components.
#include <span>

#include "platform/fields.h"

namespace eng {

// A Vec2 is authored as [x, y, 0] (see Fields::operator()).
inline void Vec2Field(Fields& f, const char* name, Vec2& v) { f(name, v); }

}  // namespace eng
