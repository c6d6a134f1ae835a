// The start-up state of the texture painter: no canvas, the brush defaults.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void painter_startup() {
    app& a = AppFor("painter_startup");
    a.painter_canvas_id = VarType(int64_t(-4));
    a.painter_res = VarType(int64_t(-4));
    a.painter_layer = 0;
    a.painter_changes = 0;
    a.painter_width = 0;
    a.painter_height = 0;
    a.painter_tool = VarType("brush");
    a.painter_size = VarType(int64_t(1));
    a.painter_opacity = VarType(int64_t(1));
    a.painter_color_primary = VarType(int64_t(0));
    a.painter_color_secondary = VarType(int64_t(16777215));
}

ZB_SCRIPT(painter_startup);

}  // namespace CppProject
