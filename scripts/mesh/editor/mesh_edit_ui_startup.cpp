// The start-up state of the mesh editor's interface: nothing open, no
// operation running, snapping and mirroring off.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void mesh_edit_ui_startup() {
    app& a = AppFor("mesh_edit_ui_startup");
    a.mesh_edit_open = false;
    a.mesh_edit_mesh = 0;
    a.mesh_edit_owner = VarType(int64_t(-4));
    a.mesh_edit_row = -1;
    a.mesh_edit_xmirror = VarType(false);
    a.mesh_edit_modal = StringType();
    a.mesh_edit_modal_base = StringType();
    a.mesh_edit_modal_typed = StringType();
    a.mesh_edit_knife_path = ArrType();
    a.mesh_edit_knife_preview = ArrType();
    a.mesh_edit_knife_through = 0;
    a.mesh_edit_bisect_flag = false;
}

ZB_SCRIPT(mesh_edit_ui_startup);

}  // namespace CppProject
