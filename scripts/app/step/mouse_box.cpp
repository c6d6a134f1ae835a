// The rectangle hit test every control makes against the step's mouse state,
// and the clearing of a frame's clicks once a control has taken one.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/input_state.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"

namespace CppProject {

bool BusyStateIdle(const VarType& busyState) {
    return busyState.type == VarType::TUndefined ||
           (busyState.type == VarType::TString && busyState.ToStr().ToQString().isEmpty());
}

bool app_mouse_box(double x, double y, double width, double height, const VarType& busy) {
    const app* a = AppInstance;
    if (!a) return false;
    const double mx = a->mouse_x.ToReal(), my = a->mouse_y.ToReal();
    if (!(x <= mx && mx < x + width && y <= my && my < y + height)) return false;
    if (!BusyStateIdle(a->interface_busy) && !(a->interface_busy == busy)) return false;
    return a->popup_transition.ToQString().isEmpty();
}

void app_mouse_clear() {
    if (app* a = AppInstance) {
        a->mouse_left = false;
        a->mouse_left_pressed = 0;
        a->mouse_left_released = false;
        a->mouse_left_double_pressed = false;
        a->mouse_right = false;
        a->mouse_right_pressed = false;
        a->mouse_right_released = false;
        a->mouse_middle = false;
        a->mouse_middle_pressed = false;
    }
    for (int64_t button = 1; button <= 3; ++button) mouse_clear(button);
}

ZB_SCRIPT(app_mouse_box, "");
ZB_SCRIPT(app_mouse_clear);

}  // namespace CppProject
