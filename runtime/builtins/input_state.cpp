// The key table, the window mouse states and the input built-ins over them.
#include "runtime/builtins/input_state.h"

namespace CppProject {

namespace {

// Node-based: records keep their address while others are added.
std::unordered_map<int64_t, KeyRecord>& Keys() {
    static auto* keys = new std::unordered_map<int64_t, KeyRecord>();
    return *keys;
}

MouseState& MainMouse() {
    static auto* mouse = new MouseState();
    return *mouse;
}

MouseState* currentMouse = nullptr;

}  // namespace

namespace InputState {

KeyRecord& KeyState(int64_t code) { return Keys()[code]; }

void SetKeyState(KeyRecord& record, bool down) {
    if (down && !record.held) record.pressed = 1;
    if (!down && record.held) record.released = 1;
    record.held = down ? 1 : 0;
    if (record.pressed) {
        KeyState(NoKey).pressed = 0;
        KeyState(AnyKey).pressed = 1;
    }
    if (record.released) {
        KeyState(NoKey).released = 0;
        KeyState(AnyKey).released = 1;
    }
}

void UpdateAnyKey() {
    KeyState(NoKey).held = 1;
    KeyState(AnyKey).held = 0;
    for (const auto& [code, record] : Keys()) {
        if (code != NoKey && code != AnyKey && record.held) {
            KeyState(NoKey).held = 0;
            KeyState(AnyKey).held = 1;
            return;
        }
    }
}

void EndFrame() {
    for (auto& [code, record] : Keys()) record.pressed = record.released = 0;
    KeyRecord& none = KeyState(NoKey);
    none.pressed = none.released = 1;
}

void ClearAll() {
    for (auto& [code, record] : Keys()) record = KeyRecord();
    CurrentMouse().held.clear();
}

MouseState& CurrentMouse() { return currentMouse ? *currentMouse : MainMouse(); }

void SetCurrentMouse(MouseState* mouse) { currentMouse = mouse; }

}  // namespace InputState

bool keyboard_check(int64_t key) { return InputState::KeyState(key).held != 0; }

bool keyboard_check_direct(int64_t key) { return InputState::KeyState(key).held != 0; }

bool keyboard_check_pressed(int64_t key) { return InputState::KeyState(key).pressed != 0; }

bool keyboard_check_released(int64_t key) { return InputState::KeyState(key).released != 0; }

void keyboard_clear(int64_t key) { InputState::KeyState(key) = KeyRecord(); }

bool mouse_check_button(int64_t button) {
    const auto& held = InputState::CurrentMouse().held;
    const auto found = held.find(button);
    return found != held.end() && found->second != 0;
}

bool mouse_clear(int64_t button) {
    auto& held = InputState::CurrentMouse().held;
    const auto found = held.find(button);
    if (found != held.end()) found->second = 0;
    return false;
}

bool mouse_wheel_up() { return InputState::CurrentMouse().wheel > 0; }

bool mouse_wheel_down() { return InputState::CurrentMouse().wheel < 0; }

}  // namespace CppProject
