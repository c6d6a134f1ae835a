// The keybind field: one row of the keyboard settings with the keybind's
// caption, the name of its key combination and, while hovered or recording,
// buttons that clear it or record a new one. Recording ends at the next key
// that is not a modifier, or at a click.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Draws the row of keybind slot `index` at the layout cursor; (x, y) are
// the cursor's position, for culling and hit tests. Always 0.
double draw_keybind(int64_t index, double x, double y);

}  // namespace CppProject
