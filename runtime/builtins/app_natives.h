// Native versions of application scripts that run every step, for every
// drawn control or over every timeline: the keybind update, colour parsing,
// hold-keyframe and physics-timeline questions, the named micro-animations,
// the file-exists test and the clearing of references to removed objects.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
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

// Whether a timeline of the list (ids) is interactive, a spring, or gone.
bool phys_interactive_any(int64_t list);
// The visible timelines whose spring source collides with springs (element
// 26 of its physics settings), newest first; empty when no spring timeline
// collides at all.
ArrType phys_spring_collide_candidates();

// The interface's named micro-animations, made by start-up: the name map
// (a map asset, name -> micro_animation id), the animation set last (-4 when
// none), the prefix the drawing scripts put in front of every name, and the
// array microani_set publishes the current values in.
struct MicroAnimationState {
    int64_t nameMap = -1;
    int64_t current = -4;
    StringType prefix;
    VarType result;
};
extern MicroAnimationState microAnimations;

// Makes the animation of the name prefix + a + b current (made and set to
// c, d, e, f, h and i on first use; g is not used), marks it as used in this
// step and publishes its values in microAnimations.result.
void microani_set(const VarType& a, const VarType& b, const VarType& c, const VarType& d, const VarType& e,
                  const VarType& f, const VarType& g, const VarType& h, const VarType& i);
// prefix + a + b as text, remembered for a String a and a numeric b.
StringType microani_name(const VarType& a, const VarType& b);

// The file test of a path, remembered until the application's state changes
// (activated, deactivated, hidden, suspended) or either context value does.
double ui_file_exists_cached(const VarType& path, const VarType& context1, const VarType& context2);
// Counts changes of the application's state; the cache of
// ui_file_exists_cached starts afresh at the next call after one.
void FileStateChanged();

// The removed-id test of the removal batch that is closing: whether a value
// is a whole number n, 0 <= n < 10^15, that the batch reported removed. The
// batch's bracket (tl_remove_refs_end) owns the set and hands its test in.
using RemovedIdTest = bool (*)(const VarType& value);
// One sweep at the end of a removal batch: every reference to a removed id
// held by a template, bench settings, timeline or keyframe becomes -4
// (Integer, or -4.0 through a Real reference). Timelines whose targets,
// path, attractor, textures or rig references changed get update_matrix.
// The rig slots come from the script rig_obj_values.
void remove_refs_clear(RemovedIdTest removed);
// Clears element slot of the value array values when it holds a removed id
// and answers whether it did; an element outside the array is left alone.
bool remove_refs_clear_slot(VarType& values, int64_t slot, RemovedIdTest removed);

}  // namespace CppProject
