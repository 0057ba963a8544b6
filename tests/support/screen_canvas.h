#pragma once
// A screen canvas covering the whole screen, for tests that place UI in screen pixels.
#include <string>

#include "platform/object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace test {

inline eng::GameObject& FullScreenCanvas(eng::World& world, const std::string& name = "Canvas") {
    eng::GameObject& canvas = world.CreateObject(name);
    canvas.AddComponent<eng::Canvas>();
    auto& full = canvas.AddComponent<eng::RectTransform>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    return canvas;
}

}  // namespace test
