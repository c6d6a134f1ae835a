// The fixture of the program read-back tests: loads a built-in program, sets
// its uniforms by name, draws one triangle covering a small float target (two
// render targets) and reads both back as floats. Every matrix is the identity
// unless a test says otherwise, so a scene program's world position at a
// pixel is that pixel's clip-space position.
#pragma once

#include "tests/graphics/gl_test_context.h"

#include "runtime/core/matrix_math.h"
#include "runtime/graphics/mesh.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture.h"

#include <QImage>
#include <QOpenGLFunctions_4_5_Core>
#include <QVector2D>
#include <QVector4D>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace CppProject::Testing {

// Both targets of a draw, bottom row first; a pixel that was not written
// keeps the clear value (-1, -1, -1, -1).
struct Picture {
    int width = 0, height = 0;
    std::vector<float> targets[2];
    QVector4D At(int target, int x, int y) const {
        const float* p = targets[target].data() + 4 * (size_t(y) * size_t(width) + size_t(x));
        return QVector4D(p[0], p[1], p[2], p[3]);
    }
    bool Written(int target, int x, int y) const { return At(target, x, y) != QVector4D(-1, -1, -1, -1); }
    // The first channel that is NaN or infinite, as "target x y"; empty when none.
    std::string FirstNotFinite() const {
        for (int t = 0; t < 2; t++)
            for (size_t i = 0; i < targets[t].size(); i++)
                if (!std::isfinite(targets[t][i]))
                    return std::to_string(t) + " " + std::to_string((i / 4) % size_t(width)) + " " +
                           std::to_string((i / 4) / size_t(width));
        return std::string();
    }
};

class ProgramDrawTest : public GlTest {
  protected:
    void TearDown() override {
        for (Texture* t : textures) {
            t->Release();
            delete t;
        }
        textures.clear();
        GlTest::TearDown();
    }

