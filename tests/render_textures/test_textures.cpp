// Textures from files, colours and the missing pattern; cropping and
// squaring; surfaces kept at a wanted size, copied, read and saved.
#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/script.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "scripts/render/textures/textures.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "tests/graphics/gl_test_context.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace CppProject::Testing {
namespace {

class TextureTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        GlRenderer();
        // As the program draws: the first texture page (with the white pixel
        // of untextured drawing), the default shader and the normal blend.
        if (!TexturePage::current) new TexturePage();
        h->currentShader = primitiveShader;
        primitiveShader->Bind();
        h->SetBlendingFuncs(5, 6, 5, 6);
        ASSERT_TRUE(dir.isValid());
    }
    StringType Path(const QString& name) const { return StringType::FromQString(dir.filePath(name)); }
    // A PNG of the size, opaque red in every pixel.
    StringType Image(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(QColor(255, 0, 0, 255));
        EXPECT_TRUE(image.save(dir.filePath(name)));
        return Path(name);
    }
    // The texture as it is saved.
    QImage Exported(int64_t texture) {
        texture_export(texture, Path("export.png"));
        return QImage(dir.filePath("export.png"));
    }
    QTemporaryDir dir;
};

TEST_F(TextureTest, AMissingFileGivesTheMissingPattern) {
    const int64_t t = texture_create(Path("no such file.png"));
    EXPECT_EQ(texture_width(t), 16);
    EXPECT_EQ(texture_height(t), 16);
    EXPECT_EQ(texture_getpixel(t, 0, 0), 0xFF00FF);
    EXPECT_EQ(texture_getpixel(t, 12, 3), 0);
    EXPECT_EQ(texture_getpixel(t, 12, 12), 0xFF00FF);
    EXPECT_EQ(texture_getpixel(t, 3, 12), 0);
    // Outside the texture reads its edge.
    EXPECT_EQ(texture_getpixel(t, -5, 40), 0);
    texture_free(VarType(t));
    EXPECT_EQ(texture_width(t), -1);
    texture_free(VarType(t));
    texture_free(VarType(int64_t(-1)));
}

TEST_F(TextureTest, SquaringPlacesTheImageTopLeftInATransparentSquare) {
    const int64_t wide = texture_create_square(Image("wide.png", 32, 16));
    EXPECT_EQ(texture_width(wide), 32);
    EXPECT_EQ(texture_height(wide), 32);
    const QImage saved = Exported(wide);
    ASSERT_EQ(saved.size(), QSize(32, 32));
    EXPECT_EQ(saved.pixelColor(31, 15), QColor(255, 0, 0, 255));
    EXPECT_EQ(saved.pixelColor(0, 16).alpha(), 0);
    EXPECT_EQ(saved.pixelColor(31, 31).alpha(), 0);
    // A square image is the loaded texture itself.
    const int64_t square = texture_create_square(Image("square.png", 16, 16));
    EXPECT_EQ(texture_width(square), 16);
}

TEST_F(TextureTest, AVeryLongImageIsSquaredNoLargerThan4096) {
    LogCapture log;
    const int64_t t = texture_create_square(Image("long.png", 5000, 1));
    EXPECT_EQ(texture_width(t), 4096);
    EXPECT_EQ(texture_height(t), 4096);
    EXPECT_TRUE(log.Lines().join('\n').contains("squared to 4096 x 4096"));
    texture_free(VarType(t));
}

TEST_F(TextureTest, CropOutsideTheSourceIsTransparent) {
    const int64_t source = texture_create_fill(0x00FF00, 8);
    const int64_t crop = texture_create_crop(source, -4, 2, 10, 8);
    const QImage saved = Exported(crop);
    ASSERT_EQ(saved.size(), QSize(10, 8));
    for (int x = 0; x < 4; x++) EXPECT_EQ(saved.pixelColor(x, 0).alpha(), 0) << x;
    EXPECT_EQ(saved.pixelColor(4, 0), QColor(0, 255, 0, 255));
    EXPECT_EQ(saved.pixelColor(9, 5), QColor(0, 255, 0, 255));
    EXPECT_EQ(saved.pixelColor(9, 6).alpha(), 0);
}

// The interface's texture-drawing bracket around a split; here it does nothing.
VarType NoBracket(int64_t, int64_t, const VarArgs&) { return VarType(); }

