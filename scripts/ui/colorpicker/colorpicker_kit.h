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
// Applies the text typed into one of the picker's fields: an RGB field reads
// all three (each cut to 255, a non-number as 0) and rewrites them; an HSV
// field sets its component and keeps its text; the hexadecimal field reads
// its code (padded with zeros on the right), or the default colour when
// empty.
void ColorPickerTyped(int64_t textbox);

}  // namespace CppProject
