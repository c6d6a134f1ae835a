// Colour helpers of the renderer's scripts. A colour is the integer
// red | green << 8 | blue << 16; a negative colour reads as white.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// Per channel trunc(a / 255 * b / 255 * 255): white leaves the other colour
// unchanged.
int64_t color_multiply(int64_t a, int64_t b);
// Per channel min(255, a + b).
int64_t color_add(int64_t a, int64_t b);
// Six upper-case hexadecimal digits: red, green, blue; no prefix.
StringType color_to_hex(int64_t color);

}  // namespace CppProject
