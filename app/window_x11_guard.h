#pragma once
// Keeps the X server's failures from killing the game without a save. Xlib's default
// handlers end the process on any protocol error (a window destroyed from outside makes
// the next swap fail with BadDrawable) and on a lost connection. With the guard installed,
// a protocol error marks the window as lost so the loop quits normally, and a lost
// connection runs the quit path before the process ends, since Xlib allows no return.
#include <functional>

struct SDL_Window;

class X11Guard {
public:
    // Does nothing when the window is not on X11. `quitNow` runs when the connection dies.
    static void Install(SDL_Window* window, std::function<void()> quitNow);
    static bool windowLost();
};
