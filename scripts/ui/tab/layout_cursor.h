// The layout cursor every tab, popup and panel lays its controls out with:
// a sizing call starts a row, the control draws at the cursor, tab_next
// moves below the row (or to the next column while columns are on).
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// The open state of every collapsible section by name (a Map asset made at
// start-up, saved with the settings); -1 before.
extern int64_t collapse_map;
// How far the section being laid out is open, 0 to 1: its header sets it,
// the section's body reads it, the body's end puts it back to 1.
extern VarType collapse_amount;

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
