// The base primitives: drop shadows, hover frames, pictures covering a box,
// composition guides (including huge counts from a project file), circles
// and patterns that must end, the loading bar's fill, micro-animation goals,
// percent, the layout cursor and the note rows of the tabs.
#include "tests/scripts/ui_controls/ui_fixture.h"

#include "scripts/ui/controls/controls.h"
#include "scripts/ui/tab/layout_cursor.h"

#include <cmath>

namespace CppProject {
namespace {

using Testing::Red;

class UiPrimitives : public Testing::UiFixture {
  protected:
    // The vertices added since start (Fresh), read before the batch is drawn.
    int64_t Added(int64_t start) { return r->vertexCount - start; }
    // The x and y range of the vertices added since start.
    QRectF Extent(int64_t start) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int64_t k = start; k < r->vertexCount; ++k) {
            x0 = std::min(x0, r->vertices[k].x);
            y0 = std::min(y0, r->vertices[k].y);
            x1 = std::max(x1, r->vertices[k].x);
            y1 = std::max(y1, r->vertices[k].y);
        }
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
};

TEST_F(UiPrimitives, DropShadowIsANineSliceOnlyForBoxesOfAtLeast22) {
    uiSprites.dropshadow = MakeSprite(55, 55);
    int64_t start = Fresh();
    draw_dropshadow(50, 50, 20, 40, VarType(Black), 1);
    EXPECT_EQ(Added(start), 0) << "20 wide is less than the 22 the corners need";

    start = Fresh();
    draw_dropshadow(50, 50, 22, 22, VarType(Black), 1);
    EXPECT_EQ(Added(start), 4 * 6) << "four corner quads (two triangles each), no middles";
    EXPECT_EQ(Extent(start), QRectF(QPointF(34, 34), QPointF(34 + 54, 34 + 54)))
        << "27-unit corners from 16 units outside the box";

    start = Fresh();
    draw_dropshadow(50, 50, 100, 60, VarType(Black), 1);
    EXPECT_EQ(Added(start), 8 * 6) << "corners and the four stretched sides";
    EXPECT_EQ(Extent(start), QRectF(QPointF(34, 34), QPointF(166, 126)));
}

TEST_F(UiPrimitives, HoverFrameFadesInnerThenOuter) {
    draw_box_hover(20, 20, 40, 20, 0.25);
    EXPECT_GT(Pixel(20, 19).red(), 0) << "inner frame at a quarter of the hover";
    EXPECT_EQ(Pixel(20, 18), QColor(0, 0, 0)) << "outer frame not yet";
    draw_box_hover(100, 20, 40, 20, 1);
    EXPECT_NEAR(Pixel(100, 19).red(), 255 * 0.45, 3) << "inner frame at the overlay alpha";
    EXPECT_NEAR(Pixel(100, 18).red(), 255 * 0.45, 3) << "outer frame at the overlay alpha";
    const int64_t start = Fresh();
    draw_box_hover(20, 60, 40, 20, 0);
    EXPECT_EQ(Added(start), 0);
}

TEST_F(UiPrimitives, ImageCoversTheBoxKeepingItsAspect) {
    const int64_t wide = MakeSprite(100, 50);
    int64_t start = Fresh();
    draw_image_box_cover(wide, 0, 0, 100, 100);
    EXPECT_EQ(Extent(start), QRectF(QPointF(-50, 0), QPointF(150, 100))) << "scale 2, x moved by -50";
    start = Fresh();
    draw_image_box_cover(wide, 10, 10, 40, 20);
    EXPECT_EQ(Extent(start), QRectF(QPointF(10, 10), QPointF(50, 30))) << "the sprite's own aspect: no offset";
    start = Fresh();
    draw_image_box_cover(987654, 0, 0, 10, 10);
    EXPECT_EQ(Added(start), 0) << "a missing sprite draws nothing";
}

TEST_F(UiPrimitives, CompositionGuidesDrawTheirLinesAndClampProjectCounts) {
    struct Case {
        int64_t kind;
        double columns, rows;
        int64_t lines;
    };
    const Case cases[] = {
        {0, 3, 3, 4},     {0, 1, 1, 0},     {0, 4, 2, 4},    {0, -5, 3, 2},   {1, 3, 3, 8},
        {2, 3, 3, 3},     {3, 3, 2, 128},   {3, 3, 0, 0},    {5, 3, 3, 0},    {-1, 3, 3, 0},
        {0, 1e7, 1, GuideCountMax - 1}, {3, 3, 1e7, 64 * GuideCountMax},
    };
    for (const Case& c : cases) {
        a->project_composition_guide = VarType(c.kind);
        a->project_grid_columns = VarType(c.columns);
        a->project_grid_rows = VarType(c.rows);
        const int64_t start = Fresh();
        draw_composition_guide(0, 0, 200, 100, 0.8);
        EXPECT_EQ(Added(start), 2 * c.lines) << "kind " << c.kind << ", " << c.columns << " x " << c.rows;
    }

    // Thirds of a 3 x 3 grid; on a square, both triangle feet at the centre.
    a->project_composition_guide = VarType(int64_t(0));
    a->project_grid_columns = a->project_grid_rows = VarType(int64_t(3));
    int64_t start = Fresh();
    draw_composition_guide(0, 0, 90, 60, 0.8);
    EXPECT_FLOAT_EQ(r->vertices[start].x, 30);
    EXPECT_FLOAT_EQ(r->vertices[start + 2].x, 60);
    EXPECT_FLOAT_EQ(r->vertices[start + 4].y, 20);
    EXPECT_NEAR(r->vertices[start].a, 0.8, 1e-3) << "the given alpha at a draw alpha of 1";
    a->project_composition_guide = VarType(int64_t(2));
    start = Fresh();
    draw_composition_guide(0, 0, 100, 100, 1);
    for (int64_t k : {start + 3, start + 5}) {
        EXPECT_FLOAT_EQ(r->vertices[k].x, 50);
        EXPECT_FLOAT_EQ(r->vertices[k].y, 50);
    }
}

TEST_F(UiPrimitives, CirclesAndPatternsEndOnBadInput) {
    int64_t start = Fresh();
    draw_circle_ext(50, 50, 10, true, -3, Red, 1);
    draw_circle_ext(50, 50, 10, true, std::nan(""), Red, 1);
    EXPECT_EQ(Added(start), 0) << "no step that never reaches the end";
    draw_circle_ext(50, 50, 10, false, 4, Red, 1);
    EXPECT_EQ(Added(start), 6) << "centre and the ring at 0, s, 2s, 3s and 4s";

    uiSprites.pattern_left = uiSprites.pattern_right = 987654;  // missing: height -1
    start = Fresh();
    draw_pattern(0, 0, 100, 100);
    EXPECT_EQ(Added(start), 0);
}

TEST_F(UiPrimitives, LoadingBarFillStaysOnItsTrack) {
    for (auto [progress, filled] : {std::pair{0.5, 100.0}, {1.5, 200.0}, {-0.5, 0.0}}) {
        Retarget();
        draw_loading_bar(20, 10, 200, 8, progress, VarType(""), VarType(""));
        EXPECT_EQ(Lit(20 + int(filled) - 1, 36, 'r'), filled > 0) << progress;
        EXPECT_FALSE(Lit(20 + int(filled) + 1, 36, 'r')) << progress << ": the fill ends at its share of the track";
    }
}

TEST_F(UiPrimitives, MicroAnimationGoalsAndReducedMotion) {
    MicroSet(VarType("probe"), VarType(int64_t(-4)), false, false, VarType(false), 0, 0.25);
    EXPECT_DOUBLE_EQ(MicroRead().knob, 0.25) << "the direct value starts at its first goal";
    MicroGoals(true, false, true, false, 0, 1);
    auto* m = static_cast<micro_animation*>(
        Asset::Find(microAnimations.current, AssetKey(AssetKind::Object, micro_animation::TypeNumber)));
    ASSERT_NE(m, nullptr);
    a->setting_reduced_motion = 1;
    VarType speed(0.15);
    m->Step(VarArgs(&speed, &speed + 1));
    MicroSet(VarType("probe"), VarType(int64_t(-4)), false, false, VarType(false));
    const MicroValues v = MicroRead();
    EXPECT_DOUBLE_EQ(v.hover, 1);
    EXPECT_DOUBLE_EQ(v.active, 1);
    EXPECT_DOUBLE_EQ(v.press, 0);
    EXPECT_DOUBLE_EQ(v.knob, 1);
    EXPECT_EQ(test_reduced_motion(VarType(0.0), VarType(8.0)).ToReal(), 0);
    a->setting_reduced_motion = 0;
    EXPECT_EQ(test_reduced_motion(VarType(0.0), VarType(8.0)).ToReal(), 8);

    microAnimations.current = -4;
    MicroGoals(true, true, true);  // no record: nothing to set, nothing to crash
}

TEST_F(UiPrimitives, PercentTable) {
    struct Case {
        double value, start, end;
        bool clamp;
        double expected;
    } cases[] = {{5, 0, 10, false, 0.5}, {15, 0, 10, false, 1.5}, {15, 0, 10, true, 1},
                 {-5, 0, 10, true, 0},   {3, 3, 3, true, 1},      {4, 3, 3, false, 0}, {0.5, 1, 0, false, 0.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(percent(c.value, c.start, c.end, c.clamp), c.expected) << c.value;
}

TEST_F(UiPrimitives, LayoutCursorRowsAndColumns) {
    a->layout_x = VarType(int64_t(10));
    a->layout_y = VarType(int64_t(20));
    a->layout_width = VarType(int64_t(300));
    tab_control(24);
    tab_next(VarType(true));
    EXPECT_EQ(a->layout_y.ToReal(), 20 + 24 + 8);

    tab_set_collumns(VarType(true), VarType());
    std::vector<double> xs, widths;
    for (int k = 0; k < 2; ++k) {
        tab_control(24);
        xs.push_back(a->layout_x.ToReal());
        widths.push_back(a->layout_width.ToReal());
        tab_next(VarType(true));
    }
    EXPECT_EQ(xs, (std::vector<double>{10, 164}));
    EXPECT_EQ(widths, (std::vector<double>{146, 146}));
    EXPECT_EQ(a->layout_y.ToReal(), 52 + 32) << "the row ends after the last column";
    tab_set_collumns(VarType(false), VarType());
    EXPECT_EQ(a->layout_width.ToReal(), 300);

    tab_set_collumns(VarType(int64_t(1)), VarType(int64_t(3)));
    xs.clear();
    for (int k = 0; k < 3; ++k) {
        tab_control(24);
        xs.push_back(a->layout_x.ToReal() - 10);
        tab_next(VarType(false));
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 103, 206}));

    tab_control(24);
    tab_next(VarType(true));  // one column of a new row filled
    const double y = a->layout_y.ToReal();
    tab_set_collumns(VarType(false), VarType());
    EXPECT_EQ(a->layout_y.ToReal(), y + 32) << "switching off closes the partly filled row";
    EXPECT_EQ(a->layout_x.ToReal(), 10);
    EXPECT_EQ(a->layout_width.ToReal(), 300);
}

TEST_F(UiPrimitives, NoteRowsGrowWithTheirLinesAndHoldTheKind) {
    auto* theme = new obj_theme();
    theme->name = StringType::FromCStr("light");
    for (int64_t c : {int64_t(1), int64_t(2), int64_t(3), Red}) theme->theme_colors.Push(VarType(c));
    a->setting_theme = theme->id;
    Text("note", "one\ntwo\nthree");
    Text("short", "one");
    uiSprites.icons = MakeSprite(8, 8, Qt::white, QPoint(4, 4));
    a->layout_x = VarType(0.0);
    a->layout_y = VarType(40.0);
    draw_tooltip_label(VarType("note"), 0, 7);
    EXPECT_EQ(a->layout_row_height, 52);
    EXPECT_EQ(a->layout_y.ToReal(), 40 - 8 + 52 + 8);
    EXPECT_TRUE(Lit(12, 32 + 26, 'r')) << "a kind past the last colour takes the last";
    draw_tooltip_label(VarType("short"), 0, 0);
    EXPECT_EQ(a->layout_row_height, 24);
    Object::Destroy(theme);
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

class UiShapes : public Testing::UiFixture {};

TEST_F(UiShapes, RoundedBoxCutsOnlyItsFlaggedCorners) {
    uiSprites.rounded_2 = 987654;  // the corner pictures are not part of this test
    int64_t start = Fresh();
    draw_box_rounded(10, 10, 40, 20, VarType(Testing::Red), 1, true, true, true, true, 2, VarType());
    EXPECT_EQ(r->vertexCount - start, 1 + 12 + 1) << "the centre, three points per cut corner, the closing point";
    start = Fresh();
    draw_box_rounded(10, 10, 40, 20, VarType(Testing::Red), 1, true, false, false, false, 2, VarType());
    EXPECT_EQ(r->vertexCount - start, 1 + 3 + 3 + 1) << "one cut corner, three plain ones";
    EXPECT_EQ(draw_get_color(), 0xFFFFFF) << "the draw colour is put back";
    EXPECT_TRUE(Lit(30, 20, 'r'));
    EXPECT_FALSE(Lit(10, 10, 'r')) << "the cut corner is left to its picture";
    EXPECT_TRUE(Lit(49, 10, 'r')) << "a plain corner is filled";
}

TEST_F(UiShapes, GradientTakesAnAlphaPerCornerTimesTheDrawAlpha) {
    draw_set_alpha(0.5);
    const int64_t start = Fresh();
    draw_gradient(0, 0, 10, 10, Testing::Red, 1, 0.5, 0, 0.25);
    const float expected[4] = {0.5f, 0.25f, 0.125f, 0};  // top left, top right, bottom left, bottom right
    ASSERT_GE(r->vertexCount - start, 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r->vertices[start + k].a, expected[k], 1e-3) << k;
}

TEST_F(UiShapes, CaptionAndValueShareOneLine) {
    const int64_t start = Fresh();
    draw_label_value(10, 10, 200, 24, VarType("Size"), VarType("Large"), false);
    EXPECT_GT(r->vertexCount, start);
    const double captionWidth = Width("Size: ");
    float valueLeft = 1e9f;
    for (int64_t k = start; k < r->vertexCount; ++k)
        if (r->vertices[k].b > 0.5f && r->vertices[k].a > 0.85f) valueLeft = std::min(valueLeft, r->vertices[k].x);
    EXPECT_NEAR(valueLeft, 10 + captionWidth, 2) << "the value starts right after the caption, its colon and space";
    EXPECT_EQ(draw_get_font(), font) << "the regular font is left current";
}

}  // namespace
}  // namespace CppProject
