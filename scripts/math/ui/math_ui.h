// The math scripts that read or change the program state: the gimbal rings'
// swapped state and hint box, the wind dial's busy test, the gizmo axis
// positions, the background tab's dial choice, the biome finder, and the
// sound and watermark settings.
#pragma once

#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// ---- Gimbal rotation control -------------------------------------------------
// Whether the edited keyframe may show the swapped ring layout: one timeline
// edited, no look-at or rotation target, at most one keyframe selected and
// that one (if any) at the play head.
bool rot_gimbal_can_swap();
// Run by the rotation gizmo each frame: decides the swapped state (kept as it
// is while a viewport control is dragged) and, while swapped, asks `view` to
// show the hint at the edited timeline's screen position. Returns the state.
bool rot_gimbal_swap_update(int64_t view);
// Run by each view before it draws the hint: clears the view's request and
// hit-tests the box drawn in the previous frame; a click there switches the
// rotation space and is used up. Returns 0.
int64_t rot_gimbal_hint_mouse(int64_t view);
// Draws the hint box when `view` requested it, kept 4 units inside the
// content area, and records the box. Returns 0.
int64_t rot_gimbal_hint_draw(int64_t view);

// ---- Wind dial and control positions -----------------------------------------
// The busy state or the keyboard focus names a wind dial interaction.
bool wind_dial_active();
// A point on gizmo axis `axis` (0 to 2) in world space: value (use_first) or
// value_alt along the axis, transformed by the matrix; mirrored through the
// centre while the axis points away from the camera and the gizmos face it.
VecType control_pos(const VarType& value, const VarType& valueAlt, int64_t axis, const MatrixType& matrix,
                    bool useFirst);
// Whether the background tab shows its sky time and angles as dials.
bool env_time_use_dials(const VarType& narrow);

// ---- Lookups and settings ------------------------------------------------------
// The newest biome of that name after following the legacy renames (at most
// five steps); -4 when none.
int64_t find_biome(const VarType& name);
// Plays the start-up sound for "startup", else the "done" sound, from the
// sound settings; the built-in file when no custom file is found. Returns 0.
int64_t setting_sound_play(const VarType& which);
// The file setting_sound_play plays for `which`: the custom file when it is
// found, else the built-in one; "" when that sound is off or its volume is 0.
StringType SettingSoundFile(const VarType& which);
// Makes the watermark texture again from the watermark setting; failures are
// logged and leave no texture. Returns 0.
int64_t setting_watermark_load();

}  // namespace CppProject
