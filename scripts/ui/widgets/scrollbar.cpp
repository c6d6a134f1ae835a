// The scroll state object of a scrollable area: its create event; the
// event slots of the widget types.
#include "scripts/ui/widgets/widgets.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_scrollbar_event_create;
extern "C" const ScriptCallable zb_script_callable_sortlist_event_create;
extern "C" const ScriptCallable zb_script_callable_preview_event_create;

void scrollbar_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_scrollbar::TypeNumber)
        FatalError(QStringLiteral("scrollbar_event_create runs on a scrollbar"));
    auto& bar = *static_cast<obj_scrollbar*>(scope.self);
    bar.snap = 0;
    bar.value = VarType(int64_t(0));
    bar.value_goal = VarType(int64_t(0));
    bar.repeat_delay = 0;
    bar.shown = false;
    bar.at_end = false;
    bar.bar_enabled = true;
    bar.mouse_on = VarType(false);
    bar.clamp_after_zoom = false;
    bar.bar_ani = (new value_animation())->id;
}

void WidgetEventsBind() {
    static const bool bound = [] {
        ObjectEvents::Bind(QStringLiteral("scrollbar_event_create"), zb_script_callable_scrollbar_event_create);
        ObjectEvents::Bind(QStringLiteral("sortlist_event_create"), zb_script_callable_sortlist_event_create);
        ObjectEvents::Bind(QStringLiteral("preview_event_create"), zb_script_callable_preview_event_create);
        return true;
    }();
    (void)bound;
}

ZB_SCRIPT(scrollbar_event_create);

}  // namespace CppProject
