// The drop-down menu button. One call per frame draws the button with the
// current value, hit-tests it, and on a click opens the menu (an obj_menu
// whose entries the list builders make); while the menu is open the button
// is its header with a filter field. Ctrl and the wheel step the value
// without opening the menu. A choice is only recorded; the list update of
// the next step applies it.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// draw_button_menu(name, type, x, y, width, height, value, text, script,
// [disabled], [texture], [icon], [caption], [texture colour], [texture
// alpha], [caption width], [caption above]): true when this call opened the
// menu or stepped the value.
bool draw_button_menu(const VarArgs& args);

// Where a menu below a button at y of that height opens in a window of that
// height: upward only when eight rows do not fit below and there is more
// room above; the rows shown are those that fit on that side, at least one.
struct MenuDirection {
    bool up;
    int64_t rows;
};
MenuDirection menu_button_direction(double y, double height, double windowHeight);

}  // namespace CppProject
