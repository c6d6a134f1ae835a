// The removal bracket: timelines removed between the outermost
// tl_remove_refs_begin and its tl_remove_refs_end are collected, and the end
// clears every reference to them in one sweep over the project.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Opens a bracket (brackets nest).
void tl_remove_refs_begin();
// Reports a removed object id (truncated to an integer).
void tl_remove_refs_add(const VarType& id);
// Closes a bracket. Closing the outermost one (or closing with no bracket
// open) sweeps once when ids were reported and forgets them.
void tl_remove_refs_end();
// Whether a value holds a reported id: a number (of any number kind) that
// is whole, 0 <= n < 10^15, and in the set.
bool tl_remove_refs_holds(const VarType& value);

}  // namespace CppProject
