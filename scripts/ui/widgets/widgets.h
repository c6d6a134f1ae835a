// Interface widgets: the scroll state of a scrollable area.
#pragma once

#include "runtime/core/script_scope.h"

namespace CppProject {

// The create event of obj_scrollbar: no offset, no wheel step, hidden, the
// bar enabled, and its own animation of the bar's highlight.
void scrollbar_event_create(ScriptScope scope);
// Fills the event slots of the widget types; start-up calls it before the
// first widget is made.
void WidgetEventsBind();

}  // namespace CppProject
