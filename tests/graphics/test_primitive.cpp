// The primitive renderer: list conversion of strips, fans and line strips,
// widened lines, depth per primitive, colour integers, the batch dropped
// without a shader, and pictures drawn through the "primitive" shader.
#include "tests/graphics/surface_draw_test.h"

#include "runtime/log/log.h"

#include <cmath>
#include <vector>

namespace CppProject {
namespace {

std::vector<unsigned> Indices(const PrimitiveRenderer& r) { return {r.indices.data, r.indices.data + r.indexCount}; }

// The renderer on its own, collecting without drawing (no shader is current).
class PrimitiveBatching : public Testing::GlTest {
  protected:
    void SetUp() override {
        Testing::GlTest::SetUp();
        savedShader = h->currentShader;
        h->currentShader = nullptr;
    }
    void TearDown() override {
        h->currentShader = savedShader;
        Testing::GlTest::TearDown();
    }
    void AddQuadCorners(PrimitiveRenderer& r) {
        for (int i = 0; i < 4; ++i) r.AddVertex(MakePrimitiveVertex(float(i % 2) * 10, float(i / 2) * 10, 0, 0, -1, 1));
    }
    Shader* savedShader = nullptr;
};

TEST_F(PrimitiveBatching, StripsFansAndLineStripsBecomeLists) {
    struct Case {
        int64_t type;
        std::vector<unsigned> indices;
    } cases[] = {
        {PrimitiveType::TriangleStrip, {0, 1, 2, 2, 1, 3}},
        {PrimitiveType::TriangleFan, {0, 1, 2, 0, 2, 3}},
        {PrimitiveType::LineStrip, {0, 1, 1, 2, 2, 3}},
        {PrimitiveType::TriangleList, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        PrimitiveRenderer r;
        r.Begin(c.type, 0);
        AddQuadCorners(r);
        EXPECT_EQ(Indices(r), c.indices) << "type " << c.type;
        EXPECT_EQ(r.vertexCount, 4);
    }
}

TEST_F(PrimitiveBatching, SecondFanInOneBatchIsCentredOnItsOwnFirstVertex) {
    PrimitiveRenderer r;
    r.Begin(PrimitiveType::TriangleFan, 0);
    AddQuadCorners(r);
    r.Begin(PrimitiveType::TriangleFan, 0);
    AddQuadCorners(r);
    EXPECT_EQ(Indices(r), (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(r.kind, 1);
}

TEST_F(PrimitiveBatching, LinesOnScaledTargetsAreWholeDevicePixelsWide) {
    struct Case {
        double scale, width;
    } cases[] = {{1.5, 2 / 1.5}, {0.5, 2.0}, {2.0, 1.0}};
    for (const Case& c : cases) {
        Surface target(QSize(), false, false);
        target.SetScale(c.scale);
        h->currentTarget = &target;
        PrimitiveRenderer r;
        r.Begin(PrimitiveType::LineList, 0);
        r.AddVertex(MakePrimitiveVertex(0, 5, 0, 0, -1, 1));
        r.AddVertex(MakePrimitiveVertex(10, 5, 0, 0, -1, 1));
        r.AddVertex(MakePrimitiveVertex(3, 0, 0, 0, -1, 1));
        r.AddVertex(MakePrimitiveVertex(3, 10, 0, 0, -1, 1));
        h->currentTarget = nullptr;
        EXPECT_EQ(r.kind, 1);
        ASSERT_EQ(r.vertexCount, 8);
        EXPECT_EQ(Indices(r), (std::vector<unsigned>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
        // Horizontal segment: the quad spans y 5 +- width / 2.
        EXPECT_NEAR(r.vertices[0].y - r.vertices[1].y, c.width, 1e-6) << c.scale;
        // Vertical segment: spans x 3 -+ width / 2.
        EXPECT_NEAR(r.vertices[5].x - r.vertices[4].x, c.width, 1e-6) << c.scale;
    }
}

TEST_F(PrimitiveBatching, ZeroLengthWideLineIsADegenerateQuad) {
    Surface target(QSize(), false, false);
    target.SetScale(2);
    h->currentTarget = &target;
    PrimitiveRenderer r;
    r.Begin(PrimitiveType::LineStrip, 0);
    r.AddVertex(MakePrimitiveVertex(4, 4, 0, 0, -1, 1));
    r.AddVertex(MakePrimitiveVertex(4, 4, 0, 0, -1, 1));
    h->currentTarget = nullptr;
    ASSERT_EQ(r.vertexCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(r.vertices[i].x) && std::isfinite(r.vertices[i].y));
        EXPECT_EQ(r.vertices[i].x, 4);  // offset along (0, 1) only
    }
}

TEST_F(PrimitiveBatching, EachPrimitiveIsAStepDeeperAndTransformsApply) {
    PrimitiveRenderer r;
    for (int n = 1; n <= 3; ++n) {
        r.Begin(PrimitiveType::TriangleList, 0, QTransform::fromTranslate(100, 0));
        r.AddVertex(MakePrimitiveVertex(1, 2, 0.5f, 0.5f, 0, 1));
        EXPECT_FLOAT_EQ(r.vertices[n - 1].z, float(n * 0.0001));
        EXPECT_EQ(r.vertices[n - 1].x, 101);
    }
}

TEST_F(PrimitiveBatching, BatchWithoutAReadyShaderIsDroppedWithOneWarning) {
    PrimitiveRenderer r;
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        r.Begin(PrimitiveType::TriangleStrip, 0);
        AddQuadCorners(r);
        r.SubmitBatch();
        EXPECT_EQ(r.vertexCount, 0);
        EXPECT_EQ(r.indexCount, 0);
        EXPECT_EQ(r.kind, 0);
    }
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] No ready shader: the pending 2D batch is dropped in "));
    EXPECT_EQ(r.TakeBatchCount(), 0);
}

TEST(ColourIntegers, ConvertBothWays) {
    const QColor white = MakeQColor(-1, 0.5);
    EXPECT_EQ(white, QColor(255, 255, 255, 127));
    EXPECT_EQ(MakeQColor(0x30201, 1.0), QColor(1, 2, 3, 255));
    EXPECT_EQ(QColorToColor(QColor(255, 128, 0)), 33023);
    const PrimitiveVertex v = MakePrimitiveVertex(0, 0, 0, 0, -5, 0.25f);
    EXPECT_EQ(v.r + v.g + v.b, 3.0f);
    EXPECT_EQ(v.a, 0.25f);
}

// Pictures through the built-in "primitive" shader.
class PrimitiveDrawing : public Testing::SurfaceDrawTest {
  protected:
    // A filled rectangle sampling a white texture of its own, so that the
    // picture does not depend on the texture pages.
    void Rect(double x1, double y1, double x2, double y2, QColor c) {
        if (!white) {
            white = new Surface(QSize(1, 1), false, false);
            Surface* current = h->currentTarget;
            h->currentTarget = white;
            h->ClearColor(1, 1, 1, 1);
            h->currentTarget = current;
        }
        const int64_t color = QColorToColor(c);
        r->Begin(PrimitiveType::TriangleStrip, white->frameBuffer->GetTexture());
        r->AddVertex(MakePrimitiveVertex(float(x1), float(y1), 0, 0, color, 1));
        r->AddVertex(MakePrimitiveVertex(float(x2), float(y1), 1, 0, color, 1));
        r->AddVertex(MakePrimitiveVertex(float(x1), float(y2), 0, 1, color, 1));
        r->AddVertex(MakePrimitiveVertex(float(x2), float(y2), 1, 1, color, 1));
    }
    static Surface* white;
};
Surface* PrimitiveDrawing::white = nullptr;

TEST_F(PrimitiveDrawing, TopRectangleStaysOnTopThroughASecondSurface) {
    Surface a(QSize(16, 16), true, false), b(QSize(16, 16), true, false);
    Target(a);
    h->ClearColor(0, 0, 0, 1);
    Rect(0, 0, 16, 4, QColor(255, 0, 0));
    h->FlushBatches();
    EXPECT_EQ(a.GetPixel(8, 1, false), QColor(255, 0, 0, 255));
    EXPECT_EQ(a.GetPixel(8, 14, false), QColor(0, 0, 0, 255));

    Target(b);
    h->ClearColor(0, 0, 1, 1);
    r->Begin(PrimitiveType::TriangleStrip, a.frameBuffer->GetTexture());
    r->AddVertex(MakePrimitiveVertex(0, 0, 0, 0, -1, 1));
    r->AddVertex(MakePrimitiveVertex(16, 0, 1, 0, -1, 1));
    r->AddVertex(MakePrimitiveVertex(0, 16, 0, 1, -1, 1));
    r->AddVertex(MakePrimitiveVertex(16, 16, 1, 1, -1, 1));
    h->FlushBatches();
    EXPECT_EQ(b.GetPixel(8, 1, false), QColor(255, 0, 0, 255));
    EXPECT_EQ(b.GetPixel(8, 14, false), QColor(0, 0, 0, 255));
    a.EndTarget();
    b.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(PrimitiveDrawing, KindChangeSubmitsAndStatisticsCountWhatWasDrawn) {
    Surface s(QSize(8, 8), false, false);
    Target(s);
    r->TakeBatchCount(), r->TakeLineCount(), r->TakeTriangleCount();
    r->color = QColor(255, 255, 255);
    r->Begin(PrimitiveType::TriangleList, 0, QTransform::fromTranslate(1, 0));
    for (int i = 0; i < 3; ++i) r->AddVertex(MakePrimitiveVertex(i, i % 2, 0, 0, -1, 1));
    r->Begin(PrimitiveType::TriangleList, 0, QTransform::fromTranslate(2, 0));
    for (int i = 0; i < 3; ++i) r->AddVertex(MakePrimitiveVertex(i, i % 2, 0, 0, -1, 1));
    r->Begin(PrimitiveType::LineStrip, 0);
    for (int i = 0; i < 4; ++i) r->AddVertex(MakePrimitiveVertex(i, 4, 0, 0, -1, 1));
    h->FlushBatches();
    EXPECT_EQ(r->TakeBatchCount(), 2);
    EXPECT_EQ(r->TakeTriangleCount(), 2);
    EXPECT_EQ(r->TakeLineCount(), 3);
    EXPECT_EQ(r->TakeBatchCount(), 0);
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(PrimitiveDrawing, ClipRectangleLimitsDrawingAndLeavesColourUntouched) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    h->ClearColor(0, 0, 0, 1);
    r->color = QColor(255, 255, 255);
    h->ClipBegin(QRect(4, 4, 8, 8));
    EXPECT_EQ(s.GetPixel(6, 6, false), QColor(0, 0, 0, 255));  // the mask drew no colour
    Rect(0, 0, 16, 16, QColor(0, 255, 0));
    h->ClipEnd();
    EXPECT_EQ(s.GetPixel(6, 6, false), QColor(0, 255, 0, 255));
    EXPECT_EQ(s.GetPixel(1, 1, false), QColor(0, 0, 0, 255));
    EXPECT_EQ(s.GetPixel(13, 13, false), QColor(0, 0, 0, 255));
    s.EndTarget();

    // Without a stencil buffer there is nothing to clip with: drawn whole.
    Surface flat(QSize(16, 16), false, false);
    Target(flat);
    h->ClearColor(0, 0, 0, 1);
    h->ClipBegin(QRect(4, 4, 8, 8));
    Rect(0, 0, 16, 16, QColor(0, 255, 0));
    h->ClipEnd();
    EXPECT_EQ(flat.GetPixel(1, 1, false), QColor(0, 255, 0, 255));
    flat.EndTarget();
    h->currentTarget = nullptr;
}

}  // namespace
}  // namespace CppProject
