// The layout cursor every tab, popup and panel lays its controls out with:
// a sizing call starts a row, the control draws at the cursor, tab_next
// moves below the row (or to the next column while columns are on).
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Starts a row of the height; while columns are on, narrows the cursor to
// the current column (equal widths, gaps of 8).
void tab_control(double height);
// Ends the row: undoes a header indent, moves to the next column, or moves
// the cursor below the row plus spacing x 8.
void tab_next(const VarType& spacing);
// Switches the column split on (a number above 0, or a text; count columns,
// 2 when missing) or off, finishing a partly filled row.
void tab_set_collumns(const VarType& on, const VarType& count);

}  // namespace CppProject
