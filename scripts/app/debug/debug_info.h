// The debug overlay drawn over every window's frame.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// Calls of the world renderer since its last render start (the renderer
// counts them) and the program's instance count, shown by the overlay.
extern int64_t render_world_calls;
extern int64_t instance_count;

// The overlay's text: one line at level 1, the full listing otherwise.
StringType DebugInfoText(const app& a);
// Draws the overlay (nothing at level 0) in its corner, dimmed under the
// mouse; the drawing area becomes the whole window.
void debug_info_draw();

}  // namespace CppProject
