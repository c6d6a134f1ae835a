// The reference GLSL validator's verdict on a translated program: both stages
// compiled and linked by glslangValidator.
#pragma once

#include "runtime/graphics/shader.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <utility>

namespace CppProject::Testing {

// Empty when the validator accepts both stages and links them; else its text.
inline QString GlslValidatorVerdict(const Shader& s) {
    QTemporaryDir dir;
    if (!dir.isValid()) return "no temporary folder";
    const QString vert = dir.filePath("s.vert"), frag = dir.filePath("s.frag");
    for (auto [path, text] : {std::pair{vert, s.vertexCode}, std::pair{frag, s.fragmentCode}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return "cannot write " + path;
        f.write(text.toUtf8());
    }
    QProcess p;
    p.start("/usr/bin/glslangValidator", {"-l", vert, frag});
    if (!p.waitForFinished(30000)) return "validator did not run";
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

}  // namespace CppProject::Testing
