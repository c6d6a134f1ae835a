// The small kit the panel, tab, window and workspace scripts share: strict
// instance lookups, the docking panels by location, and calls by name.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <initializer_list>

namespace CppProject::PanelKit {

constexpr int64_t None = -4;

// The panel or tab with that id; any other id is the fatal error naming the
// script (the instance lookups of these scripts are strict).
obj_panel& Panel(const VarType& id, const char* script);
obj_tab& Tab(const VarType& id, const char* script);
// The docking panel of a location name ("left" ... "bottom") through
// panel_map; a missing location is the fatal error naming the script.
obj_panel& PanelAt(const char* location, const char* script);
// The id panel_map holds for the location; None when it holds none.
int64_t PanelIdAt(const char* location);
// Whether the id names a live panel that fills a window of its own.
bool IsWindowPanel(const VarType& id);
// Whether two ids name the same instance (numbers compare by value).
bool SameId(const VarType& a, int64_t id);
// Calls a script of the asset table by name with the app as self.
VarType Call(const char* name, std::initializer_list<VarType> args, const char* caller);
// Whether the program's list of windows holds the window id (window_exists).
bool WindowExists(int64_t window);
// The ceiling that treats a value within 0.00001 above a whole number as it.
double CeilNear(double v);

}  // namespace CppProject::PanelKit
