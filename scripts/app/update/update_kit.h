// What the update scripts share: scripts of other areas called by name, the
// log line, interface texts and the update toasts.
#pragma once

#include "runtime/core/var_type.h"

#include <initializer_list>

namespace CppProject::UpdateKit {

// A script of another area, called with no instance.
VarType Call(const char* name, std::initializer_list<VarType> args);
// One log line: the first value, ": " and the others joined by ", ".
void Log(std::initializer_list<VarType> values);
// The interface text of the id, with an optional value for its "%1".
VarType Text(const char* id);
VarType Text(const char* id, const VarType& value);
// A toast of the kind with the text; with a button text id, the button runs
// the script (value -4); `stay` keeps it until it is closed.
void Toast(int kind, const VarType& text, const char* button, const char* script, bool stay);
// The temporary folder, ending in "/".
QString TempFolder();

}  // namespace CppProject::UpdateKit
