#pragma once
// An SDL window with an OpenGL 3.3 core context, visible or hidden.
#include <string>

struct SDL_Window;

struct WindowContext {
    SDL_Window* window = nullptr;
    void* glContext = nullptr;

    // Starts SDL video on a display a player can see; false with the reason when there is
    // none (no DISPLAY or WAYLAND_DISPLAY, or SDL finds no window system).
    static bool OpenDisplay(std::string& why);

    // Starts SDL video when needed. A hidden window only provides the context (screenshots)
    // and may come from SDL's offscreen driver when there is no display.
    bool Create(const char* title, int width, int height, bool hidden, std::string& error);
    void Destroy();
    ~WindowContext() { Destroy(); }

    // Size in pixels of what GL draws into, and of the window in screen points.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
};
