// Lookups shared by the rotation scripts on the scene model.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

namespace CppProject::RotationDetail {

// The live history entry with that id, or null.
obj_history* HistoryOf(const VarType& id);
// The live timeline carrying that save id, or null.
obj_timeline* TimelineBySaveId(const VarType& saveId);
// Writes slot `slot` of a value array held in a member (nothing when the
// member holds no array).
void SetSlot(VarType& values, int64_t slot, const VarType& value);
// The script's fixed index in the asset table; "Script not found: " when the
// table has no such script.
int64_t ScriptIndex(const char* name);
// A flag as the scripts test it: a text, or a value greater than 0.
bool Truthy(const VarType& v);
// The app object; a fatal error naming the script when it does not exist.
app& App(const char* script);

}  // namespace CppProject::RotationDetail
