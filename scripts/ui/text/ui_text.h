// Interface text helpers: inserting line breaks at a width of the current
// font, and splitting a text into its lines.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// The text with line breaks inserted so that no line is wider than width in
// the current font, breaking after " " or "-" where the line has one. A
// character that alone reaches the width stays on its line (so the wrap
// always ends). The value comes back unchanged when no break was needed.
VarType string_wrap(const VarType& text, double width);
// The lines of the text, LAST LINE FIRST: element 0 is the bottom line. ""
// gives one empty element; a trailing line break gives an empty element 0.
ArrType string_line_array(const VarType& text);

}  // namespace CppProject
