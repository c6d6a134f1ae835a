// The shortcut bar: the mouse and key shortcuts of the area under the mouse,
// rebuilt when that area (the shortcut context) changes and drawn as key
// caps, a mouse icon and a description per entry.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// The start-up of the bar: its empty list and empty contexts.
void app_startup_shortcut_bar();
// Appends [keybind, mouse, text of "shortcut" + name] to the list; an unbound
// keybind keeps only a mouse code, and without one nothing is added.
void shortcut_bar_add(const VarType& keybind, const VarType& mouse, const VarType& name);
// Rebuilds the list when the context changed; empties the context.
void shortcut_bar_update();
// Draws the bar (when the setting shows it) at the window's bottom.
void shortcut_bar_draw();
// Draws one entry at the layout cursor and advances it.
void shortcut_draw(const VarType& entry);

}  // namespace CppProject
