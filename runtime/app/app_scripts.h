// Calls of the app object's event scripts (and other scripts the shell runs
// by name), with the app object as self and no other instance.
#pragma once

#include "runtime/core/var_type.h"

#include <QString>
#include <initializer_list>

namespace CppProject {

class Script;

// The Script asset of that name, or null when the asset table has none.
Script* ScriptNamed(const char* name);
// Runs it with the app object as self (-4 when there is none) and other -4.
// A script whose function is not built raises "Script not implemented: ".
// A name the table lacks raises "Script not found: " + name.
VarType CallAppScript(const char* name, std::initializer_list<VarType> args = {});

}  // namespace CppProject
