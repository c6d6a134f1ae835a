// Window placement written into the settings document being saved.
#pragma once

#include <cstdint>

namespace CppProject {

// Writes "rect" (x, y, width, height of the window's geometry, device pixels)
// and "maximized" into the JSON object being written, for the window with
// that id or, when no window has it, the main window. Without a window
// nothing is written.
void window_state_save(int64_t id);

}  // namespace CppProject
