// Surfaces and frame buffers: clears and read-back in Direct3D's orientation,
// HDR conversion, depth words, caches, sizes beyond the maximum, the
// out-of-memory path and dead surfaces.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/graphics/surface.h"

#include <QOpenGLFunctions_4_5_Core>
#include <algorithm>

namespace CppProject {
namespace {

class SurfaceTest : public Testing::GlTest {
  protected:
    // Makes s the current target, as surface_set_target does.
    void Target(Surface& s) {
        h->currentTarget = &s;
        ASSERT_TRUE(s.BeginTarget());
    }
    void ClearDepthToZero(Surface& s) {
        const GLfloat zero = 0;
        h->gl->glDepthMask(GL_TRUE);
        h->gl->glClearNamedFramebufferfv(s.frameBuffer->framebuffer, GL_DEPTH, 0, &zero);
        h->gl->glDepthMask(GL_FALSE);
    }
    void TearDown() override {
        FrameBuffer::outOfMemoryTestLimit = 0;
        Testing::GlTest::TearDown();
    }
};

TEST_F(SurfaceTest, HdrClearReadsBackClampedAndTruncated) {
    Surface s(QSize(3, 2), true, true);
    Target(s);
    h->ClearColor(2.0, -1.0, 0.5, 1.0);
    const QColor c = s.GetPixel(1, 1, false);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.green(), 0);
    EXPECT_EQ(c.blue(), 127);
    EXPECT_EQ(c.alpha(), 255);
}

TEST_F(SurfaceTest, ClearIgnoresTheColourWriteMaskAndTheScissor) {
    Surface s(QSize(2, 2), false, false);
    Target(s);
    h->ApplyBlend(h->blendNoColor);  // as inside a clip
    h->gl->glEnable(GL_SCISSOR_TEST);
    h->gl->glScissor(0, 0, 1, 1);
    h->ClearColor(0, 1, 0, 1);
    EXPECT_TRUE(h->gl->glIsEnabled(GL_SCISSOR_TEST));
    h->gl->glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(s.GetPixel(1, 1, false), QColor(0, 255, 0, 255));
    GLboolean mask[4];
    h->gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0]);  // the state in force is restored after the clear
    h->ApplyBlend(h->blendOpaque);
    EXPECT_EQ(s.GetPixel(0, 0, false), QColor(0, 255, 0, 255));
}

TEST_F(SurfaceTest, DepthReadsBackAsHalfToOne) {
    Surface s(QSize(4, 4), true, false);
    Target(s);
    h->ClearDepth();
    EXPECT_FLOAT_EQ(s.GetDepth(2, 2, false), 1.0f);
    ClearDepthToZero(s);
    EXPECT_FLOAT_EQ(s.GetDepth(2, 2, false), 0.5f);
}

TEST_F(SurfaceTest, KeptDepthIsReusedUntilTheCacheIsCleared) {
    Surface s(QSize(4, 4), true, false);
    Target(s);
    h->ClearDepth();
    EXPECT_FLOAT_EQ(s.GetDepth(0, 0, true), 1.0f);
    ClearDepthToZero(s);
    EXPECT_FLOAT_EQ(s.GetDepth(0, 0, true), 1.0f);
    s.ClearDepthCache();
    EXPECT_FLOAT_EQ(s.GetDepth(0, 0, true), 0.5f);
}

TEST_F(SurfaceTest, PixelsAreClampedAndTheCacheKeptOnlyOnRequest) {
    Surface s(QSize(4, 3), false, false);
    Target(s);
    h->ClearColor(0, 0, 0, 1);
    // Paint the bottom-left pixel (row 2) through a scissored clear.
    h->gl->glEnable(GL_SCISSOR_TEST);
    h->gl->glScissor(0, 2, 1, 1);  // window row 2 is texture row 2 with the upper-left origin
    const GLfloat red[4] = {1, 0, 0, 1};
    h->gl->glClearNamedFramebufferfv(s.frameBuffer->framebuffer, GL_COLOR, 0, red);
    h->gl->glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(s.GetPixel(-5, 1000000, true), QColor(255, 0, 0, 255));
    h->ClearColor(0, 0, 1, 1);
    EXPECT_EQ(s.GetPixel(0, 2, false), QColor(255, 0, 0, 255));  // held copy, then freed
    EXPECT_EQ(s.GetPixel(0, 2, false), QColor(0, 0, 255, 255));
}

TEST_F(SurfaceTest, NeverSizedSurfaceReadsZero) {
    Surface s(QSize(0, 100), true, false);
    EXPECT_FALSE(s.size.isValid());
    EXPECT_EQ(s.GetPixel(3, 3, false), QColor(0, 0, 0, 0));
    EXPECT_EQ(s.GetDepth(3, 3, false), 0.0f);
    EXPECT_EQ(s.frameBuffer->GetTexture(), 0);
    EXPECT_TRUE(s.ToImage().isNull());
}

TEST_F(SurfaceTest, DepthOfASurfaceWithoutDepthWarns) {
    Surface s(QSize(2, 2), false, false);
    LogCapture log;
    EXPECT_EQ(s.GetDepth(0, 0, false), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] GetDepth on non-depth surface in CppProject::Surface::GetDepth:"));
}

