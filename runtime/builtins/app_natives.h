// Native versions of application scripts that run every step or for every
// drawn control: the keybind update, colour parsing, hold-keyframe questions
// and the file-exists test, each with its process-wide cache.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_keybind;

// Updates pressed, active and released of every keybind from the key table,
// once per step. While a free-modifier keybind is pressed and the interface
// is busy with the camera, no other keybind is pressed or active.
void app_update_keybinds();
// One check of a keybind: mode 0 held (and stores the modifier matches),
// 1 pressed, 2 released (using the stored matches).
bool keybind_check_native(obj_keybind& keybind, int64_t mode, bool ctrl, bool shift, bool alt);

// The colour of a hexadecimal text, parsed by the script version once per
// text; other values go to the script version uncached.
VarType hex_to_color(const VarType& text);

// Whether a keyframe of the list (a list of obj_keyframe ids) holds a target.
bool hold_keyframes_any_target(int64_t list);
// The same answer, remembered per list with its size and the caller's stamp.
bool hold_keyframes_any_target_kept(int64_t list, const VarType& stamp);

// The file test of a path, remembered until the application's state changes
// (activated, deactivated, hidden, suspended) or either context value does.
double ui_file_exists_cached(const VarType& path, const VarType& context1, const VarType& context2);
// Counts changes of the application's state; the cache of
// ui_file_exists_cached starts afresh at the next call after one.
void FileStateChanged();

}  // namespace CppProject
