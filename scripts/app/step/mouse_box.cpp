// The rectangle hit test every control makes against the step's mouse state.
#include "generated/project/objects/object_types.h"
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

ZB_SCRIPT(app_mouse_box, "");

}  // namespace CppProject
