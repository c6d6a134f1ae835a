// Drawing a surface at the interface scale: which filter each scale and
// filter mode takes, the area filter's pixels against linear filtering, the
// smallest footprint scale the area filter is given, the used area it keeps
// to, and the state left behind.
#include "runtime/app/app_handler.h"
#include "runtime/app/interface_scale_draw.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

#include <QOpenGLFunctions_4_5_Core>
#include <vector>

using namespace CppProject;

namespace {

class InterfaceScaleDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
        h = graphicsHandler;
        appHandler = &handler;
    }
    void TearDown() override {
        if (h) h->currentTarget = nullptr;
        appHandler = nullptr;
    }
    // A surface whose columns hold the grey levels given, on every row.
    void FillColumns(Surface& s, const std::vector<int>& greys) {
        h->MakeCurrent();
        const int w = s.Width(), ht = s.Height();
        std::vector<uint8_t> texels(size_t(w * ht * 4));
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) texels[size_t((y * w + x) * 4 + c)] = uint8_t(c == 3 ? 255 : greys[size_t(x)]);
        h->gl->glTextureSubImage2D(s.frameBuffer->colorTexture, 0, 0, 0, w, ht, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    // Draws source into a fresh black target at the scale; gives the filter used.
    InterfaceScaleFilter DrawInto(Surface& target, Surface& source, double scale, QSize limit = QSize()) {
        h->currentTarget = &target;
        EXPECT_TRUE(target.BeginTarget());
        h->currentShader = primitiveShader;
        primitiveShader->Bind();
        h->ClearColor(0, 0, 0, 1);
        const InterfaceScaleFilter used = InterfaceScaleDraw(&source, limit.isValid() ? limit : source.size, scale);
        EXPECT_EQ(h->currentShader, primitiveShader) << "the shader current before is current again";
        EXPECT_FALSE(h->defaultFilter) << "filtering is off afterwards";
        target.EndTarget();
        h->currentTarget = nullptr;
        return used;
    }
    GraphicsApiHandler* h = nullptr;
    AppHandler handler{AppHandler::Bare{}};
};

}  // namespace

TEST_F(InterfaceScaleDrawTest, EachScaleAndModeTakesItsFilterAndItsPixels) {
    Surface source(QSize(4, 4), false, false);
    FillColumns(source, {0, 255, 0, 255});
    struct Case {
        double scale;
        int64_t mode;
        InterfaceScaleFilter filter;
        std::vector<std::pair<int, int>> pixels;  // (x, red) on row 1
    } cases[] = {
        // Within 0.0001 of a whole scale: point sampling whatever the mode.
        {2.00005, 0, InterfaceScaleFilter::Point, {{0, 0}, {1, 0}, {2, 255}, {3, 255}, {4, 0}, {7, 255}}},
        // The area filter: every output pixel is the mean of the texels under
        // it, so the lit column stays one whole pixel at x 2 and x 5.
        {1.5, 0, InterfaceScaleFilter::Area, {{0, 0}, {1, 128}, {2, 255}, {3, 0}, {4, 128}, {5, 255}}},
        // Linear filtering blends x 2 with its dark neighbour.
        {1.5, 2, InterfaceScaleFilter::Linear, {{0, 0}, {1, 128}, {2, 212}}},
        {1.5, 1, InterfaceScaleFilter::Point, {{0, 0}, {2, 255}, {3, 0}, {5, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mode " << c.mode);
        interface_scale_filter_set(c.mode);
        Surface target(QSize(12, 12), false, false);
        EXPECT_EQ(DrawInto(target, source, c.scale), c.filter);
        for (const auto& [x, red] : c.pixels) EXPECT_NEAR(target.GetPixel(x, 1, false).red(), red, 3) << "x " << x;
    }
}

TEST_F(InterfaceScaleDrawTest, BelowHalfScaleTheAreaFilterAveragesTwoTexelsPerAxis) {
    // Grey 16 * x in column x. At 0.25 the footprint is given as 2 texels
    // (scale 0.5), so output pixel 0 averages columns 1 and 2 and pixel 1
    // columns 5 and 6; a 4-texel footprint would not fit the 3 x 3 cells.
    Surface source(QSize(16, 16), false, false);
    std::vector<int> greys;
    for (int x = 0; x < 16; ++x) greys.push_back(16 * x);
    FillColumns(source, greys);
    interface_scale_filter_set(0);
    Surface target(QSize(8, 8), false, false);
    ASSERT_EQ(DrawInto(target, source, 0.25), InterfaceScaleFilter::Area);
    EXPECT_NEAR(target.GetPixel(0, 1, false).red(), 24, 2);
    EXPECT_NEAR(target.GetPixel(1, 1, false).red(), 88, 2);
    EXPECT_NEAR(target.GetPixel(3, 1, false).red(), 216, 2);
    EXPECT_EQ(target.GetPixel(4, 1, false).red(), 0) << "nothing is drawn past the scaled size";
}

TEST_F(InterfaceScaleDrawTest, TheAreaFilterReadsTheLastUsedColumnInPlaceOfThoseBeyondIt) {
    // Columns 2 and 3 lie outside the used area: the filter reads column 1
    // (lit) there, so the output stays lit where the unused dark texels lie.
    Surface source(QSize(4, 4), false, false);
    FillColumns(source, {0, 255, 0, 0});
    interface_scale_filter_set(0);
    Surface target(QSize(8, 8), false, false);
    ASSERT_EQ(DrawInto(target, source, 1.5, QSize(2, 4)), InterfaceScaleFilter::Area);
    const int reds[] = {0, 128, 255, 255, 255, 255};
    for (int x = 0; x < 6; ++x) EXPECT_NEAR(target.GetPixel(x, 1, false).red(), reds[x], 3) << "x " << x;
    EXPECT_EQ(target.GetPixel(6, 1, false).red(), 0) << "nothing is drawn past the scaled size";
}

TEST_F(InterfaceScaleDrawTest, TheFilterModeIsClampedAndThePresentTestKeepsTheFilteringSetting) {
    interface_scale_filter_set(-3);
    EXPECT_EQ(handler.scaleFilter, 0);
    interface_scale_filter_set(9);
    EXPECT_EQ(handler.scaleFilter, 2);

    Surface source(QSize(4, 4), false, false), target(QSize(8, 8), false, false);
    FillColumns(source, {255, 255, 255, 255});
    h->currentTarget = &target;
    ASSERT_TRUE(target.BeginTarget());
    h->currentShader = primitiveShader;
    primitiveShader->Bind();
    h->ClearColor(0, 0, 0, 1);
    texture_set_interpolation(true);
    interface_scale_present_test(source.id, 1.5);
    EXPECT_TRUE(gpu_get_tex_filter());
    texture_set_interpolation(false);
    interface_scale_present_test(source.id + 1000000, 1.5);  // not a surface: nothing
    h->FlushBatches();
    target.EndTarget();
    EXPECT_EQ(target.GetPixel(5, 5, false).red(), 255);
    EXPECT_EQ(target.GetPixel(6, 6, false).red(), 0);
}
