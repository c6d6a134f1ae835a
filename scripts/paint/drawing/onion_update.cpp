// The onion skin's per-step upkeep. Ghosts are shown only while onion skins
// are on for a selected timeline that is neither playing nor recording, with
// no other evaluation, bake or model editor running, on the editor screen.
// Otherwise the step clears the ghosts it built; this program builds none yet
// (building them is the drawing layers' work), so there is nothing to clear,
// and a step that would build ghosts is a fatal error naming the script.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

void onion_update() {
    app& a = AppFor("onion_update");
    const bool shown = a.timeline_onion_skin > 0 && tl_edit != -4 && LiveInstance<obj_timeline>(VarType(tl_edit)) &&
                       !(a.timeline_playing > 0) && !(a.timeline_record_keyframes > 0) && !a.frame_probe &&
                       !a.phys_bake_running && !a.model_edit_mode && a.current_screen.EqualCStr("");
    if (shown) FatalError(QStringLiteral("onion_update: onion skins are not part of this program yet"));
}

ZB_SCRIPT(onion_update);

}  // namespace CppProject
