// Helpers the settings area's script files share.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"

#include <initializer_list>

namespace CppProject {

// The program state object; a fatal error naming the script without one.
app& SettingsApp(const char* script);
class Script;
// The script asset of that name, or null when the asset table has none.
Script* ScriptByName(const char* name);
// Calls a script of another subsystem on the program state object when its
// function is built and returns true; false (and nothing is called) while
// that subsystem is not built, so start-up and saving go on without it.
bool CallWhenBuilt(const char* name, std::initializer_list<VarType> args, VarType* result = nullptr);
// Calls a script by name on the program state object; a script that is not
// built stops the program with "Script not implemented: " and its name.
VarType CallOnApp(const char* name, std::initializer_list<VarType> args, const char* caller);
// The interface text of an id.
VarType SettingsText(const char* id);
// The program's data folder ("Data/" in the program folder), ending in "/".
QString DataFolder();

}  // namespace CppProject
