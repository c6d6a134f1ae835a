// The context menu: a stack of levels drawn over the whole interface of one
// window. The root opens on a right click over a registered area, from a
// toolbar button or from a script; submenus open while an item that names
// one is hovered. A level shows a named item list, or is a panel drawn by a
// script of its own. While a menu is open it owns the mouse ("contextmenu").
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// context_menu_area(x, y, width, height, name, [value, value type, script,
// default]): on a right click over the box opens the named menu (or, with
// Shift and a value script, resets the value). True in that frame.
bool context_menu_area(const VarArgs& args);
// Adds a level on top of the stack at (x, y); item is the list item whose
// submenu it is, or -4. The root is placed by the pointer and kept inside
// the window. Returns the level's id.
int64_t context_menu_add_level(const VarType& name, double x, double y, const VarType& item);
// Closes every level at once and remembers the choice for the next opening
// of the same menu; nothing when no menu is open.
void context_menu_close();
// Once per frame in every window: animates, draws and closes the menu.
void context_menu_draw();
// Draws the level at that position of the level list.
void context_menu_draw_level(int64_t index);

class obj_context_menu_level;
// The open root level, or null when no menu is open.
obj_context_menu_level* ContextMenuRoot();

}  // namespace CppProject
