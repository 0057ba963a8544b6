/*
 * Keeps smoothed and summed frame timings and draws the smoothed ones as an overlay. Add feeds
 * both sets once per frame; the plain sums serve the averages in the header.
 */
#include "app/window_frame_stats.h"

#include <imgui.h>

namespace {
// After a steady 10 ms, one 20 ms frame moves the shown value to 11 ms.
constexpr double kSmoothing = 0.1;  // weight of the newest frame
}

void FrameStats::Add(double stepMs, double renderMs, double totalMs) {
    // The first frame seeds the values, so they do not climb slowly from zero.
    if (frames_ == 0) {
        step_ = stepMs;
        render_ = renderMs;
        total_ = totalMs;
    } else {
        step_ += (stepMs - step_) * kSmoothing;
        render_ += (renderMs - render_) * kSmoothing;
        total_ += (totalMs - total_) * kSmoothing;
    }
    stepSum_ += stepMs;
    renderSum_ += renderMs;
    totalSum_ += totalMs;
    ++frames_;
}

void FrameStats::DrawOverlay() const {
    // Bottom-left: clear of the game's own panels along the top (level bar, money) and of the
    // inspector's default place.
    ImGui::SetNextWindowPos(ImVec2(8, ImGui::GetIO().DisplaySize.y - 8), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("Frame time", nullptr, flags)) {
        // All three values share one weight, so the remainder is itself the smoothed wait. With
        // total 16, step 4 and render 6, it is 6 ms and the game's share is 25%.
        double other = total_ - step_ - render_;
        ImGui::Text("frame  %6.2f ms  (%4.0f fps)", total_, total_ > 0 ? 1000.0 / total_ : 0.0);
        ImGui::Text("game   %6.2f ms  %3.0f%%", step_, total_ > 0 ? 100 * step_ / total_ : 0.0);
        ImGui::Text("render %6.2f ms  %3.0f%%", render_, total_ > 0 ? 100 * render_ / total_ : 0.0);
        ImGui::Text("wait   %6.2f ms", other > 0 ? other : 0.0);
    }
    // ImGui needs End() even when Begin() returned false.
    ImGui::End();
}
