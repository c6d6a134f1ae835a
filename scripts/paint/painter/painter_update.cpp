// The texture painter's per-step upkeep: sweeping undo records, committing a
// layer-opacity drag, checking the open document and pushing painted pixels
// into the scene's texture. All of it works on an open canvas; with none open
// (the start-up state) there are no records, drags or pixels, and the step
// has nothing to do. The canvas itself is the painter's work, which this
// program does not have yet: meeting one open is a fatal error.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void painter_update() {
    app& a = AppFor("painter_update");
    const VarType& canvas = a.painter_canvas_id;
    const bool open = canvas.IsNumeric() && canvas.ToInt() != -4 && canvas.ToInt() != 0;
    if (open) FatalError(QStringLiteral("painter_update: the texture painter is not part of this program yet"));
}

ZB_SCRIPT(painter_update);

}  // namespace CppProject
