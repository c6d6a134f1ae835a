// Calls of scripts chosen at run time: by id or index (script_execute) and
// the name of a script (script_get_name).
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// Runs the Script whose id (or, below 10000, index) is args[0] with the rest
// of the list, self = the scope's self (-4 when the scope has none) and
// other = the scope's other; Undefined, calling nothing, when args[0] names
// no Script. The scope is the caller's, copied as for a nested call.
VarType script_execute(ScriptScope scope, VarArgs args);

// The name registered for the Script with this id or index; "" when there
// is no such Script or its index has no name.
StringType script_get_name(const VarType& id);

}  // namespace CppProject