TEST_F(TextureTest, SplitCutsEqualCellsRowByRow) {
    if (Asset::IndexByName("draw_texture_start") < 0) {
        new Script(QStringLiteral("draw_texture_start"), 2072, ScriptCallable{&NoBracket, "draw_texture_start"});
        new Script(QStringLiteral("draw_texture_done"), 2068, ScriptCallable{&NoBracket, "draw_texture_done"});
    }
    // 10 x 10: red columns 0-2, green 3-5, blue 6-8, white 9.
    QImage image(10, 10, QImage::Format_RGBA8888);
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            image.setPixelColor(x, y, x < 3 ? Qt::red : x < 6 ? Qt::green : x < 9 ? Qt::blue : Qt::white);
    ASSERT_TRUE(image.save(dir.filePath("sheet.png")));
    const int64_t sheet = texture_create(Path("sheet.png"));
    const ArrType cells = texture_split(sheet, 3, 3);
    ASSERT_EQ(cells.length, 9);
    const int64_t expected[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 9; i++) {
        const int64_t cell = cells.data[i].ToInt();
        EXPECT_EQ(texture_width(cell), 3);
        EXPECT_EQ(texture_height(cell), 3);
        EXPECT_EQ(texture_getpixel(cell, 2, 2), expected[i % 3]) << i;
    }
    const ArrType thin = texture_split(sheet, 20, 1);
    ASSERT_EQ(thin.length, 20);
    EXPECT_EQ(texture_width(thin.data[0].ToInt()), 1);
    EXPECT_EQ(texture_split(sheet, 0, 3).length, 0);
}

TEST_F(TextureTest, RequireKeepsOneSurfaceAtTheWantedSize) {
    const VarType first = surface_require(VarType(), 0, -5, true, false);
    ASSERT_TRUE(surface_exists(first.ToInt()));
    EXPECT_EQ(surface_get_width(first.ToInt()), 1);
    EXPECT_EQ(surface_get_height(first.ToInt()), 1);
    EXPECT_EQ(surface_require(first, 0, -5, true, false).ToInt(), first.ToInt());
    const VarType resized = surface_require(first, 20, 10, true, false);
    EXPECT_EQ(resized.ToInt(), first.ToInt());
    EXPECT_EQ(surface_get_width(first.ToInt()), 20);
    EXPECT_EQ(surface_get_height(first.ToInt()), 10);
    // -1 asks for a new surface every time.
    const int64_t a = surface_require(VarType(int64_t(-1)), 4, 4, false, false).ToInt();
    const int64_t b = surface_require(VarType(int64_t(-1)), 4, 4, false, false).ToInt();
    EXPECT_NE(a, b);
    for (int64_t s : {first.ToInt(), a, b}) surface_free(s);
}

TEST_F(TextureTest, DuplicateAndAlphaMap) {
    const int64_t source = surface_create(100, 50);
    const int64_t half = surface_duplicate(source, 0.5);
    EXPECT_EQ(surface_get_width(half), 50);
    EXPECT_EQ(surface_get_height(half), 25);
    const int64_t missing = surface_duplicate(-1, 1);
    EXPECT_EQ(surface_get_width(missing), 32);
    EXPECT_EQ(surface_get_pixel(missing, 0, 0), 0xFF00FF);

    const int64_t small = surface_create(2, 3);
    surface_set_target(small);
    draw_clear_alpha(0, 0);
    surface_reset_target();
    const ArrType alpha = surface_get_alpha_array(small);
    ASSERT_EQ(alpha.length, 2);
    EXPECT_EQ(alpha.data[0].Arr()->length, 3);
    EXPECT_EQ(alpha.data[1].Arr()->data[2].ToReal(), 0);
    EXPECT_EQ(surface_get_alpha_array(-1).length, 0);
    for (int64_t s : {source, half, missing, small}) surface_free(s);
}

TEST_F(TextureTest, ASavedSurfaceReplacesTheFileWholeOrNotAtAll) {
    const int64_t surface = surface_create(4, 4);
    const StringType target = Image("picture.png", 2, 2);
    EXPECT_TRUE(surface_save_lib(surface, target));
    EXPECT_EQ(QImage(target.ToQString()).size(), QSize(4, 4));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A folder that does not exist: reported, and nothing is left behind.
    LogCapture log;
    EXPECT_FALSE(surface_save_lib(surface, Path("missing folder/picture.png")));
    EXPECT_TRUE(log.Lines().join('\n').contains("Could not save the image"));
    EXPECT_FALSE(surface_save_lib(-1, target));
    EXPECT_EQ(QImage(target.ToQString()).size(), QSize(4, 4));
    surface_free(surface);
}

}  // namespace
}  // namespace CppProject::Testing
