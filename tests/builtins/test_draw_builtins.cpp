// The 2D drawing built-ins through the primitive renderer: drawing state,
// rectangles snapped on scaled targets, thin and wide lines, sprites placed,
// rotated and cut, surfaces, clearing, clip rectangles and text blocks,
// checked on the vertices they add and on pictures read back.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/layout_check.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/graphics/font.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

namespace CppProject {
namespace {

constexpr int64_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class DrawBuiltins : public Testing::SurfaceDrawTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void TearDown() override {
        if (h && h->clipActive) h->ClipEnd();
        FinishDrawing();
        for (int64_t f : fonts) font_delete(f);
        for (int64_t s : sprites) sprite_delete(s);
        SurfaceDrawTest::TearDown();
    }
    // A PNG of width x height whose left half is red and right half blue.
    int64_t SpriteOf(int width, int height, int xOrigin = 0, int yOrigin = 0) {
        QImage image(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixelColor(x, y, x < width / 2 ? Qt::red : Qt::blue);
        const QString path = dir.filePath(QString("s%1.png").arg(sprites.size()));
        EXPECT_TRUE(image.save(path, "PNG"));
        const int64_t id = sprite_add(StringType::FromQString(path), 1, 0, 0, xOrigin, yOrigin);
        EXPECT_GE(id, Asset::FirstId);
        sprites.push_back(id);
        return id;
    }
    int64_t DejaVu(int64_t size) {
        const int64_t id = font_add(StringType::FromCStr(dejaVu), size, false, false, 0, 0);
        EXPECT_GE(id, Asset::FirstId) << "fonts-dejavu-core is missing";
        fonts.push_back(id);
        return id;
    }
    const PrimitiveVertex& V(int64_t i) const { return r->vertices[i]; }

    QTemporaryDir dir;
    std::vector<int64_t> sprites, fonts;
};

TEST_F(DrawBuiltins, StateSettersClampAndKeepEachOther) {
    draw_set_alpha(0.5);
    draw_set_color(Red);
    EXPECT_EQ(draw_get_color(), Red);
    EXPECT_NEAR(draw_get_alpha(), 0.5, 1.0 / 65535) << "the colour keeps the alpha";
    draw_set_color(-1);
    EXPECT_EQ(draw_get_color(), 0xFFFFFF);
    draw_set_alpha(-0.5);
    EXPECT_EQ(draw_get_alpha(), 0);
    draw_set_alpha(2);
    EXPECT_EQ(draw_get_alpha(), 1);
    draw_set_alpha(1.0 / 3);
    EXPECT_NEAR(draw_get_alpha(), 1.0 / 3, 1.0 / 65535);

    EXPECT_EQ(draw_get_font(), 0);
    const int64_t sprite = SpriteOf(2, 2);
    draw_set_font(sprite);
    draw_set_font(123456789);
    EXPECT_EQ(draw_get_font(), 0) << "ids that are no font change nothing";
    const int64_t font = DejaVu(10);
    draw_set_font(font);
    draw_set_font(sprite);
    EXPECT_EQ(draw_get_font(), font);
}

TEST_F(DrawBuiltins, PrimitivesBuiltVertexByVertex) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    draw_set_color(Green);
    draw_set_alpha(1);
    const int64_t start = Fresh();
    draw_primitive_begin(PrimitiveType::TriangleFan);
    draw_vertex(0, 0);
    draw_vertex(16, 0);
    draw_vertex(16, 16);
    draw_vertex_color(0, 16, Blue, 2);
    draw_primitive_end();
    ASSERT_EQ(r->vertexCount - start, 4);
    EXPECT_FLOAT_EQ(V(start).g, 1) << "draw_vertex takes the draw colour";
    EXPECT_FLOAT_EQ(V(start + 3).b, 1);
    EXPECT_FLOAT_EQ(V(start + 3).a, 1) << "alpha clamped to 1";
    draw_vertex_texture_color(1, 1, 0.25, 0.5, Red, -3);
    EXPECT_FLOAT_EQ(V(start + 4).a, 0) << "alpha clamped to 0";
    EXPECT_EQ(Pixel(s, 12, 3), QColor(0, 255, 0));
    const QColor corner = Pixel(s, 0, 15);
    EXPECT_GT(corner.blue(), 200) << "the corner in its own colour";
    EXPECT_LT(corner.green(), 55);

