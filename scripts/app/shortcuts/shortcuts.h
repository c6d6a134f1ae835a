// The editor's keyboard shortcuts: keybind combinations and a few fixed keys
// turned into editor commands once per step.
#pragma once

#include <cstdint>

namespace CppProject {

class app;

// Keybinds are looked up by their index, 0 to 102.
inline constexpr int KeybindCount = 103;

// Whether keybind shortcuts may fire: the editor shows (no screen over it),
// nothing is in progress (or only the colour picker's menu is open) and no
// text box is being edited.
bool ShortcutGateOpen(const app& a);
// Once per editor step: F11 and F12, the shortcut block behind the gate (or
// Tab between text fields when it is closed), the end of text editing, the
// input method's cursor and the drag modifiers.
void app_update_keyboard();
// The per-frame keybind refresh as the native one does it, through
// keybind_check: pressed, active and released of every keybind; a camera key
// going down while the camera is flown clears the other keybinds.
void app_update_keybinds_reference();

}  // namespace CppProject
