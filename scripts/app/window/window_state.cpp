// window_state_save: the shell's window placement through the JSON writer.
#include "scripts/app/window/window_state.h"

#include "runtime/app/window_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/json/json_writer.h"

#include <utility>

namespace CppProject {

void window_state_save(int64_t id) {
    QRect g;
    bool maximized = false;
    if (!WindowPlacement(id, g, maximized)) return;
    ArrType rect;
    for (int v : {g.x(), g.y(), g.width(), g.height()}) rect.Push(VarType(int64_t(v)));
    json_save_var(VarType(ZB_LIT("rect")), VarType(std::move(rect)));
    json_save_var_bool(VarType(ZB_LIT("maximized")), VarType(maximized));
}

ZB_SCRIPT(window_state_save);

}  // namespace CppProject
