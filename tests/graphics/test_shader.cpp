// Shader assets on the driver: format detection, the uniform layout checked
// against the driver's own offsets, the typed setters, object slots and
// sampler slots.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"
#include "runtime/graphics/mesh.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"

#include <QOpenGLFunctions_4_5_Core>
#include <algorithm>
#include <cstring>
#include <memory>

namespace CppProject {
namespace {

const char* const positionVertex =
    "attribute vec3 in_Position;\nvoid main()\n{\n\tgl_Position = vec4(in_Position, 1.0);\n}\n";

class ShaderTest : public Testing::GlTest {
  protected:
    std::unique_ptr<Shader> Make(const QString& v, const QString& f, int32_t format = VertexFormat::Unknown,
                                 bool perObject = false) {
        auto s = std::make_unique<Shader>(Shader::Unloaded{}, format, perObject);
        s->name = "test";
        s->LoadSources(v, f, false);
        return s;
    }
    // What the driver says about a uniform of the program: offset in its
    // block (-1 when the driver has no such uniform) and array stride.
    std::pair<int, int> DriverOffset(const Shader& s, const char* name) {
        const GLuint index = h->gl->glGetProgramResourceIndex(s.program, GL_UNIFORM, name);
        if (index == GL_INVALID_INDEX) return {-1, 0};
        const GLenum props[2] = {GL_OFFSET, GL_ARRAY_STRIDE};
        GLint values[2] = {0, 0};
        h->gl->glGetProgramResourceiv(s.program, GL_UNIFORM, index, 2, props, 2, nullptr, values);
        return {values[0], values[1]};
    }
    template <class T>
    T Read(const Shader& s, const char* name, int64_t extra = 0, int64_t slot = 0) {
        const UniformRecord* r = s.Uniform(s.GetUniform(QString(name)));
        T value{};
        if (r) std::memcpy(&value, s.UniformBytes(*r, slot) + extra, sizeof value);
        return value;
    }
    int64_t U(const Shader& s, const char* name) { return s.GetUniform(QString(name)); }
};

TEST_F(ShaderTest, VertexFormatFollowsTheNormalAttribute) {
    auto mesh = Make("attribute vec3 in_Position;\nattribute vec3 in_Normal;\nvoid main()\n{\n\tgl_Position = "
                     "vec4(in_Position + in_Normal, 1.0);\n}\n",
                     "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n");
    EXPECT_TRUE(mesh->IsReady());
    EXPECT_EQ(mesh->vertexFormat, VertexFormat::Mesh);
    EXPECT_TRUE(mesh->perObject);
    auto flat = Make(positionVertex, "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n");
    EXPECT_TRUE(flat->IsReady());
    EXPECT_EQ(flat->vertexFormat, VertexFormat::Primitive);
    EXPECT_FALSE(flat->perObject);
}

TEST_F(ShaderTest, NamedShadersLoadTheirProgramOrSayWhatIsMissing) {
    LogCapture capture;
    Shader primitive(QStringLiteral("primitive"), int64_t(0));
    EXPECT_TRUE(primitive.IsReady());
    EXPECT_EQ(primitive.vertexFormat, VertexFormat::Primitive);
    EXPECT_FALSE(primitive.perObject);
    EXPECT_EQ(primitive.kind, AssetKind::Shader);
    EXPECT_TRUE(capture.Lines().isEmpty()) << capture.Lines().join("\n").toStdString();
    Shader missing(QStringLiteral("no_such_program"), VertexFormat::Mesh, true);
    EXPECT_FALSE(missing.IsReady());
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Lines()[0].startsWith(
        "[WARNING] Shader: :/Shaders/no_such_program.vsh not found in CppProject::Shader::Load:"));
    const auto& all = Shader::AllShaders();
    EXPECT_NE(std::find(all.begin(), all.end(), &missing), all.end());
    // A shader that is not ready takes no values and draws nothing.
    missing.SubmitInt(0, 1);
    missing.SubmitVertices(DrawKind::TriangleList, 3);
    EXPECT_FALSE(missing.Bind());
}

TEST_F(ShaderTest, RefusedProgramsAreNotReadyAndSayWhy) {
    QString manySamplers;
    for (int i = 0; i < 33; i++) manySamplers += QString("uniform sampler2D uTex%1;\n").arg(i);
    struct Case {
        const char* what;
        QString fragment;
        const char* warning;
    };
    const Case cases[] = {
        {"compile error", "void main()\n{\n\tgl_FragColor = undefinedThing;\n}\n",
         "[WARNING] Loading test fragment shader failed\n\t"},
        {"33 samplers", manySamplers + "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n",
         "[WARNING] Loading test shader failed\n\t33 samplers, at most 32 are supported in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        // The driver also reports the expected compile error as a message.
        h->gl->glDisable(GL_DEBUG_OUTPUT);
        auto s = Make(positionVertex, c.fragment);
        h->gl->glEnable(GL_DEBUG_OUTPUT);
        EXPECT_FALSE(s->IsReady());
        ASSERT_FALSE(capture.Lines().isEmpty());
        EXPECT_TRUE(capture.Lines()[0].startsWith(c.warning)) << capture.Lines()[0].toStdString();
    }
}

TEST_F(ShaderTest, LayoutMatchesTheDriverOffsets) {
    auto s = Make("attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform float a; // static\n"
                  "uniform vec3 b; // static\nuniform vec2 c; // static\nuniform vec3 d; // static\nuniform mat4 e; // static\n"
                  "uniform float f[3];\nuniform vec2 uPair[2];\nuniform int uCount; // static\nuniform vec4 uColor;\n"
                  "uniform float uFade;\nuniform vec3 uTint;\n"
                  "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * e * vec4(in_Position * b + d + "
                  "in_Normal * uTint, a + c.x + f[2] + uPair[1].y + float(uCount) + uFade);\n}\n",
                  "uniform vec4 uColor;\nvoid main()\n{\n\tgl_FragColor = uColor;\n}\n");
    ASSERT_TRUE(s->IsReady());
    ASSERT_TRUE(s->perObject);
    int checked = 0;
    for (const UniformRecord& r : s->uniforms) {
        const QByteArray name = r.isStatic ? r.name.toUtf8() + (r.isArray ? "[0]" : "")
                                           : "_obj[0]." + r.name.toUtf8();
        const auto driver = DriverOffset(*s, name.constData());
        EXPECT_EQ(driver.first, r.offset) << name.constData();
        if (r.isArray) {
            EXPECT_EQ(driver.second, r.elementSize) << name.constData();
        }
        checked++;
    }
    EXPECT_GE(checked, 12);
    // One object slot after the other.
    const auto second = DriverOffset(*s, "_obj[1].uColor");
    EXPECT_EQ(second.first, s->objectStride + s->Uniform(U(*s, "uColor"))->offset);
}

TEST_F(ShaderTest, FloatArrayReachesTheDriverWhereItReads) {
    // A vec2[2] takes one 16-byte row per element: the driver reads what the
    // setter wrote, at its own offsets, and draws it.
    auto s = Make(positionVertex, "uniform vec2 uPair[2];\nvoid main()\n{\n\tgl_FragColor = vec4(uPair[0], uPair[1]);\n}\n",
                  VertexFormat::Mesh, false);
    ASSERT_TRUE(s->IsReady());
    Surface target(QSize(2, 2), false, false);
    h->currentTarget = &target;
    ASSERT_TRUE(target.BeginTarget());
    h->ApplyBlend(h->blendOpaque);
    h->currentShader = s.get();
    ASSERT_TRUE(s->Bind());
    ArrType values;
    for (double x : {0.2, 0.4, 0.6, 0.8}) values.Push(VarType(x));
    s->SubmitFloatArray(U(*s, "uPair"), VarType(std::move(values)));
    const UniformRecord& r = *s->Uniform(U(*s, "uPair"));
    const auto driver = DriverOffset(*s, "uPair[0]");
    ASSERT_EQ(driver.first, r.offset);
    ASSERT_EQ(driver.second, 16);
    EXPECT_FLOAT_EQ(Read<float>(*s, "uPair", 0), 0.2f);
    EXPECT_FLOAT_EQ(Read<float>(*s, "uPair", 4), 0.4f);
    EXPECT_FLOAT_EQ(Read<float>(*s, "uPair", 16), 0.6f);
    EXPECT_FLOAT_EQ(Read<float>(*s, "uPair", 20), 0.8f);

    Mesh<Vertex> quad;
    quad.vertexCount = 3;
    quad.indexCount = 3;
    quad.vertices.Alloc(3, true);
    quad.indices.Alloc(3, true);
    const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
    for (int i = 0; i < 3; i++) {
        quad.vertices[i] = Vertex::Make(corners[i][0], corners[i][1], 0.5, 0, 0, 1, 0, 1, 0, 0, false, false, 0, false);
        quad.indices[i] = unsigned(i);
    }
    quad.CreateBuffers(false);
    quad.Bind();
    h->SetCulling(false);
    s->SubmitVertices(DrawKind::TriangleList, 3);
    float uploaded[6];
    h->gl->glGetNamedBufferSubData(s->staticBuffer, driver.first, sizeof uploaded, uploaded);
    EXPECT_FLOAT_EQ(uploaded[0], 0.2f);
    EXPECT_FLOAT_EQ(uploaded[5], 0.8f);  // second element, one stride on
    const QColor c = target.GetPixel(1, 1, false);
    EXPECT_NEAR(c.red(), 51, 1);
    EXPECT_NEAR(c.green(), 102, 1);
    EXPECT_NEAR(c.blue(), 153, 1);
    EXPECT_NEAR(c.alpha(), 204, 1);
    h->SetCulling(true);
    h->currentShader = nullptr;
}

TEST_F(ShaderTest, SettersConvertWarnAndWriteTheirOwnBytes) {
    auto s = Make(positionVertex,
                  "uniform int uCount;\nuniform float uScale;\nuniform vec4 uV4;\nuniform vec2 uTexScale;\n"
                  "uniform float uList[4];\nuniform mat4 uBones[2];\n"
                  "void main()\n{\n\tgl_FragColor = uV4 * float(uCount) * uScale * uList[3] + uBones[1][0] + "
                  "vec4(uTexScale, 0.0, 0.0);\n}\n");
    ASSERT_TRUE(s->IsReady());
    ASSERT_TRUE(s->Bind());
    LogCapture capture;
    s->SubmitFloat(U(*s, "uCount"), 2.9f);
    EXPECT_EQ(Read<int32_t>(*s, "uCount"), 2);
    s->SubmitFloat(U(*s, "uCount"), -2.9f);
    EXPECT_EQ(Read<int32_t>(*s, "uCount"), -2);
    s->SubmitInt(U(*s, "uScale"), 3);
    EXPECT_EQ(Read<float>(*s, "uScale"), 3.0f);
    EXPECT_TRUE(capture.Lines().isEmpty());

    s->SubmitVec4(U(*s, "uV4"), 9, 9, 9, 9);
    s->SubmitVec3(U(*s, "uV4"), 1, 2, 3);
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Lines()[0].startsWith(
        "[WARNING] Shader: Submitting vec3 into vec4 uniform uV4 in CppProject::Shader::SubmitVec3:"));
    EXPECT_EQ(Read<float>(*s, "uV4", 8), 3.0f);
    EXPECT_EQ(Read<float>(*s, "uV4", 12), 9.0f);

    s->SubmitVec2(U(*s, "uTexScale"), 4, 2);
    EXPECT_EQ(Read<float>(*s, "uTexScale", 0), 1.0f);
    EXPECT_EQ(Read<float>(*s, "uTexScale", 4), 1.0f);

    ArrType two;
    two.Push(VarType(5.0));
    two.Push(VarType(6.0));
    s->SubmitFloatArray(U(*s, "uList"), VarType(std::move(two)));
    EXPECT_EQ(Read<float>(*s, "uList", 0), 5.0f);
    EXPECT_EQ(Read<float>(*s, "uList", 16), 6.0f);
    EXPECT_EQ(Read<float>(*s, "uList", 32), 0.0f);
    EXPECT_EQ(Read<float>(*s, "uList", 48), 0.0f);

    capture.Clear();
    s->SubmitFloatArray(U(*s, "uList"), VarType(3.5));
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_TRUE(capture.Lines()[0].startsWith("[WARNING] Shader: Submitting non-array/vector/matrix into SubmitFloatArray"));
    EXPECT_EQ(Read<float>(*s, "uList", 0), 5.0f);

    ArrType bones;
    bones.Push(VarType(int64_t(0)));
    bones.Push(VarType(MatrixType(Matrix::Translation(7, 8, 9))));
    s->SubmitMat4Array(U(*s, "uBones"), bones);
    EXPECT_EQ(Read<float>(*s, "uBones", 64 + 48), 7.0f);  // element 1, translation x
    EXPECT_EQ(Read<float>(*s, "uBones", 0), 0.0f);

    // An index outside the table changes nothing and says nothing.
    capture.Clear();
    s->SubmitInt(-1, 5);
    s->SubmitInt(int64_t(s->uniforms.size()), 5);
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TEST_F(ShaderTest, UnchangedStaticValueLeavesTheBlockClean) {
    auto s = Make(positionVertex, "uniform float uScale;\nvoid main()\n{\n\tgl_FragColor = vec4(uScale);\n}\n");
    ASSERT_TRUE(s->Bind());
    s->SubmitFloat(U(*s, "uScale"), 0.5f);
    s->staticDirty = false;  // as after an upload
    s->SubmitFloat(U(*s, "uScale"), 0.5f);
    EXPECT_FALSE(s->staticDirty);
    s->SubmitFloat(U(*s, "uScale"), 0.25f);
    EXPECT_TRUE(s->staticDirty);
    // Binding zeroes every uniform.
    ASSERT_TRUE(s->Bind());
    EXPECT_EQ(Read<float>(*s, "uScale"), 0.0f);
}

TEST_F(ShaderTest, ObjectSlotsCarryValuesAndStopAtTheLast) {
    auto s = Make("attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\n"
                  "void main()\n{\n\tgl_Position = uColor + vec4(in_Position + in_Normal, 1.0);\n}\n",
                  "void main()\n{\n\tgl_FragColor = vec4(1.0);\n}\n");
    ASSERT_TRUE(s->Bind());
    ASSERT_EQ(s->objectStride, 16);
    ASSERT_EQ(s->maxObjectCount, 4096);
    s->SubmitVec4(U(*s, "uColor"), 1, 2, 3, 4);
    EXPECT_FALSE(s->NextObjectSlot());
    EXPECT_EQ(s->currentObjectSlot, 1);
    EXPECT_EQ(Read<float>(*s, "uColor", 12, 1), 4.0f);  // starts from the last object's values
    s->SubmitVec4(U(*s, "uColor"), 5, 6, 7, 8);
    s->ResetObjectSlot();
    EXPECT_EQ(s->currentObjectSlot, 0);
    EXPECT_EQ(Read<float>(*s, "uColor", 0, 0), 5.0f);
    s->currentObjectSlot = s->maxObjectCount - 1;
    EXPECT_TRUE(s->NextObjectSlot());
    EXPECT_EQ(s->currentObjectSlot, s->maxObjectCount - 1);
}

TEST_F(ShaderTest, SamplerIndexOutOfRangeWarnsAndGivesNoRegion) {
    auto s = Make(positionVertex,
                  "uniform sampler2D uTex;\nvoid main()\n{\n\tgl_FragColor = texture2D(uTex, vec2(0.5));\n}\n");
    ASSERT_TRUE(s->Bind());
    LogCapture capture;
    for (int64_t index : {int64_t(1), int64_t(32), int64_t(-1)}) {
        double region[4] = {9, 9, 9, 9};
        s->SubmitTexture(index, 5, false, region);
        for (double x : region) EXPECT_EQ(x, 0.0);
    }
    ASSERT_EQ(capture.Lines().size(), 3);
    EXPECT_TRUE(capture.Lines()[1].startsWith("[WARNING] Shader: Sampler index out of range: 32 in "));
}

}  // namespace
}  // namespace CppProject