TEST_F(SurfaceTest, WiderThanTheMaximumIsClampedAndPaddedWithZeros) {
    Surface s(QSize(20000, 2), false, false);
    EXPECT_EQ(s.frameBuffer->textureWidth, h->GetMaxTextureSize());
    Target(s);
    h->ClearColor(1, 1, 1, 1);
    std::vector<unsigned char> bytes(size_t(20000) * 2 * 4, 7);
    s.frameBuffer->ReadRgba8(bytes.data());
    const size_t max = size_t(h->GetMaxTextureSize());
    EXPECT_EQ(bytes[(max - 1) * 4], 255);
    EXPECT_EQ(bytes[max * 4], 0);
    EXPECT_EQ(bytes[(20000 + max - 1) * 4 + 3], 255);
    EXPECT_EQ(bytes[(20000 + 19999) * 4], 0);
}

TEST_F(SurfaceTest, ScaleSetsTheProjectionInInterfaceUnits) {
    Surface s(QSize(300, 200), false, false);
    s.SetScale(2);
    // x = 150 units is the right edge, y = 100 units the lower edge.
    const VecType right = s.projection.TransformVec(VecType(150, 100, 0, 1));
    EXPECT_NEAR(right.v[0], 1, 1e-12);
    EXPECT_NEAR(right.v[1], -1, 1e-12);
    s.SetScale(0);
    EXPECT_EQ(s.scale, 1);
    EXPECT_NEAR(s.projection.TransformVec(VecType(300, 0, 0, 1)).v[0], 1, 1e-12);
}

TEST_F(SurfaceTest, SameSizeUpdateAnswersWithoutRemaking) {
    Surface s(QSize(8, 8), false, false);
    const GlName texture = s.frameBuffer->colorTexture;
    EXPECT_TRUE(s.frameBuffer->Update(QSize(8, 8)));
    EXPECT_EQ(s.frameBuffer->colorTexture, texture);
    const int64_t handle = s.frameBuffer->GetTexture();
    s.Resize(QSize(9, 9));
    EXPECT_EQ(s.frameBuffer->GetTexture(), handle);  // kept for the frame buffer's life
    EXPECT_EQ(textureViews.Find(handle), s.frameBuffer->colorTexture);
}

TEST_F(SurfaceTest, ScriptSurfaceOutOfMemoryIsRetiredAndReportedOncePerSize) {
    FrameBuffer::outOfMemoryTestLimit = 1000;
    const int64_t countBefore = Surface::outOfMemoryCount;
    LogCapture log;
    auto* a = new Surface(QSize(), true, false);
    a->quiet = true;
    const int64_t id = a->id;
    a->Resize(QSize(40, 40));
    EXPECT_EQ(Asset::FindOfKind(id, AssetKind::Surface), nullptr);
    EXPECT_EQ(Surface::outOfMemoryCount, countBefore + 1);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(
        "[WARNING] Not enough graphics memory for a 40x40 surface (color), it is not made in "));
    EXPECT_NE(std::find(Surface::deadSurfaces.begin(), Surface::deadSurfaces.end(), a), Surface::deadSurfaces.end());

    auto* b = new Surface(QSize(), true, false);
    b->quiet = true;
    b->Resize(QSize(40, 40));
    EXPECT_EQ(log.Lines().size(), 1);
    auto* c = new Surface(QSize(), true, false);
    c->quiet = true;
    c->Resize(QSize(50, 50));
    EXPECT_EQ(log.Lines().size(), 2);

    // The current target survives one pass and goes on the next.
    h->currentTarget = c;
    DeleteDeadSurfaces();
    EXPECT_EQ(Surface::deadSurfaces, std::vector<Surface*>{c});
    h->currentTarget = nullptr;
    DeleteDeadSurfaces();
    EXPECT_TRUE(Surface::deadSurfaces.empty());
}

TEST_F(SurfaceTest, SurfaceOfTheRuntimeOutOfMemoryIsFatal) {
    FrameBuffer::outOfMemoryTestLimit = 1000;
    Surface s(QSize(), true, false);
    s.isWindow = true;
    QString text;
    try {
        s.Resize(QSize(64, 64));
    } catch (const QString& t) {
        text = t;
    }
    EXPECT_TRUE(text.startsWith("Not enough graphics memory for the window (64x64)\nin CppProject::Surface::Resize:"))
        << text.toStdString();
}

TEST_F(SurfaceTest, BudgetRefusalTakesTheOutOfMemoryPath) {
    const int64_t limit = gpuMemory.limit;
    gpuMemory.limit = gpuMemory.used + 1000;
    auto* s = new Surface(QSize(), false, false);
    s->quiet = true;
    s->Resize(QSize(100, 100));
    gpuMemory.limit = limit;
    EXPECT_TRUE(s->frameBuffer->failed);
    EXPECT_EQ(s->kind, AssetKind::None);
    EXPECT_EQ(Surface::deadSurfaces.back(), s);
    DeleteDeadSurfaces();  // deletes s
}

}  // namespace
}  // namespace CppProject
