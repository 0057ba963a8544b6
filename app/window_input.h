#pragma once
// Turns SDL events into the game's input (pointer, key axis, keys, text) and window events
// into what the loop has to do (quit, pause, debug toggles).
union SDL_Event;

struct WindowEvents {
    bool quit = false;
    bool toggleInspector = false;
    bool toggleFrameStats = false;
    // Set when the pause state changed this frame.
    bool pauseChanged = false;
    bool paused = false;
    // The game went to the background at some point of this batch, even if it is back now:
    // it still gets its pause (and so its save) before the resume.
    bool pausedDuringBatch = false;
    bool minimised = false;
};

class WindowInput {
public:
    // Window points to drawable pixels, and the drawable height for flipping y up.
    void SetScale(float pixelsPerPoint, int drawableHeight);
    // `uiHasMouse`/`uiHasKeyboard`: the debug inspector is using them, the game does not see them.
    void Handle(const SDL_Event& event, WindowEvents& out, bool uiHasMouse, bool uiHasKeyboard);
    // Key axis from the keys held now; call once per frame after the events.
    void UpdateKeyAxis(bool uiHasKeyboard);
    bool paused() const { return focusLost_ || minimised_; }

private:
    void Pointer(bool down, float x, float y);
    void SetPaused(bool focusLost, bool minimised, WindowEvents& out);
    float pixelsPerPoint_ = 1;
    int drawableHeight_ = 1;
    bool pointerDown_ = false;
    long long finger_ = -1;  // the touch that drives the pointer; -1: none
    bool focusLost_ = false;
    bool minimised_ = false;
};
