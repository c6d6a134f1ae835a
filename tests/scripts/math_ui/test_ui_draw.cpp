// The base drawing primitives read back from the picture: box colour rule,
// outline strip through whole-unit corners, four-band outlines inside and
// outside, and labels skipped outside the content area with the draw state
// put back.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/scripts/math_ui/program_state.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "scripts/render/textures/textures.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {
namespace {

constexpr int64_t Red = 0x0000FF, Green = 0x00FF00;
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiDraw : public Testing::SurfaceDrawTest {
  protected:
    UiDraw() : SurfaceDrawTest(QSize(64, 64)) {}
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        draw_set_color(Green);
    }
    void TearDown() override {
        FinishDrawing();
        if (font > 0) font_delete(font);
        SurfaceDrawTest::TearDown();
    }
    int64_t font = -1;
};

TEST_F(UiDraw, BoxColourRule) {
    // Undefined colour: the draw colour at the draw alpha, the alpha argument ignored.
    draw_set_alpha(0.5);
    EXPECT_EQ(draw_box(0, 0, 8, 8, false, VarType(), 0.1), 0);
    EXPECT_NEAR(Pixel(4, 4).green(), 128, 2);
    EXPECT_EQ(Pixel(4, 4).red(), 0);
    // A colour: alpha x the draw alpha.
    draw_box(10, 0, 8, 8, false, VarType(Red), 0.5);
    EXPECT_NEAR(Pixel(14, 4).red(), 64, 2);
    // Nothing for a zero alpha or an empty size.
    draw_box(20, 0, 8, 8, false, VarType(Red), 0);
    draw_box(30, 0, 0, 8, false, VarType(Red), 1);
    draw_box(40, 0, 8, -1, false, VarType(Red), 1);
    EXPECT_EQ(Pixel(24, 4), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(30, 4), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(44, 0), QColor(0, 0, 0));
    EXPECT_EQ(draw_get_color(), Green) << "the draw state is not changed";
}

TEST_F(UiDraw, BoxOutlineIsOneStripThroughWholeUnitCorners) {
    const int64_t start = Fresh();
    draw_box(10.7, 5, 20, 10, true, VarType(Red), 1);
    EXPECT_EQ(r->type, PrimitiveType::LineStrip);
    ASSERT_EQ(r->vertexCount - start, 5);
    const float expected[5][2] = {{10, 5}, {30, 5}, {30, 15}, {10, 15}, {10, 5}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(r->vertices[start + k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(r->vertices[start + k].y, expected[k][1]) << k;
    }
}

TEST_F(UiDraw, OutlineBandsLieOutsideOrInside) {
    draw_outline(10, 10, 10, 10, 2, VarType(Red), 1, false);
    for (auto [x, y] : {std::pair{8, 8}, {21, 21}, {8, 15}, {21, 15}, {15, 8}, {15, 21}})
        EXPECT_EQ(Pixel(x, y), QColor(255, 0, 0)) << x << "," << y;
    EXPECT_EQ(Pixel(7, 7), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(22, 22), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(10, 10), QColor(0, 0, 0)) << "the rectangle itself stays empty";

    draw_outline(40, 10, 10, 10, 2, VarType(Red), 1, true);
    for (auto [x, y] : {std::pair{40, 10}, {49, 19}, {41, 15}, {48, 15}})
        EXPECT_EQ(Pixel(x, y), QColor(255, 0, 0)) << x << "," << y;
    EXPECT_EQ(Pixel(42, 12), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(47, 17), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(39, 15), QColor(0, 0, 0));

    // A colour at alpha 0.5 under a draw alpha of 0.5 shows at 0.25, once.
    draw_set_alpha(0.5);
    draw_outline(10, 40, 10, 10, 1, VarType(Red), 0.5, false);
    EXPECT_NEAR(Pixel(15, 39).red(), 64, 2);
}

TEST_F(UiDraw, LabelsOutsideTheContentAreaAreSkippedAndTheStateIsPutBack) {
    Testing::ProgramState s;
    font = font_add(StringType::FromCStr(dejaVu), 8, false, false, 0, 0);
    ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
    draw_set_font(font);
    s.state->content_x = VarType(0.0);
    s.state->content_y = VarType(0.0);
    s.state->content_width = VarType(40.0);
    s.state->content_height = VarType(40.0);
    auto label = [](std::initializer_list<VarType> values) {
        std::vector<VarType> args(values);
        return draw_label(VarArgs(args.data(), args.data() + args.size()));
    };

    // Fresh() submits what is pending, so the count after a draw is what it added.
    int64_t start = Fresh();
    label({VarType("abc"), VarType(41.0), VarType(10.0)});
    label({VarType("abc"), VarType(41.0), VarType(10.0), VarType(int64_t(2)), VarType(int64_t(0))});
    EXPECT_EQ(r->vertexCount, start) << "right of the content area, aligned right or not";
    EXPECT_EQ(r->halign, 0) << "a skipped label resets the alignment";

    draw_set_alpha(0.8);
    start = Fresh();
    label({VarType("abc"), VarType(5.0), VarType(10.0), VarType(int64_t(0)), VarType(int64_t(0)), VarType(Red),
           VarType(0.5)});
    ASSERT_GT(r->vertexCount, start);
    EXPECT_NEAR(r->vertices[start].a, 0.4, 1e-3) << "alpha x the draw alpha";
    EXPECT_FLOAT_EQ(r->vertices[start].r, 1);
    EXPECT_NEAR(draw_get_alpha(), 0.8, 1e-4);
    EXPECT_EQ(draw_get_color(), Green);

    // A font given stays set; a colour of -4 keeps the draw colour.
    const int64_t other = font_add(StringType::FromCStr(dejaVu), 12, false, false, 0, 0);
    start = Fresh();
    label({VarType("abc"), VarType(5.0), VarType(20.0), VarType(int64_t(1)), VarType(int64_t(1)),
           VarType(int64_t(-4)), VarType(1.0), VarType(other)});
    ASSERT_GT(r->vertexCount, start);
    EXPECT_FLOAT_EQ(r->vertices[start].g, 1) << "the draw colour";
    EXPECT_EQ(draw_get_font(), other);
    EXPECT_EQ(r->halign, 0);
    r->font = nullptr;
    font_delete(other);
}

TEST_F(UiDraw, AMissingPictureGivesTheMissingTexturePattern) {
    const int64_t texture = texture_create(StringType::FromCStr("/nonexistent/zb-no-such-picture.png"));
    ASSERT_EQ(sprite_get_width(texture), 16);
    EXPECT_EQ(sprite_get_height(texture), 16);
    Retarget();
    draw_clear(0xFFFFFF);  // so that the black quarters show
    draw_set_alpha(1);
    draw_sprite_ext(texture, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Pixel(12, 12), QColor(255, 0, 255)) << "upper left";
    EXPECT_EQ(Pixel(22, 12), QColor(0, 0, 0)) << "upper right";
    EXPECT_EQ(Pixel(12, 22), QColor(0, 0, 0)) << "lower left";
    EXPECT_EQ(Pixel(22, 22), QColor(255, 0, 255)) << "lower right";
    sprite_delete(texture);
}

}  // namespace
}  // namespace CppProject
