// Lists of choosable rows (obj_list) and their rows (obj_list_item).
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// A new empty list (no rows, width 0, names shown as they are, ticks shown).
int64_t list_new();
// The same, made the list that list_item_add fills (list_edit).
void list_init_start();
// list_item_add(name, value, [caption ""], [thumbnail -4], [icon_left -4],
// [icon_right -4], [script -4], [divider false], [interactive true]): a new
// row, appended to list_edit when a list is being built (else free-standing,
// with list -4); it becomes list_item_last. Returns its id.
int64_t list_item_add(const VarArgs& args);
// menu_add_item(value, name, [tex -4], [icon -4], [script -4]): the row
// list_item_add makes of the name without line breaks, the value, no hint,
// the texture, the icon and the script.
void menu_add_item(const VarType& value, const VarType& name, const VarType& tex, const VarType& icon,
                   const VarType& script);
// list_item_add_action(item, name, script, active, value, icon, side, [tip =
// name], [sprite -4]): seven entries appended to the row's right ("right")
// or left action list, made on demand.
void list_item_add_action(const VarArgs& args);
// Closes the list being built: rows whose name holds the app's priority
// text move to the front, rows whose name lacks the filter text are
// destroyed, the width is measured and the first row loses its divider.
// Returns the list; list_edit becomes -4.
int64_t list_init_end();
// Measures the width the rows need (name side with the regular font, hint
// side with the small one) and whether some row is checked.
void list_update_width(const VarType& list);
// Keeps the first row of each value among the rows without a script that
// are no command (-10 to -15); destroys the others.
void list_value_filter(const VarType& list);
// Destroys the list; its destroy event destroys its rows.
void list_destroy(const VarType& list);
void list_event_destroy(ScriptScope scope);
void list_item_event_destroy(ScriptScope scope);
// Runs the action chosen in the last draw (with its value unless undefined)
// in the caller's scope, then clears the choice.
void app_update_lists(ScriptScope scope);

}  // namespace CppProject
