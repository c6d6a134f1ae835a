// Rotation scripts on the scene model: the project's quaternion-rotation
// state and offer, the Euler filter pass over a timeline's rotation keys, the
// filter after a rotation value edit, and the rotation history with which
// undo and redo restore keys those passes changed.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// ---- Quaternion rotation of the open project (run on the app) --------------
// A new project blends rotations as quaternions; the gimbal control's state
// gets its starts.
void rot_quat_startup();
// After a conversion: every timeline re-evaluates its values, then the
// world matrices and the edited-timeline state are brought up to date.
void rot_quat_refresh(ScriptScope scope);
// True when some timeline with rotation values blends them per Euler
// component and has more than one keyframe.
bool rot_quat_any_euler();
// Once per project, offers (as a toast with a convert button) to switch a
// project whose timelines still blend per component to quaternion blending.
int64_t rot_quat_offer();

// ---- Euler filtering ----------------------------------------------------------
// Makes every rotation key of the timeline continuous with the (filtered) key
// before it; returns the number of keys out of line. Only with apply are keys
// changed, each recorded in the history entry (−4: none).
int64_t rot_filter_tl(const VarType& timeline, bool selectedOnly, const VarType& history, bool apply);
// After a rotation value edit: moves the edited angles of the edited keys
// next to the previous rotation key's and writes the result into the value
// edit's history entry, so redo repeats it.
int64_t rot_quat_value_set_filter();

// ---- Rotation history -----------------------------------------------------------
void rot_hist_init(const VarType& history);
// Records a key's rotation and KEY_CHANNELS before (before true) or after a
// change; the record is complete after the second call.
int64_t rot_hist_key(const VarType& history, const VarType& timeline, const VarType& keyframe, bool before);
// Re-applies (redo > 0) or undoes the recorded changes.
void rot_hist_restore(const VarType& history, const VarType& redo);

}  // namespace CppProject
