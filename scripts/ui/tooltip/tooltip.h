// The interface shows at most one tooltip; a hovered control asks for it in
// every frame with its text and box, and the tip record on the program state
// keeps where and what it shows.
#pragma once

#include "runtime/core/arr_type.h"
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

// Draws the tip of the current window: fades it in or out, slides it to its
// target, and draws box, arrow, key text and lines.
void tip_draw();
// The key combination of keybind number `index` becomes the key text of the
// next tip asked for.
void tip_set_keybind(int64_t index);

// The help popup: a floating help text beside the control that opened it,
// until Escape or a click outside it (from its third drawn frame).
void help_popup_open(const VarType& text, const VarType& x, const VarType& y);
void help_popup_close();
void help_popup_draw();
// [wrapped lines, box width, box height, line height] of a text in the
// small font, wrapped at 360 units.
ArrType help_popup_layout(const VarType& text);

// The window whose frame is drawn (the shell's window_get_current).
int64_t CurrentWindow();

// The short form of a tip text (what the built-in tip_short caches): the
// text up to its first line break; when that is longer than 110 characters,
// its first sentence ending between positions 20 and 109, else the text cut
// before its last space from position 41 to 107 (or at 107) plus "...".
StringType tip_short_scripted(const VarType& text);

}  // namespace CppProject
