// What the viewport's gizmos share: the camera of the frame being drawn, the
// drawing mode of the view, and the test whether a point lies behind a
// centre as seen from that camera.
#pragma once

#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// The eye position of the frame being rendered (what the shaders receive as
// the camera position).
extern VecType cam_from;
// How the view being drawn shows the scene: 1 ordinary drawing, 2 the
// high-quality render.
extern int64_t view_draw_mode;

// 1 when, along the line from the camera through the centre, the point lies
// farther from the camera than the centre by more than margin; else 0 (also
// when the centre is at the camera or the render distance is 0).
double control_test_point(const VarType& point, const VarType& centre, double margin);

// ---- The work camera ------------------------------------------------------------------
// A zoom kept within 1 .. the render distance (itself within 100 .. 1000000);
// not a number, or of magnitude 1e9 or more: the upper limit when positive,
// else 100.
double view_nav_zoom_clamp(const VarType& zoom);
// The camera position from the focus, the orbit angles and the zoom.
void camera_work_set_from();
// The orbit angles, zoom (and its goal) and look angles from the camera
// position and the focus.
void camera_work_set_angle();
// One frame of the axis-view animation; nothing while no snap runs.
double view_nav_update();

}  // namespace CppProject