    // The built-in program, bound with every uniform at 0 and every matrix
    // (and uTAAMatrix) the identity; the test fails when it is not ready.
    std::unique_ptr<Shader> Load(const char* name) {
        auto s = std::make_unique<Shader>(Shader::Unloaded{}, VertexFormat::Unknown, false);
        s->name = name;
        s->LoadSources(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1), false);
        EXPECT_TRUE(s->IsReady()) << name;
        return s;
    }

    // Makes s current on a float target of the given size (cleared to -1)
    // with a second float target attached; uniforms set after this stay
    // until Draw.
    bool Begin(Shader& s, int w, int hgt) {
        target = std::make_unique<Surface>(QSize(w, hgt), false, true);
        graphicsHandler->currentTarget = target.get();
        if (!target->BeginTarget()) return false;
        QOpenGLFunctions_4_5_Core* gl = h->gl;
        gl->glCreateTextures(GL_TEXTURE_2D, 1, &second);
        gl->glTextureStorage2D(second, 1, GL_RGBA32F, w, hgt);
        const GlName fb = target->frameBuffer->framebuffer;
        gl->glNamedFramebufferTexture(fb, GL_COLOR_ATTACHMENT1, second, 0);
        const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        gl->glNamedFramebufferDrawBuffers(fb, 2, buffers);
        const float clear[4] = {-1, -1, -1, -1};
        gl->glClearNamedFramebufferfv(fb, GL_COLOR, 0, clear);
        gl->glClearNamedFramebufferfv(fb, GL_COLOR, 1, clear);
        h->ApplyBlend(h->blendOpaque);
        h->SetCulling(false);
        h->currentShader = &s;
        if (!s.Bind()) return false;
        for (int i = 0; i < 6; i++) s.SetMatrixBlock(i, Matrix::Identity(), false);
        if (s.GetUniform(QStringLiteral("uTAAMatrix")) >= 0) Mat4(s, "uTAAMatrix", Matrix::Identity());
        if (s.GetUniform(QStringLiteral("uBlendColor")) >= 0) Set(s, "uBlendColor", {1, 1, 1, 1});
        // A mesh program's first sampler reads the drawn object's rectangle.
        if (s.objectUvRectUniform >= 0) s.SubmitVec4(s.objectUvRectUniform, 0, 0, 1, 1);
        return true;
    }

    // Sets a uniform by name from 1 to 4 numbers (ints and bools take the
    // first); fails the test for a name the program does not have.
    void Set(Shader& s, const char* name, std::initializer_list<float> v) {
        const int64_t u = s.GetUniform(QString(name));
        ASSERT_GE(u, 0) << name;
        const UniformRecord& r = *s.Uniform(u);
        const float* f = v.begin();
        switch (r.typeCode) {
            case UniformType::Float: s.SubmitFloat(u, f[0]); break;
            case UniformType::Vec2: s.SubmitVec2(u, f[0], f[1]); break;
            case UniformType::Vec3: s.SubmitVec3(u, f[0], f[1], f[2]); break;
            case UniformType::Vec4: s.SubmitVec4(u, f[0], f[1], f[2], f[3]); break;
            default: s.SubmitInt(u, int32_t(f[0])); break;
        }
    }
    void Mat4(Shader& s, const char* name, const Matrix& m) {
        const int64_t u = s.GetUniform(QString(name));
        ASSERT_GE(u, 0) << name;
        s.SubmitMat4(u, m);
    }
    // Writes the elements of a vec2, vec4 or float array uniform.
    void Array(Shader& s, const char* name, const std::vector<float>& values) {
        const int64_t u = s.GetUniform(QString(name));
        ASSERT_GE(u, 0) << name;
        const UniformRecord& r = *s.Uniform(u);
        const int per = r.typeCode == UniformType::Vec4 ? 4 : r.typeCode == UniformType::Vec2 ? 2 : 1;
        std::vector<float> rows(size_t(r.count) * 4, 0.0f);
        for (size_t i = 0; i < values.size(); i++) rows[(i / size_t(per)) * 4 + i % size_t(per)] = values[i];
        s.SetUniformBytes(r, rows.data(), int64_t(rows.size() * sizeof(float)));
    }

    // A texture of the given size whose texels the function gives, bound to
    // the named sampler; texel (x, y) is the one the picture's pixel (x, y)
    // of a draw of the same size reads (y from the bottom row, like Picture).
    void Texture2D(Shader& s, const char* sampler, int w, int hgt, const std::function<QColor(int, int)>& texel) {
        QImage image(w, hgt, QImage::Format_RGBA8888);
        for (int y = 0; y < hgt; y++)
            for (int x = 0; x < w; x++) image.setPixelColor(x, hgt - 1 - y, texel(x, y));
        auto* t = new Texture(image);
        textures.push_back(t);
        // The draw's own texture is named zb_BaseTexture in the sources.
        const QString name = QString(sampler) == "zb_BaseTexture" ? QStringLiteral("_uBaseTexture") : QString(sampler);
        const int64_t slot = s.GetSamplerIndex(name);
        ASSERT_GE(slot, 0) << sampler;
        double region[4];
        s.SubmitTexture(slot, t->Handle(), true, region);
    }
    void Flat(Shader& s, const char* sampler, QColor c) {
        Texture2D(s, sampler, 1, 1, [c](int, int) { return c; });
    }

    // Draws one triangle over the whole target and reads both targets. Scene
    // programs get mesh vertices at depth z with the given normal, colour
    // and wave flags; screen programs get primitive vertices with texture
    // coordinates 0 to 1 across the target.
    Picture Draw(Shader& s, float z = 0.5f, QVector4D normal = QVector4D(0, 0, 1, 0), int64_t colour = 0xFFFFFF,
                 double alpha = 1, const std::function<QVector4D(float, float)>& position = nullptr) {
        Mesh<Vertex> tri;
        tri.vertexCount = 3;
        tri.indexCount = 3;
        tri.vertices.Alloc(3, true);
        tri.indices.Alloc(3, true);
        const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
        for (int i = 0; i < 3; i++) {
            const float u = (corners[i][0] + 1) / 2, v = (corners[i][1] + 1) / 2;
            QVector4D p(corners[i][0], corners[i][1], z, 1);
            if (position) p = position(corners[i][0], corners[i][1]);
            if (s.vertexFormat == VertexFormat::Mesh) {
                tri.vertices[i] = Vertex::Make(p.x(), p.y(), p.z(), normal.x(), normal.y(), normal.z(), colour, alpha, u,
                                               v, false, false, 0, false);
            } else {
                const float record[9] = {p.x(), p.y(), p.z(), 1, 1, 1, float(alpha), u, v};
                std::memcpy(&tri.vertices[i], record, sizeof record);
            }
            tri.indices[i] = unsigned(i);
        }
        tri.CreateBuffers(false);
        tri.Bind();
        s.SubmitVertices(DrawKind::TriangleList, 3);
        Picture p;
        p.width = target->Width();
        p.height = target->Height();
        const GLsizei bytes = GLsizei(p.width * p.height * 16);
        for (int t = 0; t < 2; t++) p.targets[t].resize(size_t(p.width * p.height * 4));
        h->gl->glGetTextureImage(target->frameBuffer->colorTexture, 0, GL_RGBA, GL_FLOAT, bytes, p.targets[0].data());
        h->gl->glGetTextureImage(second, 0, GL_RGBA, GL_FLOAT, bytes, p.targets[1].data());
        End();
        return p;
    }

    void End() {
        if (!target) return;
        QOpenGLFunctions_4_5_Core* gl = h->gl;
        const GlName fb = target->frameBuffer->framebuffer;
        gl->glNamedFramebufferTexture(fb, GL_COLOR_ATTACHMENT1, 0, 0);
        const GLenum one = GL_COLOR_ATTACHMENT0;
        gl->glNamedFramebufferDrawBuffers(fb, 1, &one);
        gl->glDeleteTextures(1, &second);
        second = 0;
        target->EndTarget();
        graphicsHandler->currentTarget = nullptr;
        h->currentShader = nullptr;
        h->SetCulling(true);
        target.reset();
    }

    // World (and, for screen programs, clip) position of a pixel's centre
    // on a w x h target with identity matrices.
    static QVector2D PixelPosition(int x, int y, int w, int hgt) {
        return QVector2D((x + 0.5f) / float(w) * 2 - 1, (y + 0.5f) / float(hgt) * 2 - 1);
    }

    std::unique_ptr<Surface> target;
    GlName second = 0;
    std::vector<Texture*> textures;
};

}  // namespace CppProject::Testing
