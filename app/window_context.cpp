#include "app/window_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "app/renderer_scale.h"

namespace {

#if defined(__linux__) || defined(__FreeBSD__)
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
#endif

// Drivers that open nothing a player can see.
bool Invisible(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool InitVideo(bool visible, std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!visible || !Invisible(SDL_GetCurrentVideoDriver())) return true;
        error = std::string("SDL runs the ") + SDL_GetCurrentVideoDriver() + " video driver";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return InitVideo(visible, error);
    error = SDL_GetError();
    if (visible) return false;
    // No window system (no DISPLAY): SDL's offscreen driver still gives a GL context via EGL.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error += std::string("; offscreen driver: ") + SDL_GetError();
    return false;
}

void RequestCoreContext(bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

}  // namespace

bool WindowContext::OpenDisplay(std::string& why) {
#if defined(__linux__) || defined(__FreeBSD__)
    // Asking SDL with neither set only makes the window-system libraries print their own
    // complaints; an explicit SDL_VIDEODRIVER (kmsdrm on a console) is the user's choice.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    return InitVideo(true, why);
}

bool WindowContext::Create(const char* title, int width, int height, bool hidden, std::string& error) {
    if (!InitVideo(!hidden, error)) return false;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    // Smooth edges on screen where a GPU offers them; the offscreen path draws into its own
    // target, and a software rasteriser would not hold the frame rate with them.
    for (bool multisample : {!hidden, false}) {
        RequestCoreContext(multisample);
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window) continue;
        glContext = SDL_GL_CreateContext(window);
        if (glContext && multisample && SDL_GL_MakeCurrent(window, glContext) == 0 && SoftwareRasteriser()) {
            SDL_GL_DeleteContext(glContext);
            glContext = nullptr;
        }
        if (glContext) break;
        SDL_DestroyWindow(window);
        window = nullptr;
        if (!multisample) break;
    }
    if (!window || !glContext) {
        error = std::string("cannot create an OpenGL 3.3 core window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, glContext);
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
        Destroy();
        return false;
    }
    return true;
}

void WindowContext::Destroy() {
    if (glContext) SDL_GL_DeleteContext(glContext);
    if (window) SDL_DestroyWindow(window);
    glContext = nullptr;
    window = nullptr;
}

void WindowContext::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window, &width, &height); }

void WindowContext::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window, &width, &height); }
