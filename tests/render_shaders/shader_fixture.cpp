// The shader tests' fixture.
#include "tests/render_shaders/shader_fixture.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "runtime/builtins/core/system_builtins.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace CppProject::Testing {

namespace {

const char* const Vertex = "attribute vec3 in_Position;\nvoid main()\n{\n\tgl_Position = vec4(in_Position, 1.0);\n}\n";

// What a scene shader declares of the common set, the glint and a colour.
const char* const SceneFragment =
    "uniform vec4 uBlendColor;\nuniform float uTime;\nuniform float uWindSpeed;\nuniform vec2 uWindDirection;\n"
    "uniform int uFogShow;\nuniform int uFogHeightShow;\nuniform int uMistShow;\nuniform vec3 uMistWind;\n"
    "uniform mat4 uTAAMatrix;\nuniform float uSampleIndex;\nuniform int uAlphaHash;\nuniform int uMask;\n"
    "uniform vec3 uCameraPosition;\nuniform float uSSSSharpness;\nuniform float uSSSHighlight;\n"
    "uniform int uGlintEnabled;\nuniform vec2 uGlintOffset;\nuniform vec2 uGlintSize;\nuniform float uGamma;\n"
    "uniform vec2 uTexSize;\nuniform vec4 uColor;\nuniform int uMode;\n"
    "uniform sampler2D uTexture;\nuniform sampler2D uGlintTexture;\n"
    "void main()\n{\n\tgl_FragColor = uBlendColor * texture2D(uTexture, uGlintOffset) + uColor * uTime;\n}\n";

// What the effect shaders under test declare: no scene uniforms, no base texture.
const char* const EffectFragment =
    "uniform vec2 uScreenSize;\nuniform float uRadius;\nuniform int uMask;\nuniform float uAmount;\n"
    "uniform vec4 uBlendColor;\nuniform int uBlendMode;\nuniform float uPower;\nuniform int uSamples;\n"
    "uniform float uKernel[9];\nuniform vec2 uDirection;\nuniform vec2 uResolution;\nuniform float uScale;\n"
    "uniform float uMaxSize;\nuniform float uLogFar;\nuniform int uNoiseOn;\nuniform vec2 uSize;\n"
    "uniform float uContrast;\nuniform float uSoftness;\nuniform float uStrength;\n"
    "uniform sampler2D uAddTexture;\nuniform sampler2D uNoiseBuffer;\n"
    "void main()\n{\n\tgl_FragColor = uBlendColor * uAmount + vec4(uScreenSize, uRadius, float(uMask))"
    " + texture2D(uAddTexture, uSize) + texture2D(uNoiseBuffer, uDirection);\n}\n";

bool IsEffect(const QString& name) {
    for (const char* effect : {"shader_add", "shader_blur", "shader_vignette", "shader_SMAA_Antialiasing",
                               "shader_outline_object", "shader_noise", "shader_color_correction"})
        if (name == QLatin1String(effect)) return true;
    return false;
}

// The shader rows of the asset table: index and name.
QList<QPair<int64_t, QString>> ShaderRows() {
    QList<QPair<int64_t, QString>> rows;
    QFile file(QStringLiteral(ZB_ASSET_TABLE_TXT));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (cells.size() == 3 && cells[0] == "shader") rows.append({cells[1].toLongLong(), cells[2]});
    }
    return rows;
}

}  // namespace

void ShaderTest::SetUp() {
    GlTest::SetUp();
    RegisterObjectTypes();
    if (!AppInstance) new app();
    static const bool made = [] {
        for (const auto& row : ShaderRows()) {
            auto* s = new Shader(row.second, row.first);
            if (row.second != MissingProgram) LoadTestProgram(s);
        }
        return true;
    }();
    (void)made;
    QuestionState().unattended = 1;
    QuestionState().allowUnanswered = true;
}

void ShaderTest::TearDown() {
    QuestionState().allowUnanswered = false;
    GlTest::TearDown();
}

Shader* ShaderTest::ShaderAsset(const char* name) {
    return static_cast<Shader*>(Asset::FindOfKind(Asset::IndexByName(QString::fromLatin1(name)), AssetKind::Shader));
}

void ShaderTest::LoadTestProgram(Shader* shader) {
    shader->LoadSources(Vertex, IsEffect(shader->name) ? EffectFragment : SceneFragment, false);
    EXPECT_TRUE(shader->IsReady()) << shader->name.toStdString();
}

// More samplers than a program may have: refused before the driver sees it,
// so the driver reports no error of its own to fail the test with.
void ShaderTest::LoadBrokenProgram(Shader* shader) {
    QString fragment;
    for (int i = 0; i < 33; i++) fragment += QStringLiteral("uniform sampler2D uTex%1;\n").arg(i);
    fragment += "void main()\n{\n\tgl_FragColor = texture2D(uTex32, vec2(0.5));\n}\n";
    shader->LoadSources(Vertex, fragment, false);
    EXPECT_FALSE(shader->IsReady());
}

}  // namespace CppProject::Testing