    draw_clear(0);
    draw_point_color(5, 6, Red);
    draw_line_color(0, 10, 16, 10, Blue, Blue);
    // Points and lines at whole coordinates touch the pixels at either side.
    const QImage picture = (h->FlushBatches(), s.ToImage());
    int redPixels = 0;
    for (int y = 5; y <= 6; ++y)
        for (int x = 4; x <= 5; ++x) redPixels += picture.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_EQ(redPixels, 1) << "one pixel at the corner (5, 6)";
    EXPECT_TRUE(picture.pixelColor(8, 10) == QColor(0, 0, 255) || picture.pixelColor(8, 9) == QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(8, 12), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(8, 7), QColor(0, 0, 0));
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, SnapSpanLandsEdgesOnDevicePixels) {
    struct Case {
        double s, a, b, deviceA, deviceB;
    } cases[] = {
        {1.5, 10, 11, 15, 17},    // thin: keeps its rounded device width 1.5 -> 2
        {2, 0.25, 10, 0, 20},     // exactly halfway goes down
        {2, 0.2, 10.3, 0, 21},    // wide: each edge on its own
        {1.5, 5, 4, 7, 8},        // reversed: one device pixel from a
        {3, 1, 1.1, 3, 4},        // never vanishes
        {0.5, 0, 10, 0, 5},
    };
    for (const Case& c : cases) {
        double a = c.a, b = c.b;
        SnapSpan(c.s, a, b);
        EXPECT_DOUBLE_EQ(a * c.s, c.deviceA) << c.s << " " << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(b * c.s, c.deviceB) << c.s << " " << c.a << " " << c.b;
    }
}

TEST_F(DrawBuiltins, RectanglesFillOutlineAndSkipEmptyOnes) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    const int64_t before = r->vertexCount;
    draw_rect_fill(1, 1, 0, 5, Red, 1);
    draw_rect_fill(1, 1, 5, 0, Red, 1);
    draw_rect_fill(1, 1, 5, 5, Red, 0);
    EXPECT_EQ(r->vertexCount, before) << "empty or invisible rectangles add nothing";

    draw_rect_fill(2, 3, 4, 5, Green, 1);
    EXPECT_EQ(Pixel(s, 2, 3), QColor(0, 255, 0));
    EXPECT_EQ(Pixel(s, 5, 7), QColor(0, 255, 0));
    EXPECT_EQ(Pixel(s, 6, 7), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(s, 5, 8), QColor(0, 0, 0));

