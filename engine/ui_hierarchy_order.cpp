#include "platform/ui.h"

namespace eng {

namespace {
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}
}  // namespace

bool HierarchyBefore(const Transform& a, const Transform& b) {
    if (&a == &b) return false;
    const Transform* x = &a;
    const Transform* y = &b;
    int dx = Depth(x), dy = Depth(y);
    while (dx > dy) {
        x = x->parent();
        --dx;
        if (x == y) return false;  // b is an ancestor of a
    }
    while (dy > dx) {
        y = y->parent();
        --dy;
        if (y == x) return true;  // a is an ancestor of b
    }
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    if (!x->parent()) return false;
    return x->GetSiblingIndex() < y->GetSiblingIndex();
}

}  // namespace eng
