/*
 * Translates SDL events into game input and into flags for the window loop. Handle sends mouse and
 * finger positions through Pointer, focus and visibility changes through SetPaused, and keys and
 * text straight to eng::Input. UpdateKeyAxis polls the held keys instead of following events.
 * Pointer needs SetScale's current drawable height, and mouse events its scale as well.
 */
#include "app/window_input.h"

#include <SDL.h>

#include "platform/input.h"

void WindowInput::SetScale(float pixelsPerPoint, int drawableHeight) {
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    drawableHeight_ = drawableHeight;
}

void WindowInput::Pointer(bool down, float x, float y) {
    pointerDown_ = down;
    // A drag may leave the window; a phone's finger never leaves its screen (and a
    // recording holds on-screen positions only).
    const eng::Vec2 screen = eng::Input::screenSize();
    // SDL counts y down from the top, the game up from the bottom: in a drawable 1080 high, y 100
    // becomes 980.
    const eng::Vec2 at(x, static_cast<float>(drawableHeight_) - y);
    eng::Input::SetPointer(down, eng::Vec2(eng::Clamp(at.x, 0, screen.x), eng::Clamp(at.y, 0, screen.y)));
}

// Takes both causes of a pause together and reports only a change in the combined state, so a
// minimise that follows a focus loss does not announce a second pause.
void WindowInput::SetPaused(bool focusLost, bool minimised, WindowEvents& out) {
    bool was = paused();
    focusLost_ = focusLost;
    minimised_ = minimised;
    out.minimised = minimised_;
    if (paused() != was) {
        out.pauseChanged = true;
        out.paused = paused();
        // Stays set when a later event in the same batch resumes, while `paused` holds the latest
        // state. A brief pause is therefore still visible to the caller.
        if (out.paused) out.pausedDuringBatch = true;
    }
}

void WindowInput::Handle(const SDL_Event& e, WindowEvents& out, bool uiHasMouse, bool uiHasKeyboard) {
    switch (e.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
                // Each window event changes one cause and passes the other on as stored, so
                // regaining focus does not clear minimised_.
                case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true, minimised_, out); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false, minimised_, out); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SetPaused(focusLost_, true, out); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: SetPaused(focusLost_, false, out); break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true, true, out); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, false, out); break;
        // Touch screens also send mouse events marked SDL_TOUCH_MOUSEID; the finger events win.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Only presses are withheld from the game. A release over the UI still goes through,
            // or a drag begun in the game would stay held.
            if (uiHasMouse && e.type == SDL_MOUSEBUTTONDOWN) break;
            // Mouse positions come in window points: at 2 pixels per point, (100, 50) becomes
            // (200, 100).
            Pointer(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x) * pixelsPerPoint_,
                    static_cast<float>(e.button.y) * pixelsPerPoint_);
            break;
        case SDL_MOUSEMOTION:
            // A drag already under way keeps following the mouse across the UI.
            if (e.motion.which == SDL_TOUCH_MOUSEID || (uiHasMouse && !pointerDown_)) break;
            Pointer(pointerDown_, static_cast<float>(e.motion.x) * pixelsPerPoint_,
                    static_cast<float>(e.motion.y) * pixelsPerPoint_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            long long id = static_cast<long long>(e.tfinger.fingerId);
            // The first finger down owns the pointer until it lifts; other fingers are ignored.
            // One still resting then does not take over, since only a new touch claims the
            // pointer.
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) break;
            // Finger positions are 0..1 of the window.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GL_GetDrawableSize(window, &w, &h);
            bool up = e.type == SDL_FINGERUP;
            Pointer(!up, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            if (up) finger_ = -1;
            break;
        }
        case SDL_KEYDOWN:
            // These shortcuts come before the uiHasKeyboard test, so they work while a UI field
            // has the keyboard.
            if (e.key.keysym.sym == SDLK_F1) out.toggleInspector = true;
            if (e.key.keysym.sym == SDLK_F2) out.toggleFrameStats = true;
            if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) out.quit = true;
            if (uiHasKeyboard) break;
            // Desktop players leave with Esc; a phone's back key stays a key for the game.
            if (e.key.keysym.sym == SDLK_ESCAPE) out.quit = true;
            if (e.key.keysym.sym == SDLK_BACKSPACE) eng::Input::PressKey(eng::Input::Key::Backspace);
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                eng::Input::PressKey(eng::Input::Key::Return);
            if (e.key.keysym.sym == SDLK_AC_BACK) eng::Input::PressKey(eng::Input::Key::Escape);
            break;
        case SDL_TEXTINPUT:
            if (!uiHasKeyboard) eng::Input::AddTextInput(e.text.text);
            break;
        default: break;
    }
}

void WindowInput::UpdateKeyAxis(bool uiHasKeyboard) {
    if (uiHasKeyboard) {
        // Written as zero, not just skipped, so a direction held when the UI takes the keyboard
        // does not stick.
        eng::Input::SetKeyAxis(eng::Vec2(0, 0));
        return;
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Either key of a pair counts as 1, so D with Right is still 1, and D with A cancels to 0.
    // Scancodes name physical positions, which keeps the WASD cluster in place on other layouts.
    auto held = [keys](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    float x = held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
    float y = held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
    eng::Input::SetKeyAxis(eng::Vec2(x, y));
}
