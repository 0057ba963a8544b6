#pragma once
// The off-screen indicator service: where each enabled marker's arrow shows this frame.
#include <functional>
#include <vector>

#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

struct OffScreenIndicator {
    OffScreenMarker* marker;
    Vec2 position;   // pixels, bottom-left origin
    Vec2 direction;  // unit vector from the screen centre toward the target
    Color color;
};

class OffScreenIndicators : public FrameService {
public:
    explicit OffScreenIndicators(World& world);
    ~OffScreenIndicators() override;

    // The main camera's projection: world point to (x, y, depth) as EdgeIndicatorFor takes it.
    void SetWorldToScreen(std::function<Vec3(Vec3)> worldToScreen) { worldToScreen_ = std::move(worldToScreen); }
    float edgeMargin = 40;  // pixels

    void AfterLateUpdate() override { Refresh(); }
    // Recomputes indicators() for the markers' current positions.
    void Refresh();
    const std::vector<OffScreenIndicator>& indicators() const { return indicators_; }

    void Add(OffScreenMarker& m);
    void Remove(OffScreenMarker& m);

private:
    std::function<Vec3(Vec3)> worldToScreen_;
    std::vector<OffScreenMarker*> markers_;
    std::vector<OffScreenIndicator> indicators_;
};

}  // namespace eng
