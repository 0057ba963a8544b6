/*
 * Both effects are authored under the same two keys, a colour and a distance given as a Vec2.
 */
#include "engine/ui_fields.h"
#include "platform/ui.h"

namespace eng {

void Shadow::Fields(eng::Fields& f) {
    f("effectColor", effectColor);
    Vec2Field(f, "effectDistance", effectDistance);
}

void Outline::Fields(eng::Fields& f) {
    f("effectColor", effectColor);
    Vec2Field(f, "effectDistance", effectDistance);
}

}  // namespace eng
