// Viewports: the view object's create event.
#pragma once

#include "runtime/core/script_scope.h"

namespace CppProject {

void view_event_create(ScriptScope scope);
// Fills the view type's event slot; start-up calls it before the first view.
void ViewEventsBind();

}  // namespace CppProject
