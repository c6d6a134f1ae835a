// What the picker's state and its panel share.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

class obj_colorpicker;

// The program's picker; a fatal error naming the script before start-up.
obj_colorpicker& ColorPicker(const char* script);
// The colour's six-digit upper-case RRGGBB text.
StringType ColorHex(int64_t colour);

}  // namespace CppProject
