// What the start-up scripts share: the app object and the log line.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/core/script.h"

#include <QString>
#include <initializer_list>

namespace CppProject::StartupKit {

// The app object; a fatal error naming the script when there is none.
inline app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

// One log line through the log script's row.
inline void Log(std::initializer_list<VarType> values) { CallScriptNamed("log", values, "start-up"); }

}  // namespace CppProject::StartupKit
