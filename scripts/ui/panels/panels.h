// Docking panels, their tabs and the tabs' sections: the create events of
// panels and tabs, docking a tab and adding a section.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

void tab_event_create(ScriptScope scope);
void panel_event_create(ScriptScope scope);
// Inserts the tab into the panel's tab list at position (later tabs move
// up), counts it, makes the panel the tab's panel (and its home panel unless
// the panel belongs to a pop-out window) and selects it.
void panel_tab_list_add(const VarType& panel, int64_t position, const VarType& tab);
// With a tab as self: a new section appended to its sections; 0 when none
// could be made.
int64_t tab_add_category(ScriptScope scope, const VarType& title, const VarType& icon, const VarType& script,
                         bool expanded);
// Keeps the tab's sections as made as its default order, then puts the
// sections named in the saved order first, in that order.
void tab_category_order_init(const VarType& tab, const VarType& order);
// Fills the event slots of panels and tabs; start-up calls it before the
// first panel or tab is made.
void PanelEventsBind();

}  // namespace CppProject
