// The render queue's per-step driver. It acts only on the editor screen, and
// only when the render-queue tab asked for a run or a run is in progress.
// The queue's state is made by its own start-up; until then neither can
// hold, and the driver has nothing to do. Running the queue is the video
// area's work, which this program does not have yet: a start request or a
// running queue is a fatal error naming the script.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

namespace {

// A queue flag of the app; false while the queue's state is not declared.
bool QueueFlag(app& a, const char* name) { return MemberDeclared(a, name) && MemberGet(a, name).ToBool(); }

}  // namespace

void render_queue_update() {
    app& a = AppFor("render_queue_update");
    if (!a.current_screen.ToQString().isEmpty()) return;
    if (QueueFlag(a, "render_queue_start_request") || QueueFlag(a, "render_queue_running"))
        FatalError(QStringLiteral("render_queue_update: running the render queue is not part of this program yet"));
}

ZB_SCRIPT(render_queue_update);

}  // namespace CppProject
