// Releasing the meshes a timeline owns beside its model shapes: the joint
// meshes, the own cube and surface-bend meshes, and the imported scene link.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

namespace {

constexpr int64_t None = -4;

void BufferFree(VarType& buffer, VarType& key) {
    if (buffer.IsNumeric() && buffer.ToInt() >= 0) vertex_delete_buffer(buffer.ToInt());
    buffer = VarType(int64_t(None));
    key = VarType(int64_t(None));
}

}  // namespace

void tl_joint_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_joint_free");
    if (t.joint_vbuffer != None) {
        app& a = TimelineTree::App("tl_joint_free");
        if (DsFindMap(VarType(t.joint_vbuffer))) {
            for (VarType key = ds_map_find_first(t.joint_vbuffer); key.type != VarType::TUndefined;
                 key = ds_map_find_next(t.joint_vbuffer, key)) {
                const VarType buffer = ds_map_find_value(t.joint_vbuffer, key);
                if (buffer.IsNumeric() && buffer.ToInt() >= 0) vertex_delete_buffer(buffer.ToInt());
                --a.joint_vbuffer_count;
            }
            ds_map_destroy(t.joint_vbuffer);
        }
        t.joint_vbuffer = None;
    }
    t.joint_cache_key = VarType(int64_t(None));
}

void tl_shape_cube_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_shape_cube_free");
    BufferFree(t.cube_vbuffer, t.cube_vbuffer_key);
}

void tl_shape_surface_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_shape_surface_free");
    BufferFree(t.surface_vbuffer, t.surface_vbuffer_key);
}

// A timeline bound to an imported scene object must release it through the
// scene import, which is not part of this program yet.
void tl_scene_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_scene_free");
    if (t.scene_node < 0) return;
    FatalError(QStringLiteral("tl_scene_free: releasing an imported scene object is not built yet"));
}

ZB_SCRIPT(tl_joint_free);
ZB_SCRIPT(tl_shape_cube_free);
ZB_SCRIPT(tl_shape_surface_free);
ZB_SCRIPT(tl_scene_free);

}  // namespace CppProject
