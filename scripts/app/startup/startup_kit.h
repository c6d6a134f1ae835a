// What the start-up scripts share: the app object and the log line.
#pragma once

#include "project/objects/app_instance.h"
#include "runtime/core/script.h"

#include <QString>
#include <initializer_list>

namespace CppProject::StartupKit {

inline app& App(const char* script) { return AppFor(script); }

// One log line through the log script's row.
inline void Log(std::initializer_list<VarType> values) { CallScriptNamed("log", values, "start-up"); }

}  // namespace CppProject::StartupKit
