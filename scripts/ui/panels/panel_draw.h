// The drawing scripts of the panels and the tab windows: one panel with its
// tab strip and content, the preview of a moving tab, and the scripts of the
// tab windows that the drawing reaches.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Draws one panel (docking or window panel) and turns presses on it into a
// resize, a tab click or a tab drag.
void panel_draw(const VarType& panel);
// Draws the content of content_tab into the content area: its own script,
// or its visible categories, then its scrollbar.
void panel_draw_content();
// The floating preview of the moving tab under the mouse.
void panel_move_draw();

// ---- Tab windows --------------------------------------------------------------
bool tab_window_detachable(const VarType& tab);
void tab_pop_out(const VarType& tab, double x, double y, double width, double height);
bool tab_window_move_out(const VarType& tab, double x, double y);
void tab_window_move_update(const VarType& panel);
int64_t tab_window_panel(int64_t window);
bool tab_window_panel_has(const VarType& panel, const VarType& tab);
int64_t tab_window_dock(const VarType& tab);

}  // namespace CppProject

namespace CppProject {

// The main window's panel area, once per frame; and the viewport area.
void panel_area_draw();
void view_area_draw();

// ---- Workspaces -----------------------------------------------------------------
void workspace_startup();
int64_t workspace_index(const VarType& name);
bool workspace_set(int64_t index);
void workspace_update();
void workspace_save_begin();
void workspace_save_end();
// A settings save that came during a tab move or panel resize, made again
// once the drag ends.
extern bool workspace_save_deferred;

}  // namespace CppProject
