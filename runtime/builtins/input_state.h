// The keyboard and mouse state that the input built-ins read: one table of
// key records for the application (Windows virtual-key codes) with the two
// pseudo keys, and per window the held mouse buttons and the wheel value. The
// application shell feeds it from its key, mouse and wheel events and ends
// each frame through it.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace CppProject {

struct KeyRecord {
    uint8_t held = 0;
    uint8_t pressed = 0;   // went down in this frame
    uint8_t released = 0;  // went up in this frame
};

// One window's mouse: button code (1 left, 2 right, 3 middle) to held, and
// the sign (-1, 0, 1) of the last wheel event of the frame.
struct MouseState {
    std::unordered_map<int64_t, uint8_t> held;
    int64_t wheel = 0;
};

namespace InputState {

// The pseudo keys: held while no real key is held, and while some is.
constexpr int64_t NoKey = 0;
constexpr int64_t AnyKey = 1;

// The record of a key code; a code without one gets an all-zero record. The
// reference stays valid for the whole run.
KeyRecord& KeyState(int64_t code);
// A key event: going down sets pressed when the key was not held, going up
// sets released when it was; then held follows. A pressed record clears
// pressed of the no-key code and sets it on the any-key code; a released
// one does the same with released.
void SetKeyState(KeyRecord& record, bool down);
// After each key event: the any-key code is held exactly while some real
// key is, the no-key code exactly while none is.
void UpdateAnyKey();
// After every window's step and draw: pressed and released of every code
// are cleared, then set on the no-key code (cleared by the next real press
// or release).
void EndFrame();
// Clears held, pressed and released of every key and of the current
// window's mouse buttons (a modal dialog takes the input over).
void ClearAll();

// The mouse of the window whose frame runs (the main window's outside the
// window loop). Null restores the main window's state.
MouseState& CurrentMouse();
void SetCurrentMouse(MouseState* mouse);

}  // namespace InputState

// ---- Built-ins --------------------------------------------------------------
bool keyboard_check(int64_t key);
bool keyboard_check_direct(int64_t key);
bool keyboard_check_pressed(int64_t key);
bool keyboard_check_released(int64_t key);
void keyboard_clear(int64_t key);
bool mouse_check_button(int64_t button);
// Clears the button's held flag; always false.
bool mouse_clear(int64_t button);
bool mouse_wheel_up();
bool mouse_wheel_down();

}  // namespace CppProject
