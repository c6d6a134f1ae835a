// The drawing mode's per-step check. Drawing mode belongs to a selected
// drawing timeline; without one the mode is off, no stroke or erase drag can
// be in progress and there is no attach waiting, so the step has only its
// key to watch: the drawing-mode keybind entering the mode for a selected
// drawing. Entering is the drawing layers' work, which this program does not
// have yet: a press that would enter is a fatal error naming the script.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"  // LiveInstances
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

namespace {

constexpr int64_t DrawingModeKeybind = 52;
constexpr int64_t DrawingTimelineType = 24;

bool KeybindPressed(int64_t index) {
    for (obj_keybind* k : LiveInstances<obj_keybind>())
        if (k->keybind_index == index) return k->pressed;
    return false;
}

}  // namespace

void drawing_mode_update() {
    app& a = AppFor("drawing_mode_update");
    const VarType& busy = a.interface_busy;
    const bool idle = busy.type == VarType::TUndefined || (busy.type == VarType::TString && busy.Str()->EqualCStr(""));
    const bool keysOpen = a.current_screen.EqualCStr("") && idle && !a.textbox_editing && a.popup == -4;
    if (!keysOpen || !KeybindPressed(DrawingModeKeybind)) return;
    const obj_timeline* tl = tl_edit == -4 ? nullptr : LiveInstance<obj_timeline>(VarType(tl_edit));
    if (tl && tl->type.IsNumeric() && tl->type.ToInt() == DrawingTimelineType)
        FatalError(QStringLiteral("drawing_mode_update: drawing mode is not part of this program yet"));
}

ZB_SCRIPT(drawing_mode_update);

}  // namespace CppProject
