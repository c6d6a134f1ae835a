// The instance and script built-ins scripts ask by id: whether instances of
// a type or with an id exist, how many a type has, and whether a script id
// names a script. Calling a script by id and its name are runtime-core
// built-ins (script_calls.h).
#pragma once

#include "runtime/core/script_calls.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// An object type number (0 to 9999) with an instance list: whether the type
// has a live instance. Anything else: whether an instance has that id. The
// value is taken as an integer (Real truncated).
bool instance_exists(const VarType& typeOrId);
// The type's live instance count; 0 when it never had an instance list.
int64_t instance_number(const VarType& type);
bool script_exists(int64_t script);

}  // namespace CppProject
