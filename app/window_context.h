#pragma once
// An SDL window with an OpenGL 3.3 core context, visible or hidden.
#include <string>

struct SDL_Window;

struct WindowContext {
    SDL_Window* window = nullptr;
    void* glContext = nullptr;

    // Starts SDL video when needed. A hidden window only provides the context (screenshots).
    bool Create(const char* title, int width, int height, bool hidden, std::string& error);
    void Destroy();
    ~WindowContext() { Destroy(); }

    // Size in pixels of what GL draws into, and of the window in screen points.
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
};
