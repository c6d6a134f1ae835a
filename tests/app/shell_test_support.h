// What the in-process shell tests share: one application with the graphics
// context and the asset table, made on first use and kept to the end.
#pragma once

#include "runtime/core/script.h"

namespace CppProject::Testing {

// True when the application, the GL context and the asset table exist.
bool ShellGui();
// Rebinds a script row of the asset table (tests stand in for scripts not
// built yet); gives the function it replaced.
ScriptCallable::Function BindScript(const char* name, ScriptCallable::Function f);

}  // namespace CppProject::Testing
