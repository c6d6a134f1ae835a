// The graphics handler: result checks and the lost device, blend, depth and
// culling state choice, frustum planes and box tests, Bounds.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/graphics/graphics_handler.h"

#include <QOpenGLFunctions_4_5_Core>
#include <cmath>

namespace CppProject {
namespace {

using Testing::GlTest;

QString FatalText(const std::function<void()>& f) {
    try {
        f();
    } catch (const QString& text) {
        return text;
    }
    return QString();
}

TEST(DeviceCheck, SuccessCodesReturnFalseAndLogNothing) {
    GraphicsApiHandler h;
    LogCapture log;
    EXPECT_FALSE(h.Check(GpuResult::Ok, "f", 1));
    EXPECT_FALSE(h.Check(GpuResult::False, "f", 1));
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST(DeviceCheck, LostDeviceIsLoggedOnceThenShort) {
    GraphicsApiHandler h;  // no context: the reason is the code itself
    LogCapture log;
    const QString first = FatalText([&] { h.Check(GpuResult::DeviceRemoved, "CppProject::X::Y", 12); });
    EXPECT_TRUE(first.startsWith("OpenGL error: GPU device instance suspended: ")) << first.toStdString();
    EXPECT_TRUE(first.endsWith("\nin CppProject::X::Y:12"));
    int lostLines = 0;
    for (const QString& l : log.Lines()) lostLines += l.startsWith("OpenGL device lost, reason 0x887A0005: ");
    EXPECT_EQ(lostLines, 1);
    EXPECT_TRUE(h.deviceSuspended);

    log.Clear();
    const QString second = FatalText([&] { h.Check(GpuResult::Fail, "CppProject::X::Z", 3); });
    EXPECT_EQ(second, "OpenGL error: Unspecified error\nin CppProject::X::Z:3");
    const QString third = FatalText([&] { h.Check(GpuResult::DeviceHung, "CppProject::X::Z", 4); });
    EXPECT_EQ(third, "OpenGL error: GPU device instance suspended\nin CppProject::X::Z:4");
    for (const QString& l : log.Lines()) EXPECT_FALSE(l.startsWith("OpenGL device lost"));
}

class DeviceState : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // Start every case from the start-up state of the resources.
        h->SetBlendingFuncs(5, 6, 5, 6);
        h->SetDepthTest(false);
        h->SetDepthWrite(false);
        h->SetCullFront(false);
        h->SetCulling(true);
    }
    GLint Get(GLenum what) {
        GLint v = 0;
        h->gl->glGetIntegerv(what, &v);
        return v;
    }
};

TEST_F(DeviceState, BlendPresetsReachTheContextAndEqualQuadruplesShareOneState) {
    const size_t before = h->blendCache.size();
    h->SetBlendingFuncs(5, 2, 5, 2);
    EXPECT_EQ(Get(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Get(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(Get(GL_BLEND_DST_ALPHA), GL_ONE);
    const int64_t additive = h->blendCurrent;
    h->SetBlendingFuncs(5, 6, 5, 6);
    h->SetBlendingFuncs(5, 2, 5, 2);
    EXPECT_EQ(h->blendCurrent, additive);
    EXPECT_LE(h->blendCache.size(), before + 1);
    EXPECT_TRUE(h->gl->glIsEnabled(GL_BLEND));
}

TEST_F(DeviceState, ColourFactorsBecomeAlphaFactorsInTheAlphaHalf) {
    h->SetBlendingFuncs(3, 4, 3, 4);
    EXPECT_EQ(Get(GL_BLEND_SRC_RGB), GL_SRC_COLOR);
    EXPECT_EQ(Get(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(Get(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(Get(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(DeviceState, FactorOutsideTheTableIsFatal) {
    const QString text = FatalText([&] { h->SetBlendingFuncs(5, 12, 5, 6); });
    EXPECT_TRUE(text.startsWith("OpenGL error: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("CppProject::GraphicsApiHandler::SetBlendingFuncs"));
    h->blendSrc = 0;  // the failed quadruple was stored before the refusal
}

TEST_F(DeviceState, DepthStateFollowsBothFlags) {
    struct Case {
        bool test, write;
        int key;
    };
    h->SetDepthWrite(true);  // without the test: still no depth
    EXPECT_EQ(h->currentDepthStencil, 2);
    EXPECT_FALSE(h->gl->glIsEnabled(GL_DEPTH_TEST));
    for (Case c : {Case{true, true, 0}, Case{true, false, 1}, Case{false, false, 2}, Case{true, true, 0}}) {
        h->SetDepthTest(c.test);
        h->SetDepthWrite(c.write);
        EXPECT_EQ(h->currentDepthStencil, c.key);
        EXPECT_EQ(bool(h->gl->glIsEnabled(GL_DEPTH_TEST)), c.test);
        EXPECT_EQ(Get(GL_DEPTH_WRITEMASK), c.key == 0 ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(DeviceState, LastCullingChangeDecides) {
    h->SetCullFront(true);
    h->SetCulling(false);
    EXPECT_FALSE(h->gl->glIsEnabled(GL_CULL_FACE));
    h->SetCulling(true);
    h->SetCulling(false);
    h->SetCullFront(false);  // cull front was on: this change selects back culling
    EXPECT_TRUE(h->gl->glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Get(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(Get(GL_FRONT_FACE), GL_CW);
}

TEST_F(DeviceState, ClipEndLeavesDepthOff) {
    h->SetDepthTest(true);
    h->SetDepthWrite(true);
    h->ClipEnd();
    EXPECT_EQ(h->currentDepthStencil, 2);
    EXPECT_FALSE(h->gl->glIsEnabled(GL_DEPTH_TEST));
    h->SetDepthTest(false);
}

TEST_F(DeviceState, LodBiasReachesEverySampler) {
    h->SetLODBias(2);
    for (GlName s : {h->samplerPoint, h->samplerLinear, h->samplerPointMip, h->samplerLinearMip}) {
        GLfloat bias = 0;
        h->gl->glGetSamplerParameterfv(s, GL_TEXTURE_LOD_BIAS, &bias);
        EXPECT_EQ(bias, 2.0f);
    }
    h->SetLODBias(0);
}

TEST_F(DeviceState, UnboundSlotsSampleTheTransparentTexture) {
    auto boundAt = [&](GLuint slot) {
        GLint name = 0;
        h->gl->glGetIntegeri_v(GL_TEXTURE_BINDING_2D, slot, &name);
        return GlName(name);
    };
    GlName texture = 0;
    h->gl->glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    h->gl->glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
    GlName samplers[5] = {}, textures[5] = {};
    for (GlName& s : samplers) s = h->samplerPoint;
    textures[3] = texture;
    h->SetSamplersAndTextures(samplers, textures, 5);
    EXPECT_EQ(boundAt(3), texture);
    EXPECT_EQ(boundAt(2), h->transparentTexture);
    EXPECT_EQ(h->boundTextureCount, 4);
    h->UnbindTextures();
    EXPECT_EQ(boundAt(3), h->transparentTexture);
    EXPECT_EQ(h->boundTextureCount, 0);
    h->gl->glDeleteTextures(1, &texture);
}

TEST(Frustum, PlanesOnlyFromPerspectiveAndBoxesAgainstThem) {
    GraphicsApiHandler h;
    Bounds unit;
    unit.AddPoint(-1, -1, 9);
    unit.AddPoint(1, 1, 11);
    EXPECT_FALSE(h.BoxInFrustum(unit));  // zero planes fail every box

    h.SetMatrix(1, Matrix::Ortho(0, 10, 10, 0, -1, 1));
    for (const VecType& p : h.frustumPlanes) EXPECT_EQ(p.v[0] + p.v[1] + p.v[2] + p.v[3], 0);
    EXPECT_TRUE(h.frustumDirty);

    h.SetMatrix(0, Matrix::Identity());
    h.SetMatrix(1, Matrix::Perspective(90, 1, 1, 100));
    EXPECT_FALSE(h.frustumDirty);
    for (const VecType& p : h.frustumPlanes)
        EXPECT_NEAR(std::sqrt(p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]), 1, 1e-6);
    EXPECT_TRUE(h.BoxInFrustum(unit));

    struct Case {
        double x0, y0, z0, x1, y1, z1;
        bool in;
    } cases[] = {
        {-1, -1, 0.2, 1, 1, 0.4, false},    // wholly before the near plane
        {-1, -1, 0.5, 1, 1, 2, true},       // straddles the near plane
        {50, -1, 9, 60, 1, 11, false},      // right of the view
        {-1, -1, 150, 1, 1, 160, false},    // beyond the far plane
    };
    for (const Case& c : cases) {
        Bounds b;
        b.AddPoint(c.x0, c.y0, c.z0);
        b.AddPoint(c.x1, c.y1, c.z1);
        EXPECT_EQ(h.BoxInFrustum(b), c.in) << c.x0 << " " << c.z0;
    }

    // A new view marks the planes stale; the next perspective projection
    // recomputes them, an orthographic one leaves them.
    h.SetMatrix(0, Matrix::Translation(0, 0, 200));
    EXPECT_TRUE(h.frustumDirty);
    h.SetMatrix(1, Matrix::Perspective(90, 1, 1, 100));
    EXPECT_FALSE(h.BoxInFrustum(unit));
}

TEST(BoundsBox, EmptyBoxesAddNothingAndCornersAreTransformed) {
    Bounds b;
    Bounds empty;
    b.AddBox(empty);
    EXPECT_TRUE(b.empty);
    b.AddPoint(1, 2, 3);
    EXPECT_FALSE(b.empty);
    b.AddPoint(-1, 5, 0);
    EXPECT_EQ(b.min.v[0], -1);
    EXPECT_EQ(b.max.v[1], 5);
    EXPECT_EQ(b.min.v[2], 0);
    Bounds moved;
    moved.AddTransformedBox(b, Matrix::Translation(10, 0, 0));
    EXPECT_EQ(moved.min.v[0], 9);
    EXPECT_EQ(moved.max.v[0], 11);
    moved.AddTransformedBox(empty, Matrix::Translation(100, 0, 0));
    EXPECT_EQ(moved.max.v[0], 11);
}

}  // namespace
}  // namespace CppProject
