// What removing a timeline asks of the skin, drawing and mesh-modifier
// layers, in the form that holds while those layers have made nothing for
// the timeline: their buffers are freed when they exist; anything more that
// a layer made stops with a fatal error naming the script.
#include "scripts/timeline/tree/tree.h"

#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"

namespace CppProject {

namespace {

void FreeBuffer(int64_t& buffer) {
    if (buffer >= 0) vertex_delete_buffer(buffer);
    buffer = -4;
}

}  // namespace

void tl_skin_remove(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_skin_remove");
    FreeBuffer(t.skin_vbuffer);
}

void tl_mesh_mod_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "tl_mesh_mod_free");
    FreeBuffer(t.mesh_mod_vbuffer);
}

void drawing_tl_free(ScriptScope scope) {
    obj_timeline& t = TimelineTree::Self(scope, "drawing_tl_free");
    if (t.drawing_layers.length > 0 || t.drawing_strokes.length > 0)
        FatalError(QStringLiteral("drawing_tl_free: freeing drawing layers is not built yet"));
}

ZB_SCRIPT(tl_skin_remove);
ZB_SCRIPT(tl_mesh_mod_free);
ZB_SCRIPT(drawing_tl_free);

}  // namespace CppProject
