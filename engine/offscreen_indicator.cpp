/*
 * Places an arrow near the screen edge for each enabled marker whose position is out of view.
 * Markers register with the world's service in OnEnable and leave in OnDisable; the service keeps
 * plain pointers to them and does not own them. Refresh projects their positions, and
 * EdgeIndicatorFor decides whether an arrow is needed and where it goes.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/off_screen_indicators.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace eng {

bool EdgeIndicatorFor(Vec3 screenPoint, Vec2 screenSize, float margin, Vec2& position, Vec2& direction) {
    bool behind = screenPoint.z <= 0;
    Vec2 flat(screenPoint.x, screenPoint.y);
    if (!behind && flat.x >= 0 && flat.y >= 0 && flat.x <= screenSize.x && flat.y <= screenSize.y) return false;
    Vec2 center = screenSize * 0.5f;
    // Behind the camera the projection comes out mirrored through the centre.
    Vec2 toward = behind ? center - flat : flat - center;
    if (glm::length(toward) < 1e-4f) toward = Vec2(0, -1);  // straight behind: point down
    direction = glm::normalize(toward);
    // A margin wider than half the screen collapses to the centre instead of turning negative and
    // flipping the arrow.
    Vec2 half = glm::max(center - Vec2(margin), Vec2(0));
    constexpr float kNever = std::numeric_limits<float>::max();
    float tx = direction.x != 0 ? half.x / std::abs(direction.x) : kNever;
    float ty = direction.y != 0 ? half.y / std::abs(direction.y) : kNever;
    // The nearer crossing keeps the arrow inside the inset rectangle: on an 800x600 screen with
    // margin 40, a point in front at (1000, 300) gives tx = 360 and ty = kNever, so position (760,
    // 300).
    position = center + direction * std::min(tx, ty);
    return true;
}

void OffScreenMarker::Fields(eng::Fields& f) { f("color", color); }

void OffScreenMarker::OnEnable() {
    service_ = &world().Service<OffScreenIndicators>();
    service_->Add(*this);
}

void OffScreenMarker::OnDisable() {
    if (service_) service_->Remove(*this);
    service_ = nullptr;
}

OffScreenIndicators::OffScreenIndicators(World&) {
    markers_.reserve(32);
    indicators_.reserve(32);
}

OffScreenIndicators::~OffScreenIndicators() {
    // A marker that outlives the service then skips Remove in its OnDisable.
    for (OffScreenMarker* m : markers_) m->service_ = nullptr;
}

void OffScreenIndicators::Add(OffScreenMarker& m) {
    if (std::find(markers_.begin(), markers_.end(), &m) == markers_.end()) markers_.push_back(&m);
}

void OffScreenIndicators::Remove(OffScreenMarker& m) {
    markers_.erase(std::remove(markers_.begin(), markers_.end(), &m), markers_.end());
    // Indicators hold marker pointers too, so a removed marker must not linger here until the next
    // Refresh.
    indicators_.erase(std::remove_if(indicators_.begin(), indicators_.end(),
                                     [&m](const OffScreenIndicator& i) { return i.marker == &m; }),
                      indicators_.end());
}

void OffScreenIndicators::Refresh() {
    indicators_.clear();
    if (!worldToScreen_) return;
    Vec2 screen = Input::screenSize();
    for (OffScreenMarker* m : markers_) {
        if (!m->isActiveAndEnabled()) continue;
        Vec2 position, direction;
        if (EdgeIndicatorFor(worldToScreen_(m->transform().position()), screen, edgeMargin, position, direction))
            indicators_.push_back({m, position, direction, m->color});
    }
}

}  // namespace eng
