// Translation of the shader dialect to GLSL 4.50 core: the rewrites, the
// uniform table and layout it produces, and the reference validator's
// verdict on every result (compile and link of both stages).
#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"
#include "tests/graphics/glsl_validator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace CppProject;

namespace {

// Empty when the validator accepts both stages and links them; else its
// text followed by the two translated stages.
QString Validate(const Shader& s) {
    const QString verdict = Testing::GlslValidatorVerdict(s);
    if (verdict.isEmpty()) return verdict;
    return verdict + "\n--- vertex\n" + s.vertexCode + "\n--- fragment\n" + s.fragmentCode;
}

struct Translated {
    std::unique_ptr<Shader> shader;
    QStringList log;
};

Translated Translate(const QString& v, const QString& f, int32_t format = VertexFormat::Primitive,
                     bool perObject = false) {
    LogCapture capture;
    Translated t{std::make_unique<Shader>(Shader::Unloaded{}, format, perObject), {}};
    t.shader->Translate(v, f);
    t.log = capture.Lines();
    return t;
}

const char* const plainVertex =
    "attribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "varying vec2 vTexCoord;\n\nvoid main()\n{\n"
    "\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
    "\tvTexCoord = in_TextureCoord;\n}\n";

const char* const meshVertex =
    "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nattribute vec2 in_TextureCoord;\n"
    "varying vec2 vTexCoord;\nvarying vec3 vNormal;\n\nvoid main()\n{\n"
    "\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
    "\tvNormal = (zb_Matrices[MATRIX_WORLD] * vec4(in_Normal, 0.0)).xyz;\n"
    "\tvTexCoord = in_TextureCoord;\n}\n";

}  // namespace

TEST(ShaderTranslate, EveryBuiltInProgramPassesTheValidator) {
    const QStringList names = BuiltInProgramNames();
    ASSERT_TRUE(names.contains("primitive"));
    for (const QString& name : names) {
        // In the format the runtime gives it: a program naming in_Normal
        // draws mesh vertices with per-object uniforms.
        const QString v = BuiltInProgramSource(name, 0);
        const bool mesh = v.contains("in_Normal");
        auto t = Translate(v, BuiltInProgramSource(name, 1), mesh ? VertexFormat::Mesh : VertexFormat::Primitive, mesh);
        EXPECT_TRUE(t.log.isEmpty()) << name.toStdString() << ": " << t.log.join("\n").toStdString();
        EXPECT_EQ(Validate(*t.shader), QString()) << name.toStdString();
    }
    // The 2D renderer binds its page texture to the base sampler.
    auto p = Translate(BuiltInProgramSource("primitive", 0), BuiltInProgramSource("primitive", 1));
    EXPECT_TRUE(p.shader->usesBaseTexture);
    EXPECT_EQ(p.shader->baseTextureSampler, 0);
    EXPECT_TRUE(p.shader->matrices[MatrixBlockIndex::MVP].present);
    EXPECT_TRUE(p.shader->matrices[MatrixBlockIndex::MVP].record.isStatic);
}

// Each case: sources, the format, and texts the translation must hold; all
// must pass the validator.
TEST(ShaderTranslate, RewritesOfTheDialect) {
    struct Case {
        const char* what;
        QString vertex, fragment;
        int32_t format;
        bool perObject;
        QStringList vertexHas, fragmentHas;
    };
    const QString texFrag =
        "uniform sampler2D uTexture; // static\nvarying vec2 vTexCoord;\n\nvoid main()\n{\n"
        "\tgl_FragColor = texture2D(uTexture, vTexCoord);\n}\n";
    const Case cases[] = {
        {"matrix product and attributes", plainVertex, "varying vec2 vTexCoord;\nvoid main()\n{\n\tgl_FragColor = vec4(vTexCoord, 0.0, 1.0);\n}\n",
         VertexFormat::Primitive, false,
         {"gl_Position = _uMatrixMVP * vec4(_attrs.Position, 1.0);", "\tmat4 _uMatrixMVP;\n",
          "layout(location = 0) out vec2 vTexCoord;", "_attrs.Position = _in_Position;"},
         {"layout(location = 0) in vec2 vTexCoord;", "_out_Color0 = vec4(vTexCoord, 0.0, 1.0);"}},
        {"static sampler read", plainVertex, texFrag, VertexFormat::Primitive, false, {},
         {"layout(binding = 0) uniform sampler2D uTexture;",
          "_sampleUvRect(uTexture, _uUvRect[0], _uTexRepeat[0] > 0, vTexCoord)", "\tvec4 _uUvRect[1];\n\tint _uTexRepeat[1];\n};"}},
        {"per-object sampler 0 region", meshVertex, texFrag, VertexFormat::Mesh, true,
         {"_vObjIndex = _in_Data >> 16;", "_obj[_vObjIndex]._uMatrixMVP * vec4(_attrs.Position, 1.0)",
          "_attrs.Normal = vec3(float(_in_Normal & uint(255))"},
         {"_sampleUvRect(uTexture, _obj[_vObjIndex]._objUvRect, _uTexRepeat[0] > 0, vTexCoord)",
          "\tvec4 _objUvRect;\n", "flat in uint _vObjIndex;"}},
        {"flat varying", "attribute vec3 in_Position;\nflat varying float vId;\nvoid main()\n{\n\tvId = 1.0;\n\tgl_Position = vec4(in_Position, 1.0);\n}\n",
         "flat varying float vId;\nvoid main()\n{\n\tgl_FragColor = vec4(vId);\n}\n", VertexFormat::Primitive, false,
         {"layout(location = 0) flat out float vId;"}, {"layout(location = 0) flat in float vId;"}},
        {"user function, atan and pow", plainVertex,
         "varying vec2 vTexCoord;\nfloat lum(vec3 c)\n{\n\treturn dot(c, vec3(0.3, 0.6, 0.1));\n}\n"
         "void main()\n{\n\tfloat a = atan(vTexCoord.y, vTexCoord.x);\n\tgl_FragColor = vec4(pow(lum(vec3(a)), 2.2));\n}\n",
         VertexFormat::Primitive, false, {}, {"atan(vTexCoord.y, vTexCoord.x)", "power(lum(vec3(a)), 2.2)",
                                              "float power(float x, float y) { return pow(abs(x), y); }"}},
        {"world format", "attribute float in_Pos;\nvoid main()\n{\n\tgl_Position = vec4(float(in_Pos & 1023u), 0.0, 0.0, 1.0);\n}\n",
         "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n", VertexFormat::World, false,
         {"layout(location = 0) in uint _in_Pos;", "float(_attrs.Pos & 1023u)"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Translate(c.vertex, c.fragment, c.format, c.perObject);
        EXPECT_TRUE(t.log.isEmpty()) << t.log.join("\n").toStdString();
        for (const QString& s : c.vertexHas) EXPECT_TRUE(t.shader->vertexCode.contains(s)) << s.toStdString() << "\n" << t.shader->vertexCode.toStdString();
        for (const QString& s : c.fragmentHas)
            EXPECT_TRUE(t.shader->fragmentCode.contains(s)) << s.toStdString() << "\n" << t.shader->fragmentCode.toStdString();
        EXPECT_EQ(Validate(*t.shader), QString());
    }
}

TEST(ShaderTranslate, FragDataIndexGivesTheRenderTargetCount) {
    auto t = Translate(plainVertex,
                       "varying vec2 vTexCoord;\nvoid main()\n{\n\tgl_FragData[0] = vec4(1.0);\n\tgl_FragData[2] = "
                       "vec4(vTexCoord, 0.0, 1.0);\n}\n");
    EXPECT_EQ(t.shader->renderTargetCount, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(t.shader->fragmentCode.contains(QString("layout(location = %1) out vec4 _out_Color%1;").arg(i)));
    EXPECT_TRUE(t.shader->fragmentCode.contains("_out_Color2 = vec4(vTexCoord, 0.0, 1.0);"));
    EXPECT_EQ(Validate(*t.shader), QString());
}

TEST(ShaderTranslate, UniformTableAndBlockLayout) {
    // Declaration order float a; vec3 b; vec2 c; vec3 d; mat4 e; float f[3]
    // in std140: vec3 and mat4 on a 16-byte row, vec2 on 8, arrays on rows
    // of 16 bytes each.
    auto t = Translate("attribute vec3 in_Position;\nuniform float a;\nuniform vec3 b;\nuniform vec2 c;\nuniform vec3 d;\n"
                       "uniform mat4 e;\nuniform float f[3];\n#define COUNT 8\nuniform vec4 g[COUNT];\nuniform bool h;\n"
                       "void main()\n{\n\tgl_Position = e * vec4(in_Position * b + d, a + c.x + f[2] + g[7].x);\n"
                       "\tif (h) gl_Position.x = 0.0;\n}\n",
                       "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n");
    const Shader& s = *t.shader;
    struct Expect {
        const char* name;
        int64_t offset, byteSize, count;
        int32_t code;
    };
    const Expect expected[] = {{"a", 0, 4, 1, 1},     {"b", 16, 12, 1, 3},   {"c", 32, 8, 1, 2},  {"d", 48, 12, 1, 3},
                               {"e", 64, 64, 1, 5},   {"f", 128, 36, 3, 1},  {"g", 176, 128, 8, 4}, {"h", 304, 4, 1, 0}};
    for (const Expect& e : expected) {
        const UniformRecord* r = s.Uniform(s.GetUniform(QString(e.name)));
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_EQ(r->offset, e.offset) << e.name;
        EXPECT_EQ(r->byteSize, e.byteSize) << e.name;
        EXPECT_EQ(r->count, e.count) << e.name;
        EXPECT_EQ(r->typeCode, e.code) << e.name;
        EXPECT_TRUE(r->isStatic) << e.name;
    }
    EXPECT_EQ(s.staticSize, 308);
    EXPECT_TRUE(s.vertexCode.contains("\tbool h;\n"));
    EXPECT_EQ(Validate(s), QString());
}

TEST(ShaderTranslate, PerObjectUniformsLiveInEachObjectSlot) {
    auto t = Translate("attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\n"
                       "uniform float uFade; // static\nuniform float uList[2];\n"
                       "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW] * vec4(in_Position, uFade + uList[1]);\n}\n",
                       "uniform vec4 uColor;\nvoid main()\n{\n\tgl_FragColor = uColor;\n}\n", VertexFormat::Mesh, true);
    const Shader& s = *t.shader;
    const UniformRecord* color = s.Uniform(s.GetUniform(QString("uColor")));
    ASSERT_NE(color, nullptr);
    EXPECT_FALSE(color->isStatic);
    EXPECT_TRUE(s.Uniform(s.GetUniform(QString("uFade")))->isStatic);
    EXPECT_TRUE(s.Uniform(s.GetUniform(QString("uList")))->isStatic);  // arrays are static
    // The world-view matrix of a per-object shader is the view times the
    // object's world matrix.
    EXPECT_TRUE(s.vertexCode.contains("(_uMatrixV * _obj[_vObjIndex]._uMatrixM)"));
    EXPECT_EQ(s.objectStride % 16, 0);
    EXPECT_EQ(s.maxObjectCount, Shader::MaxBlockBytes / s.objectStride);
    EXPECT_TRUE(s.fragmentCode.contains("_out_Color0 = _obj[_vObjIndex].uColor;"));
    EXPECT_EQ(Validate(s), QString());
}

TEST(ShaderTranslate, UnknownSamplerIsReportedAndLeftForTheCompiler) {
    auto t = Translate(plainVertex, "varying vec2 vTexCoord;\nvoid main()\n{\n\tgl_FragColor = texture2D(uMissing, vTexCoord);\n}\n");
    ASSERT_EQ(t.log.size(), 1);
    EXPECT_TRUE(t.log[0].startsWith("[WARNING] Shader: Sampler uMissing not defined in texture2D call in "
                                    "CppProject::Shader::LoadCodeCommon:"));
    EXPECT_TRUE(t.shader->fragmentCode.contains("texture2D(uMissing, vTexCoord)"));
    EXPECT_NE(Validate(*t.shader), QString());
}
