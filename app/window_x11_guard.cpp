#include "app/window_x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool gWindowLost = false;
std::function<void()> gQuitNow;

int OnProtocolError(Display*, XErrorEvent* error) {
    // Only the drawable going away means the window is gone; other errors are logged and survived.
    if (error->error_code == BadDrawable || error->error_code == BadWindow) {
        gWindowLost = true;
    } else {
        std::fprintf(stderr, "reelport: X error %d (request %d) ignored\n", error->error_code, error->request_code);
    }
    return 0;
}

int OnConnectionLost(Display*) {
    std::fprintf(stderr, "reelport: the connection to the X server was lost\n");
    if (gQuitNow) {
        std::function<void()> quit = std::move(gQuitNow);
        quit();
    }
    std::fflush(nullptr);
    std::_Exit(0);  // Xlib allows no return from here, and atexit handlers would use the dead display
}

}  // namespace

void X11Guard::Install(SDL_Window* window, std::function<void()> quitNow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gQuitNow = std::move(quitNow);
    gWindowLost = false;
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
}

bool X11Guard::windowLost() { return gWindowLost; }
