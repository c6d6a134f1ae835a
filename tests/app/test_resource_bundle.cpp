// The embedded resource bundle: registered before the program runs, every
// built-in program of the graphics runtime under ":/Shaders/" with both
// stages and, once its shared routines are included, the same text as the
// runtime's own, each accepted by the
// reference GLSL validator once translated, and the shader loader reading
// them from there.
#include "runtime/graphics/shader.h"
#include "tests/graphics/glsl_validator.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace CppProject;

namespace {

QString ReadResource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

// Empty when the validator accepts both translated stages and links them,
// translated as the loader does: shared routines included, and mesh vertices
// with per-object uniforms for a program naming in_Normal.
QString Validate(const QString& vertex, const QString& fragment) {
    const QString v = ExpandProgramIncludes(vertex);
    const bool mesh = v.contains("in_Normal");
    Shader shader(Shader::Unloaded{}, mesh ? VertexFormat::Mesh : VertexFormat::Primitive, mesh);
    shader.Translate(v, ExpandProgramIncludes(fragment));
    return Testing::GlslValidatorVerdict(shader);
}

}  // namespace

TEST(ResourceBundle, HoldsEveryBuiltInProgramWithBothStagesAsTheRuntimeKeepsThem) {
    const QStringList files = QDir(":/Shaders").entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "the bundle is not registered";
    for (const QString& name : BuiltInProgramNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(files.contains(name + ".vsh"));
        EXPECT_TRUE(files.contains(name + ".fsh"));
        EXPECT_EQ(ExpandProgramIncludes(ReadResource(":/Shaders/" + name + ".vsh")), BuiltInProgramSource(name, 0));
        EXPECT_EQ(ExpandProgramIncludes(ReadResource(":/Shaders/" + name + ".fsh")), BuiltInProgramSource(name, 1));
    }
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(file.endsWith(".vsh") || file.endsWith(".fsh"));
        const QString partner = file.left(file.size() - 4) + (file.endsWith(".vsh") ? ".fsh" : ".vsh");
        EXPECT_TRUE(files.contains(partner));
        EXPECT_FALSE(ReadResource(":/Shaders/" + file).trimmed().isEmpty());
    }
}

TEST(ResourceBundle, EveryBundledProgramPassesTheReferenceValidator) {
    if (!QFile::exists("/usr/bin/glslangValidator")) GTEST_SKIP() << "glslangValidator (glslang-tools) missing";
    const QStringList files = QDir(":/Shaders").entryList({"*.vsh"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString name = file.left(file.size() - 4);
        EXPECT_EQ(Validate(ReadResource(":/Shaders/" + file), ReadResource(":/Shaders/" + name + ".fsh")), QString())
            << name.toStdString();
    }
}

TEST(ResourceBundle, TheShaderLoaderReadsItsProgramsFromTheBundle) {
    if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
    Shader shader(QStringLiteral("interface_scale"), VertexFormat::Primitive, false);
    EXPECT_EQ(shader.vertexPath, ":/Shaders/interface_scale.vsh");
    EXPECT_TRUE(QFile::exists(shader.vertexPath));
    EXPECT_TRUE(QFile::exists(shader.fragmentPath));
    EXPECT_TRUE(shader.IsReady());
    for (const char* uniform : {"uSrcSize", "uSrcLimit", "uScale"}) EXPECT_GE(shader.GetUniform(QString(uniform)), 0) << uniform;
    // A scene program names its shared routines; the loader includes them.
    Shader lit(QStringLiteral("shader_color_fog_lights"), VertexFormat::Mesh, true);
    EXPECT_TRUE(lit.IsReady());
    EXPECT_GE(lit.GetUniform(QStringLiteral("uLightData")), 0);
}
