// The sortable list: an obj_sortlist with named columns whose kinds say what
// each cell shows, the items in the order they were added, and the shown
// order rebuilt by sorting, searching and filtering.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

namespace CppProject {

class obj_sortlist;

// The create event (on the new list): empty lists, no columns, unsorted, a
// search text box and a scrollbar.
void sortlist_event_create(ScriptScope scope);
void sortlist_column_add(const VarType& list, const VarType& name, double pos);
// Appends (or, with index >= 0, inserts) to the items and the shown order;
// the shown order is not rebuilt.
void sortlist_add(const VarType& list, const VarType& value, int64_t index);
// Removes the item; returns the item now at its place (or the new last), or
// -4 when it was not there or the list became empty.
VarType sortlist_remove(const VarType& list, const VarType& value);
void sortlist_clear(const VarType& list);
// The cell of `value` in column number `column`; Undefined outside the
// columns or for a column kind the list does not know.
VarType sortlist_column_get(const VarType& list, const VarType& value, int64_t column);
// Rebuilds the shown order: sorted by the sort column's lower-case cell
// text (UTF-16 order, equal keys in item order both ways), searched, put in
// relevance order, filtered by type.
void sortlist_update(const VarType& list);

// A click on header `column`: the same column goes from ascending to
// descending to unsorted, another column is sorted keeping the direction;
// then the shown order is rebuilt.
void sortlist_header_clicked(obj_sortlist& list, int64_t column);

// sortlist_draw(list, x, y, w, h, value, [filters], [title]): the search row,
// the header, the rows and the scrollbar; runs the click script. Returns 0.
double sortlist_draw(const VarArgs& args);
// The filter menu's content for the list in settings_menu_value: a check box
// per type of the library or resource list. Returns 0.
double sortlist_filters_draw();
// One header button; true in the frame it is clicked.
bool sortlist_draw_button(const VarType& name, double x, double y, double w, double h, int64_t icon, bool first,
                          bool last, bool headerHover);

}  // namespace CppProject