    draw_set_color(Blue);
    const int64_t start = Fresh();
    draw_rectangle(8, 8, 14, 14, true);
    EXPECT_EQ(r->type, PrimitiveType::LineStrip);
    EXPECT_EQ(r->vertexCount - start, 5) << "a closed strip of four segments";
    EXPECT_EQ(Pixel(s, 11, 8), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 11, 11), QColor(0, 0, 0)) << "an outline leaves the inside";
    draw_rectangle(10, 10, 12, 12, false);
    EXPECT_EQ(Pixel(s, 11, 11), QColor(0, 0, 255));
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, FilledRectangleOnAScaledTargetCoversWholeDevicePixels) {
    Surface s(QSize(24, 24), true, false);
    s.SetScale(1.5);
    Target(s);
    const int64_t start = Fresh();
    draw_rect_fill(10, 10, 1, 1, Red, 1);
    ASSERT_EQ(r->vertexCount - start, 4);
    EXPECT_FLOAT_EQ(V(start).x * 1.5f, 15);
    EXPECT_FLOAT_EQ(V(start + 1).x * 1.5f, 17);
    EXPECT_FLOAT_EQ(V(start + 2).y * 1.5f, 17);
    EXPECT_EQ(Pixel(s, 15, 15), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(s, 16, 16), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(s, 17, 16), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(s, 14, 15), QColor(0, 0, 0));
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, ThinLinesAreLinesAndWideOnesQuadsPastTheEnds) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    int64_t start = Fresh();
    draw_line_width_color(2, 2, 12, 2, 1, Red, Red);
    EXPECT_EQ(r->type, PrimitiveType::LineList);
    EXPECT_EQ(r->vertexCount - start, 2);

    start = Fresh();
    draw_line_width_color(2, 8, 12, 8, 2, Green, Blue);
    EXPECT_EQ(r->type, PrimitiveType::TriangleStrip);
    ASSERT_EQ(r->vertexCount - start, 4);
    // From one unit before the start to (int)(10 + 2) past it, width 2 centred.
    EXPECT_FLOAT_EQ(V(start).x, 1);
    EXPECT_FLOAT_EQ(V(start + 1).x, 14);
    EXPECT_FLOAT_EQ(V(start).y, 7);
    EXPECT_FLOAT_EQ(V(start + 2).y, 9);
    EXPECT_FLOAT_EQ(V(start).g, 1) << "colour1 at the first end";
    EXPECT_FLOAT_EQ(V(start + 1).b, 1) << "colour2 at the second";

    // A vertical wide line turns the quad with it.
    start = r->vertexCount;
    draw_line_width(4, 2, 4, 6, 4);
    EXPECT_NEAR(V(start).x, 6, 1e-4);
    EXPECT_NEAR(V(start).y, 1, 1e-4);
    EXPECT_NEAR(V(start + 3).x, 2, 1e-4);
    EXPECT_NEAR(V(start + 3).y, 8, 1e-4);
    EXPECT_NE(Pixel(s, 7, 8), QColor(0, 0, 0)) << "the wide line is drawn";
    EXPECT_EQ(Pixel(s, 7, 11), QColor(0, 0, 0));
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, SpritesArePlacedByOriginRotatedAndCut) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    const int64_t start = r->vertexCount;
    draw_sprite(987654321, 0, 1, 1);
    EXPECT_EQ(r->vertexCount, start) << "an id that is no sprite draws nothing";

    const int64_t sprite = SpriteOf(4, 2, 2, 1);
    draw_sprite(sprite, 0, 5, 5);  // covers x 3..6, y 4..5
    EXPECT_EQ(Pixel(s, 3, 4), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(s, 6, 5), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 7, 5), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(s, 3, 6), QColor(0, 0, 0));
    draw_clear(0);

    // A positive angle turns counter-clockwise: the sprite's x axis points up.
    const int64_t plain = SpriteOf(4, 2);
    draw_sprite_ext(plain, 0, 8, 8, 1, 1, 90, -1, 1);  // x 8..9, y 4..7
    EXPECT_EQ(Pixel(s, 8, 7), QColor(255, 0, 0)) << "the red half next to the anchor";
    EXPECT_EQ(Pixel(s, 9, 4), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 8, 8), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(s, 7, 6), QColor(0, 0, 0));
    draw_clear(0);

    // The right half only, without the origin, scaled twice.
    draw_sprite_part_ext(sprite, 0, 2, 0, 2, 2, 0, 0, 2, 2, -1, 1);
    EXPECT_EQ(Pixel(s, 0, 0), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 3, 3), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 4, 0), QColor(0, 0, 0));
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, SurfaceIsDrawnIntoAnotherAndFilteringIsRestored) {
    Surface source(QSize(4, 4), false, false), target(QSize(16, 16), true, false);
    Target(source);
    draw_clear(Green);
    Target(target);
    draw_surface(source.id, 2, 2);
    EXPECT_EQ(Pixel(target, 2, 2), QColor(0, 255, 0));
    EXPECT_EQ(Pixel(target, 5, 5), QColor(0, 255, 0));
    EXPECT_EQ(Pixel(target, 6, 6), QColor(0, 0, 0));
    const int64_t start = r->vertexCount;
    draw_surface(target.id + 1000000, 0, 0);
    EXPECT_EQ(r->vertexCount, start);

    Surface scaled(QSize(24, 24), true, false);
    scaled.SetScale(1.5);
    Target(scaled);
    ASSERT_FALSE(h->defaultFilter);
    draw_surface_ext(source.id, 0, 0, 1, 1, 0, -1, 1);
    EXPECT_FALSE(h->defaultFilter) << "filtering is switched off again after the draw";
    EXPECT_EQ(Pixel(scaled, 2, 2), QColor(0, 255, 0));
    scaled.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, ClearAndClipRectangles) {
    Surface s(QSize(16, 16), true, false);
    Target(s);
    draw_clear_alpha(Red, 1);
    EXPECT_EQ(Pixel(s, 8, 8), QColor(255, 0, 0));
    clip_begin(0, 0, 8, 16);
    EXPECT_TRUE(clip_is_active());
    draw_rect_fill(0, 0, 16, 16, Blue, 1);
    EXPECT_EQ(Pixel(s, 4, 4), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(s, 12, 4), QColor(255, 0, 0));
    clip_end();
    EXPECT_FALSE(clip_is_active());

    clip_begin(0, 0, 0, 0);
    EXPECT_TRUE(clip_is_active());
    EXPECT_EQ(h->clipRect, QRect(0, 0, 8, 16)) << "the last clip rectangle again";
    draw_rect_fill(0, 0, 16, 16, Green, 1);
    EXPECT_EQ(Pixel(s, 12, 4), QColor(255, 0, 0));
    clip_end();
    s.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(DrawBuiltins, TextLinesAreALineHeightApartAndAligned) {
    Surface s(QSize(64, 64), true, false);
    Target(s);
    const int64_t start = r->vertexCount;
    draw_text(1, 1, StringType::FromCStr("no font"));
    EXPECT_EQ(r->vertexCount, start) << "no text without a font";

    const int64_t id = DejaVu(12);
    draw_set_font(id);
    Font* font = r->font;
    draw_text(1, 1, StringType());
    EXPECT_EQ(r->vertexCount, start);

    QTemporaryDir reportDir;
    const StringType report = StringType::FromQString(reportDir.filePath("layout.txt"));
    ui_layout_begin();
    draw_text(10, 5, StringType::FromCStr("a\n\nb"));
    ui_layout_end(StringType::FromCStr("t"), report);
    const QVector<LayoutTextRecord>& lines = LayoutRecords();
    ASSERT_EQ(lines.size(), 2) << "the empty middle line is drawn but reports nothing";
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[1].rect.top - lines[0].rect.top, 2 * font->lineHeight);
    EXPECT_EQ(lines[0].rect.left, 10);

    draw_set_halign(2);
    ui_layout_begin();
    draw_text(40, 5, StringType::FromCStr("ab\nabcd"));
    ui_layout_end(StringType::FromCStr("t"), report);
    ASSERT_EQ(LayoutRecords().size(), 2);
    const int64_t wShort = font->StringWidth(StringType::FromCStr("ab"));
    const int64_t wLong = font->StringWidth(StringType::FromCStr("abcd"));
    EXPECT_EQ(LayoutRecords()[0].rect.left, 40 - wShort) << "each line ends at x";
    EXPECT_EQ(LayoutRecords()[1].rect.left, 40 - wLong);
    draw_set_halign(0);

    // Wrapped text: one record per line, each within the width.
    const int64_t width = font->StringWidth(StringType::FromCStr("aaaa"));
    ui_layout_begin();
    draw_text_ext(0, 20, StringType::FromCStr("aaa bbb ccc"), -1, width);
    ui_layout_end(StringType::FromCStr("t"), report);
    ASSERT_EQ(LayoutRecords().size(), 3);
    for (const LayoutTextRecord& line : LayoutRecords()) EXPECT_LE(line.rect.width, width) << line.text.toStdString();

    draw_clear(0);
    draw_text(2, 2, StringType::FromCStr("W"));
    h->FlushBatches();
    const QImage picture = s.ToImage();
    bool lit = false;
    for (int y = 0; y < 20 && !lit; ++y)
        for (int x = 0; x < 20 && !lit; ++x) lit = picture.pixelColor(x, y).red() > 128;
    EXPECT_TRUE(lit) << "the glyph reached the target";
    s.EndTarget();
    h->currentTarget = nullptr;
}

}  // namespace
}  // namespace CppProject
