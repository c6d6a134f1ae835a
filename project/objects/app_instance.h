// The program state object for scripts that run with it as their instance.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"

#include <QString>

namespace CppProject {

// The app object; a fatal error naming the script when there is none yet.
inline app& AppFor(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

}  // namespace CppProject
