// The built-in programs of the runtime, in the shader dialect; their texts
// live in programs/ and are compiled into the library. A program names the
// shared routines it uses with lines #include "name" (programs/shared/), each
// written once and expanded once per stage.
#include "runtime/graphics/shader.h"

#include <QRegularExpression>
#include <QSet>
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
#include "runtime/graphics/scene_program_table.inc"
};

struct SharedRoutine {
    const char* name;
    const char* text;
};

const SharedRoutine sharedRoutines[] = {
#include "runtime/graphics/programs/shared/shared_routines.inc"
};

const char* SharedRoutineText(const QString& name) {
    for (const SharedRoutine& r : sharedRoutines)
        if (name == QLatin1String(r.name)) return r.text;
    return nullptr;
}

// Replaces each #include line by its routine's text (itself expanded), the
// first time that routine is named in this stage; later lines naming it are
// dropped. A name with no routine stays as written, so the compiler refuses
// the stage and says which line.
QString ExpandIncludes(const QString& text, QSet<QString>& seen, int depth) {
    static const QRegularExpression includeLine(QStringLiteral("^[ \\t]*#include \"([^\"]+)\"[ \\t]*$"),
                                                QRegularExpression::MultilineOption);
    QString out;
    int last = 0;
    for (auto it = includeLine.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(1);
        const char* routine = SharedRoutineText(name);
        if (!routine || depth > 8) {
            out += m.captured(0);
            continue;
        }
        if (seen.contains(name)) continue;
        seen.insert(name);
        out += ExpandIncludes(QString::fromUtf8(routine), seen, depth + 1);
    }
    out += text.mid(last);
    return out;
}
}  // namespace

QString ExpandProgramIncludes(const QString& text) {
    QSet<QString> seen;
    return ExpandIncludes(text, seen, 0);
}

QString BuiltInProgramSource(const QString& name, int stage) {
    for (const BuiltInProgram& p : builtInPrograms)
        if (name == QLatin1String(p.name)) return ExpandProgramIncludes(QString::fromUtf8(stage == 0 ? p.vertex : p.fragment));
    return QString();
}

QStringList BuiltInProgramNames() {
    QStringList names;
    for (const BuiltInProgram& p : builtInPrograms) names << QString::fromLatin1(p.name);
    return names;
}

}  // namespace CppProject
