// The built-in scene, viewport, lighting and screen programs: every one
// translates, compiles and links on the driver without a warning, the
// reference validator accepts the translated text, and each is a shader row
// of the asset table.
#include "tests/graphics/gl_test_context.h"
#include "tests/graphics/glsl_validator.h"
#include "tests/graphics/scene_program_names.h"

#include "runtime/app/log.h"
#include "runtime/graphics/shader.h"

#include <QFile>
#include <QRegularExpression>

namespace CppProject {
namespace {

class SceneProgramsTest : public Testing::GlTest {};

TEST_F(SceneProgramsTest, EveryProgramTranslatesCompilesAndLinks) {
    for (const char* name : Testing::sceneProgramNames) {
        SCOPED_TRACE(name);
        const QString v = BuiltInProgramSource(name, 0), f = BuiltInProgramSource(name, 1);
        ASSERT_FALSE(v.isEmpty());
        ASSERT_FALSE(f.isEmpty());
        EXPECT_FALSE(v.contains("#include")) << "an include line names no shared routine";
        EXPECT_FALSE(f.contains("#include")) << "an include line names no shared routine";
        LogCapture capture;
        Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
        s.name = name;
        s.LoadSources(v, f, false);
        EXPECT_TRUE(s.IsReady());
        EXPECT_TRUE(capture.Lines().isEmpty()) << capture.Lines().join("\n").toStdString();
        EXPECT_EQ(Testing::GlslValidatorVerdict(s), QString()) << s.fragmentCode.toStdString();
    }
}

TEST_F(SceneProgramsTest, EveryProgramIsAShaderRowOfTheAssetTable) {
    QFile table(QStringLiteral(ZB_SOURCE_ROOT "/project/tables/asset_table.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(table.readAll());
    for (const char* name : Testing::sceneProgramNames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^shader \\d+ ") + name + "$",
                                                     QRegularExpression::MultilineOption)));
    }
}

// A stage read from the resource bundle still names its shared routines by
// #include lines: each is expanded once, however often it is named, and a
// name with no routine stays as written for the compiler to refuse.
TEST(SharedRoutines, IncludeLinesExpandOncePerStage) {
    const QString text = ExpandProgramIncludes(
        "#include \"common\"\n#include \"scene_fragment\"\n#include \"common\"\n#include \"no_such_routine\"\nvoid main()\n{\n}\n");
    EXPECT_EQ(text.count("float safeDiv(float a, float b)"), 1);
    EXPECT_EQ(text.count("bool cutInside(vec3 p)"), 1);
    EXPECT_FALSE(text.contains("#include \"common\""));
    EXPECT_TRUE(text.contains("#include \"no_such_routine\""));
    EXPECT_TRUE(text.endsWith("void main()\n{\n}\n"));
}

}  // namespace
}  // namespace CppProject
