// The menus that lie above the panels: the drop-down menus (obj_menu, one
// per open drop-down), the view-settings menu, the biome and swatch menus and
// the transition picker.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// ---- Drop-down menus ----------------------------------------------------------
// Create and destroy events of obj_menu: the menu enters and leaves the
// app's list of open menus (and its count); the destroy event takes the
// menu's list and scrollbars with it.
void menu_event_create(ScriptScope scope);
void menu_event_destroy(ScriptScope scope);
// Draws and runs every open menu of the current window, oldest first; only
// the last reacts to the mouse. A chosen row queues its script (or the
// menu's) with its value; a menu whose roll-up ended is destroyed.
void menu_draw(ScriptScope scope);
// What a drop-down control does when it opens its menu: the menu of that
// name (reused when open, else made), the busy state saved and set to
// "menu", the control's geometry, the side with room for eight rows (above
// when fewer than eight control heights fit below), the list built by type
// (0, 1 by name; 2 timelines; 3 biomes; 4, 5 none), the current row focused
// and the rows that fit on that side. Returns the menu's id.
int64_t MenuOpen(const VarType& name, int64_t type, const VarType& script, const VarType& value, double x, double y,
                 double width, double height);
// Scrolls the menu (self) so that the row holding menu_value stands in the
// middle of the visible rows where the list allows.
void menu_focus_selected(ScriptScope scope);
// The expand request of a row button: menu_extend of the menu being drawn.
void menu_item_set_extend(const VarType& value);
// Whether every row's value is -4 or the id of an existing instance.
bool menu_list_valid(const VarType& list);

// ---- View-settings menu -------------------------------------------------------
// Opens the menu of that name for the button at (x, y): saves the busy state
// (the first menu's, when one is open already), builds its list by name and
// sizes the box to it. Callers then set the content script and options.
void menu_settings_set(const VarType& x, const VarType& y, const VarType& name, double buttonHeight);
// The same, showing a content script at a given size without the slide.
void menu_settings_set_quick(const VarType& x, const VarType& y, const VarType& name, double buttonHeight,
                             int64_t script, double width, double height);
// Chooses the side for a box of that height: below, above or clamped.
void menu_settings_place(double height);
// Animates, places, draws and runs the open menu of the current window and
// closes it on a qualifying click. Returns 0.
double menu_settings_draw(ScriptScope scope);

// ---- Biome and swatch menus ----------------------------------------------------
// The biome drop-down's list for the menu: groups with expand buttons and
// their variants under expanded groups, or every selectable biome flat while
// searching (menu_flat).
int64_t menu_biome_init(const VarType& menu);
// The swatches level of a colour field's context menu, drawn at the layout
// cursor; true in the frame a colour is picked (the menu has then closed).
bool menu_swatches_draw();

// ---- View-settings panels -------------------------------------------------------
void menu_grid_settings();
void menu_overlay_settings();
void menu_quality_settings();
void menu_scaling_settings();
void menu_snap_settings();

// ---- Transition picker ---------------------------------------------------------
// The grid of transitions at (x, y), `width` wide: all groups, or one ease
// family. A click applies it and closes the host menu; true then, else -4.
VarType menu_transitions(double x, double y, double width, double height);
VarType menu_transition_easein(double x, double y, double width, double height);
VarType menu_transition_easeout(double x, double y, double width, double height);
VarType menu_transition_easeinout(double x, double y, double width, double height);

}  // namespace CppProject
