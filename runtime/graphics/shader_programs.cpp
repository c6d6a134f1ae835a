// The built-in programs of the runtime, in the shader dialect; their texts
// live in programs/ and are compiled into the library.
#include "runtime/graphics/shader.h"

#include <QStringList>

namespace CppProject {

namespace {
struct BuiltInProgram {
    const char* name;
    const char* vertex;
    const char* fragment;
};

const BuiltInProgram builtInPrograms[] = {
    {"primitive",
#include "runtime/graphics/programs/primitive.vsh.inc"
     ,
#include "runtime/graphics/programs/primitive.fsh.inc"
    },
    {"interface_scale",
#include "runtime/graphics/programs/interface_scale.vsh.inc"
     ,
#include "runtime/graphics/programs/interface_scale.fsh.inc"
    },
};
}  // namespace

QString BuiltInProgramSource(const QString& name, int stage) {
    for (const BuiltInProgram& p : builtInPrograms)
        if (name == QLatin1String(p.name)) return QString::fromUtf8(stage == 0 ? p.vertex : p.fragment);
    return QString();
}

QStringList BuiltInProgramNames() {
    QStringList names;
    for (const BuiltInProgram& p : builtInPrograms) names << QString::fromLatin1(p.name);
    return names;
}

}  // namespace CppProject
