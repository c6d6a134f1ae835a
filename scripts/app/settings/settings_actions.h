// Settings actions: each applies a new value to one setting member of the
// program state at once, records no undo entry and returns nothing. A step
// action takes (value, add) and stores old x add + value; a set action takes
// the new value.
#pragma once

#include "runtime/core/var_args.h"
#include "scripts/app/settings/settings.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// The rotation space (0, 1 or 2) of the rotate gizmo, stored as a number.
void action_setting_rotate_space(const VarType& value);

}  // namespace CppProject
