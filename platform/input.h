#pragma once
// Player input for one frame, fed by the front end (or a test) before World::Step.
//
// Screen positions are pixels with the origin at the bottom-left corner of the window,
// x right, y up (the front end flips SDL's top-left y: y = screenHeight - sdlY).
// Down/up flags and typed text are edges: they hold from the call that set them until
// EndFrame(), which runs once at the end of every world step.
#include <string_view>

#include "platform/math.h"

namespace eng::Input {

void SetScreenSize(int width, int height);
int screenWidth();
int screenHeight();
Vec2 screenSize();

// The primary pointer (left mouse button or the first finger). Call it whenever the
// state is known; a press and a release between two steps both show as edges.
void SetPointer(bool down, Vec2 position);
Vec2 mousePosition();
// Only button 0 exists; other buttons read as never pressed.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Both edges in one frame: with the button now up it was a tap (press, then release);
// with it down it was a release followed by a new press.

// Arrow keys / WASD as a direction, x right, y up, each component in -1..1.
void SetKeyAxis(Vec2 axis);
Vec2 keyAxis();

enum class Key { Backspace, Return, Escape, Count };
void PressKey(Key key);
bool GetKeyDown(Key key);

// UTF-8 text typed this frame (for a focused input field). Text beyond the frame's
// buffer is dropped at a character boundary.
void AddTextInput(std::string_view utf8);
std::string_view textInput();

// Clears this frame's edges and typed text; held state stays.
void EndFrame();
// Back to the start-up state, 720x1280 screen (tests).
void Reset();

}  // namespace eng::Input
