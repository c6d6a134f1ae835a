// The interface shows at most one tooltip; a hovered control asks for it in
// every frame with its text and box, and the tip record on the program state
// keeps where and what it shows.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// Asks for the tip of the control whose box is (x, y, width, height). With
// checkMouse the tip is asked for only while the mouse is over the box and
// the content area takes the mouse. The one-shot options tip_keep_full,
// tip_keybind and tip_wrap are honoured and reset; an empty text does
// nothing. Layout (short form, wrapping, size, placement) is computed only
// when the control or the text changed.
void tip_set(const VarType& text, double x, double y, double width, double height, bool checkMouse);

// The short form of a tip text (what the built-in tip_short caches): the
// text up to its first line break; when that is longer than 110 characters,
// its first sentence ending between positions 20 and 109, else the text cut
// before its last space from position 41 to 107 (or at 107) plus "...".
StringType tip_short_scripted(const VarType& text);

}  // namespace CppProject
