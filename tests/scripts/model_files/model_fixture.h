// The model file tests' fixture: the GL context for shape buffers, the asset
// table (scripts reached by name), the app object, a folder for model files,
// the log lines of a test, and the vertices of a finished buffer.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/var_type.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/log/log.h"
#include "tests/graphics/gl_test_context.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace CppProject::Testing {

class ModelTest : public GlTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the text as a file of the folder; its path.
    QString Write(const QString& name, const QByteArray& text);
    // Loads the JSON text as a model file (no resource).
    int64_t Load(const QByteArray& json, const QString& name = QStringLiteral("model.zbmodel"));
    // The live part of the loaded model with that name, or null.
    obj_model_part* Part(const char* name);
    int64_t LiveOf(int64_t type) const;
    int64_t Logged(const QString& text) const;
    static std::vector<Vertex> Vertices(const VarType& buffer);

    QTemporaryDir dir;
    std::unique_ptr<LogCapture> log;
    app* state = nullptr;
};

}  // namespace CppProject::Testing
