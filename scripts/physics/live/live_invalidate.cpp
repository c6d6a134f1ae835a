// Marking the live physics simulation out of date after an edit.
#include "project/objects/app_instance.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// The onion skins cache drawn frames; they are dropped with the simulation.
// While a bake holds the live simulation its result stays; otherwise it is
// marked stale with the time of the change, and a running live job stops so
// that it starts again from the edited keyframes.
void phys_live_invalidate() {
    app& a = AppFor("phys_live_invalidate");
    if (ScriptNamed("onion_invalidate", "phys_live_invalidate").callable.IsBound())
        CallScriptNamed("onion_invalidate", {}, "phys_live_invalidate");
    if (a.phys_bake_running) return;
    a.phys_live_ready = false;
    a.phys_live_changed = double(current_time());
    if (a.phys_job_active && a.phys_job_live) CallScriptNamed("phys_live_job_abort", {}, "phys_live_invalidate");
}

ZB_SCRIPT(phys_live_invalidate);

}  // namespace CppProject
