// The toolbar: menu buttons that open their menus as context menus below
// themselves (switching menus under the pointer like a menu bar), the backup
// notice, the workspace bar, and at the right end the time worked on the
// project (advanced mode) or the button offering advanced mode.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Draws the toolbar of the window being drawn.
void toolbar_draw();
// A menu button: true in the frame it was clicked. name is the caption's
// text id and the name of the menu it opens.
bool toolbar_draw_button(const VarType& name, double x, double y, double width, bool opensMenu);
// The worked time as "H Hour M Minutes S Seconds".
StringType toolbar_time_text(double milliseconds);

}  // namespace CppProject
