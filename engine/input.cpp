/*
 * Holds one process-wide input state that setters fill and getters read. Held pointer, position,
 * axis and screen size last until they are set again, while pointer edges, pressed keys and text
 * gather until EndFrame. So input goes in before the frame's logic reads it, and EndFrame comes
 * after. Nothing is locked, so calls must not overlap between threads.
 */
#include "platform/input.h"

#include <array>
#include <cstddef>

namespace eng::Input {
namespace {

constexpr std::size_t kTextCapacity = 256;
constexpr int kKeyCount = static_cast<int>(Key::Count);

struct State {
    Vec2 screen{720, 1280};
    bool pointerHeld = false;
    bool pointerDown = false;
    bool pointerUp = false;
    Vec2 pointer{0, 0};
    Vec2 axis{0, 0};
    std::array<bool, kKeyCount> keyDown{};
    std::array<char, kTextCapacity> text{};
    std::size_t textLength = 0;
};

State g_state;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Sides are at least 1, so dividing by one cannot hit zero.
void SetScreenSize(int width, int height) {
    g_state.screen = Vec2(width > 0 ? width : 1, height > 0 ? height : 1);
}
int screenWidth() { return static_cast<int>(g_state.screen.x); }
int screenHeight() { return static_cast<int>(g_state.screen.y); }
Vec2 screenSize() { return g_state.screen; }

void SetPointer(bool down, Vec2 position) {
    g_state.pointer = position;
    // Repeating the same state raises no edge. A press and release within one frame leave both
    // edges set and the pointer not held.
    if (down && !g_state.pointerHeld) g_state.pointerDown = true;
    if (!down && g_state.pointerHeld) g_state.pointerUp = true;
    g_state.pointerHeld = down;
}

Vec2 mousePosition() { return g_state.pointer; }
bool GetMouseButton(int button) { return button == 0 && g_state.pointerHeld; }
bool GetMouseButtonDown(int button) { return button == 0 && g_state.pointerDown; }
bool GetMouseButtonUp(int button) { return button == 0 && g_state.pointerUp; }

// Each component is clamped alone: (2, 0.5) becomes (1, 0.5), and (1, 1) stays longer than 1.
void SetKeyAxis(Vec2 axis) { g_state.axis = Vec2(Clamp(axis.x, -1, 1), Clamp(axis.y, -1, 1)); }
Vec2 keyAxis() { return g_state.axis; }

void PressKey(Key key) {
    int k = static_cast<int>(key);
    if (k >= 0 && k < kKeyCount) g_state.keyDown[static_cast<std::size_t>(k)] = true;
}

bool GetKeyDown(Key key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount && g_state.keyDown[static_cast<std::size_t>(k)];
}

void AddTextInput(std::string_view utf8) {
    std::size_t room = kTextCapacity - g_state.textLength;
    // Text beyond the room left is dropped. With one byte of room and a two-byte character,
    // utf8[1] is a continuation byte, so n falls from 1 to 0.
    std::size_t n = utf8.size() < room ? utf8.size() : room;
    // Never keep half of a multi-byte character.
    if (n < utf8.size())
        while (n > 0 && IsContinuationByte(utf8[n])) --n;
    for (std::size_t i = 0; i < n; ++i) g_state.text[g_state.textLength + i] = utf8[i];
    g_state.textLength += n;
}

// The view points into the shared buffer, which later input overwrites; copy it to keep it.
std::string_view textInput() { return std::string_view(g_state.text.data(), g_state.textLength); }

void EndFrame() {
    g_state.pointerDown = false;
    g_state.pointerUp = false;
    g_state.keyDown.fill(false);
    g_state.textLength = 0;
}

void Reset() { g_state = State(); }

}  // namespace eng::Input
