#pragma once
// The component of type T on the object at a scene path, or null when either is missing,
// so a test can ASSERT on it instead of crashing on a scene it did not expect.
#include <string_view>

#include "platform/world.h"

namespace test {

template <class T>
T* FindComponent(const eng::World& world, std::string_view path) {
    eng::GameObject* object = world.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace test
