// Textures: sprite ids of one frame with the origin (0, 0), owned by the
// caller.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// The image file as a texture when the file exists (a file that cannot be
// decoded gives a texture of width 0); otherwise a 16 x 16 texture of the
// missing-texture pattern, after which the render target is the window.
int64_t texture_create(const StringType& file);

}  // namespace CppProject
