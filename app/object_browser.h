#pragma once
// The F1 debug inspector: the object hierarchy, and the selected object's transform and
// every component's designer fields, editable in place.
#include "platform/world.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class ObjectBrowser {
public:
    void Draw(eng::World& world);

private:
    void DrawTree(eng::Transform& t);
    void DrawSelected(eng::GameObject& o);
    bool StillExists(eng::World& world) const;
    eng::GameObject* selected_ = nullptr;
};
