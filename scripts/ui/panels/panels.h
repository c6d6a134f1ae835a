// Docking panels, their tabs and the tabs' categories, the panel area, tab
// windows and workspaces: what the other areas call directly, and the pure
// layout rules the panel scripts draw with.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <array>
#include <cstdint>
#include <vector>

namespace CppProject {

// ---- Tabs and categories ------------------------------------------------------
void tab_event_create(ScriptScope scope);
// With a tab as self: a new category appended to its categories; its id.
int64_t tab_add_category(ScriptScope scope, const VarType& name, const VarType& icon, const VarType& script,
                         const VarType& show);
// Keeps the categories as added as the default order, allows reordering and
// applies the stored order (names).
void tab_category_order_init(const VarType& tab, const VarType& order);
ArrType tab_category_order_get(const VarType& tab);
// Rebuilds the categories from an array of names: named ones first in that
// order, each missing one right behind its predecessor of the default order.
// Nothing changes for a tab whose default order was never kept.
void tab_category_order_apply(const VarType& tab, const VarType& order);
// Copies the frame or timeline editor's order into its setting; saves.
void tab_category_order_store(const VarType& tab);
bool tab_category_visible(const VarType& category);
// Moves a category among the visible ones (|offset| >= 1e8: to the very top
// or bottom); false when it cannot move. apply false only asks.
bool tab_category_move(const VarType& tab, const VarType& category, double offset, bool apply);
void tab_show(const VarType& tab);
void tab_close(const VarType& tab);
StringType tab_get_title(const VarType& tab);

// ---- Panels ---------------------------------------------------------------------
void panel_event_create(ScriptScope scope);
// Inserts the tab at position (0 .. tab_count), makes the panel the tab's
// panel (and its docking panel unless the panel fills a window) and brings
// it to the front.
void panel_tab_list_add(const VarType& panel, int64_t position, const VarType& tab);
// Takes the tab out of the panel's list; a tab the list does not hold
// changes nothing.
void panel_tab_list_remove(const VarType& panel, const VarType& tab);
// Removes the tabs whose title is empty (the model editor's tab stays while
// the model editor is open).
void panel_tabs_tidy(const VarType& panel);
// Fills the event slots of panels and tabs; start-up calls it before the
// first panel or tab is made.
void PanelEventsBind();

// ---- Layout rules -----------------------------------------------------------------
// The six docking panels' sizes by location.
struct PanelSizes {
    double left = 0, left_secondary = 0, right = 0, right_secondary = 0, top = 0, bottom = 0;
};
// The size limits of the panel area: the inner left column gives way first,
// then the outer left one; the bottom row gives way to the top. No size goes
// below 0, so the viewport area never lies under a panel.
PanelSizes PanelSizeLimits(PanelSizes sizes, double areaWidth, double areaHeight);
// The new size of a panel being resized from startSize by the mouse offset
// (dx, dy); location as in panel_map. False for an unknown location.
bool PanelResizeSize(const char* location, double startSize, double dx, double dy, double& size);
// Widths of the tab strip's buttons from the natural widths (title + room
// for the buttons), the front index and the strip width.
std::vector<double> TabStripWidths(const std::vector<double>& natural, int64_t front, double width);

// Where a tab dropped over the viewport area goes: which locations are
// empty, the viewport rectangle and the mouse. Returns a location name.
struct DropZoneInput {
    bool emptyLeft, emptyLeftSecondary, emptyRight, emptyRightSecondary, emptyTop, emptyBottom;
    double vx, vy, vw, vh;
    double mx, my;
};
const char* TabDropZone(const DropZoneInput& in);

// ---- Tab windows -------------------------------------------------------------------
// A tab window's size from a requested one: at least 320 x 360.
void TabWindowMinimumSize(double& width, double& height);
// A stored window rectangle made safe to open: at least 320 x 360 and at
// least partly on the screen (screen rectangle given).
std::array<int64_t, 4> TabWindowRectSafe(std::array<double, 4> rect, std::array<double, 4> screen);

}  // namespace CppProject
