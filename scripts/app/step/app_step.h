// What the application step offers the controls: the mouse hit test.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// True when the mouse (interface units) lies in the box, left and top edges
// inside and right and lower edges outside, the busy state is empty or equal
// to `busy`, and no popup transition runs. False without a program state.
bool app_mouse_box(double x, double y, double width, double height, const VarType& busy);

// Whether the busy state names no interaction: the empty text, or the
// Undefined value it holds before start-up gives it one.
bool BusyStateIdle(const VarType& busyState);

}  // namespace CppProject
