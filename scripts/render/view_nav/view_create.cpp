// The viewport object's create event.
#include "scripts/render/view_nav/views.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_view_event_create;

// An ordinary view (quality 1, returning to 1) with no camera and no caption.
void view_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_view::TypeNumber)
        FatalError(QStringLiteral("view_event_create runs on a view"));
    auto& view = *static_cast<obj_view*>(scope.self);
    view.quality = 1;
    MemberSet(view, "quality_prev", VarType(int64_t(1)));
    MemberSet(view, "view_camera", VarType(int64_t(-4)));
    MemberSet(view, "window_caption", VarType(StringType()));
}

void ViewEventsBind() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("view_event_create"), zb_script_callable_view_event_create);
        return true;
    }();
    (void)bound;
}

ZB_SCRIPT(view_event_create);

}  // namespace CppProject
