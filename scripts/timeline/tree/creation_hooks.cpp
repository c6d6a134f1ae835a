// What a new timeline asks of the drawing layers, volumes, paths, physics
// and the shake modifier, in the form that holds while those subsystems have
// nothing to act on. Each part that needs the real subsystem stops with a
// fatal error naming itself.
#include "scripts/timeline/tree/tree.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// A new timeline has no layers yet; the drawing subsystem gives the first.
void drawing_tl_init(ScriptScope scope) { TimelineTree::Self(scope, "drawing_tl_init"); }

void volume_voxel_tl_init(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "volume_voxel_tl_init");
    t.voxel_size_x = VarType(int64_t(0));
    t.voxel_size_y = VarType(int64_t(0));
    t.voxel_size_z = VarType(int64_t(0));
}

// Frees the timeline's voxel data (none until the volume editor fills it) and
// resets its smoothing.
void volume_voxel_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "volume_voxel_free");
    if (t.voxel_buffer >= 0) buffer_delete(t.voxel_buffer);
    t.voxel_buffer = -4;
    t.voxel_smooth = true;
}

// A timeline without points has no path; building one from points is the
// path subsystem's.
void tl_update_path(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_path");
    if (ds_list_size(t.path_point_list) > 0)
        FatalError(QStringLiteral("tl_update_path: building a path from its points is not built yet"));
    t.path_table = ArrType();
}

// The physics settings start empty; the physics bake gives their defaults.
ArrType phys_settings_create() { return ArrType(); }

// No shake without the shake noise: the offsets are zero.
void tl_update_modifier(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_update_modifier");
    t.modifier_pos = VecType(0, 0, 0);
    t.modifier_rot = VecType(0, 0, 0);
    if (MemberDeclared(t, "modifier_shake_bend")) MemberSet(t, "modifier_shake_bend", VarType(VecType(0, 0, 0)));
}

ZB_SCRIPT(drawing_tl_init);
ZB_SCRIPT(volume_voxel_tl_init);
ZB_SCRIPT(tl_update_path);
ZB_SCRIPT(phys_settings_create);
ZB_SCRIPT(tl_update_modifier);
ZB_SCRIPT(volume_voxel_free);

}  // namespace CppProject
