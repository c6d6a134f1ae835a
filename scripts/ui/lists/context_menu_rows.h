// The kit the context-menu builders share: one row as the menus make it
// (the text of its id, value, hint, icon, script by name, divider, right
// icon), the keybind hints, and the builders of the timeline levels.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_list_item;

struct ContextRow {
    VarType name;
    VarType value = VarType(int64_t(-4));
    VarType hint = VarType(StringType());
    int64_t icon = -4;
    const char* script = nullptr;  // by name; null for none
    bool divider = false;
    int64_t iconRight = -4;
};

// Adds the row to the list being built; returns it (list_item_last).
obj_list_item& AddContextRow(const ContextRow& row);
// The interface text of a text id.
VarType MenuText(const char* id);
// The current keys of the keybind at that index, as the menus show them.
VarType KeybindHint(int64_t index);
// The script index of a script by name (for rows and levels).
int64_t MenuScript(const char* name);

// The timeline levels: the keyframe area, the tree of timelines, the colour
// tags, and the graph handle, keyframe action, keyframe selection, marker
// and bake range levels.
void TimelineMenu();
void TimelineListMenu();
void ColorTagMenu();
void GraphHandlesMenu();
void KeyframeActionsMenu();
void KeyframeSelectMenu();
void MarkerMenu();
void BakeRangeMenu();

}  // namespace CppProject
