// The sky time of the background, typed as a time of day.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// The rotation in degrees of a typed "[days:]hours:minutes" (or bare
// minutes): 0 at noon, 360 per day; more than two colons give 0, a part that
// is no number counts as 0.
double time_get_rotation(const VarType& value);

}  // namespace CppProject
