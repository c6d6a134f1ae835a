// Toasts: short notifications that stack up from the bottom of the main
// window, each with a kind (0 info, 1 positive, 2 warning, 3 negative), a
// text, optional action buttons and a lifetime that grows with the text.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Run on the app: an empty toast list, no pending action, no last toast.
void toasts_startup();
// The create and destroy events of obj_toast (the destroy event frees the
// list of action buttons).
void toast_event_create(ScriptScope scope);
void toast_event_destroy(ScriptScope scope);
// A new toast of that kind and text, added to the app's toast list and
// logged; it dismisses itself after max(2, 0.1 × length of the text)
// seconds. At most eight toasts are kept: a new one beyond them closes the
// oldest. Returns its id.
int64_t toast_new(const VarType& kind, const VarType& text);
// Adds a button (text id, script index, value) to the toast made last; when
// that toast has closed it does nothing.
void toast_add_action(const VarType& name, const VarType& script, const VarType& value);
// Removes the toast at once: out of the toast list, and destroyed. A toast
// with a close id above 0 adds it to the app's closed toasts and saves the
// settings. An id that names no toast does nothing.
void toast_close(const VarType& toast);

}  // namespace CppProject

namespace CppProject {

// Once per editor step: runs the script a toast button asked for (app as
// self, its argument unless -4), fades closing toasts and closes the faded
// ones, and eases the others into a stack 16 units apart above the lower
// edge, newest lowest.
void app_update_toasts();
// Draws one toast (its area, buttons and countdown) and sets its size for
// the next frame; a toast past its lifetime and not under the mouse is
// marked for removal.
void toast_draw(const VarType& toast);
// Draws the toasts newest first with their eased alpha; a popup's own busy
// state is lifted while they draw, so they stay clickable above it.
void window_draw_toasts();

}  // namespace CppProject
