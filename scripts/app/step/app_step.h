// What the application step offers the controls: the mouse hit test and the
// clearing of a taken click.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// True when the mouse (interface units) lies in the box, left and top edges
// inside and right and lower edges outside, the busy state is empty or equal
// to `busy`, and no popup transition runs. False without a program state.
bool app_mouse_box(double x, double y, double width, double height, const VarType& busy);

// Clears the mouse button states of this frame (the app's and the built-in
// ones of buttons 1 to 3) so that no control drawn later sees the click.
void app_mouse_clear();

// Whether the busy state names no interaction: the empty text, or the
// Undefined value it holds before start-up gives it one.
bool BusyStateIdle(const VarType& busyState);

}  // namespace CppProject
