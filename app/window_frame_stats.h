#pragma once
// Where a frame's time goes: the game step, the renderer, waiting (pacing and swap).
// Smoothed so the F2 overlay is readable; totals are kept for the end-of-run summary.
class FrameStats {
public:
    void Add(double stepMs, double renderMs, double totalMs);
    double stepMs() const { return step_; }
    double renderMs() const { return render_; }
    double totalMs() const { return total_; }
    int frames() const { return frames_; }
    double averageStepMs() const { return frames_ ? stepSum_ / frames_ : 0; }
    double averageRenderMs() const { return frames_ ? renderSum_ / frames_ : 0; }
    double averageTotalMs() const { return frames_ ? totalSum_ / frames_ : 0; }
    // The overlay in a corner, when shown.
    void DrawOverlay() const;

private:
    double step_ = 0, render_ = 0, total_ = 0;
    double stepSum_ = 0, renderSum_ = 0, totalSum_ = 0;
    int frames_ = 0;
};
