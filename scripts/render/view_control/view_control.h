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

}  // namespace CppProject
