// The start-up state of holding objects by hand.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void hold_startup() {
    app& a = AppFor("hold_startup");
    a.hold_fixing = false;
    a.hold_menu_tl = VarType(int64_t(-4));
    a.hold_menu_search = VarType(StringType());
    a.hold_hover = VarType(int64_t(-4));
    a.hold_drag_target = VarType(int64_t(-4));
    a.hold_drag_view = -4;
    a.hold_drag_x = 0;
    a.hold_drag_y = 0;
    a.hold_drag_moved = 0;
    a.hold_drag_from_tool = false;
    a.hold_right_time = 0;
}

ZB_SCRIPT(hold_startup);

}  // namespace CppProject
