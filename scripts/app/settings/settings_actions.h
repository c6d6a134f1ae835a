// Settings actions, each applying a new value to one setting member of the
// program state at once (none records an undo entry), and the keybind
// values' tests and display names.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// The rotation space (0, 1 or 2) of the rotate gizmo, stored as a number.
void action_setting_rotate_space(const VarType& value);

// A keybind value is an array [key, control, shift, alt]; it is "none" (not
// assigned) exactly when it is an array whose first element equals -1.
bool keybind_is_none(const VarType& value);
// The display text of a keybind value: the modifiers' names (Shift, Control,
// Alt in that order) joined by " + " before the key's name.
StringType text_control_name(const VarType& value);

}  // namespace CppProject
