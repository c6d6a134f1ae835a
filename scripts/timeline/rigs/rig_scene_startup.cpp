// The start-up state of rigs, of imported scenes in projects and of the
// scene import.
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void rig_startup() {
    app& a = AppFor("rig_startup");
    a.rig_update_busy = false;
    a.frame_editor_rig_driver = 0;
    a.rig_ik_solves = 0;
    a.rig_ik_native = true;
    a.rig_fast = true;
}

void scene_startup() {
    app& a = AppFor("scene_startup");
    a.scene_import_error = StringType();
    a.scene_import_notes = VarType(ArrType());
    a.scene_import_counts = VarType(ArrType());
    a.scene_update_count = 0;
}

void scene_import_startup() {
    app& a = AppFor("scene_import_startup");
    a.anim_apply_result = ArrType();
    a.anim_apply_count = 0;
    a.anim_apply_option = 0;
}

ZB_SCRIPT(rig_startup);
ZB_SCRIPT(scene_startup);
ZB_SCRIPT(scene_import_startup);

}  // namespace CppProject
