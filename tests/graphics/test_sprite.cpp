// Sprites: built-in frames from the resources packed in pages, missing
// frames, frame numbers, pixels, file and surface sprites, moving frames
// into pages, copies, the 4x sheets, and sprite fonts made from frames.
#include "runtime/log/log.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_font.h"
#include "runtime/graphics/surface.h"
#include "tests/graphics/gl_test_context.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace CppProject;

namespace {

QImage Solid(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(c);
    return image;
}

// Registers ":/Sprites/spr_t_frame_<n>.png" (five 16 x 16 frames in their
// own colours), the 4x sheet ":/SpritesHi/spr_t_4x.png" of 3 columns, and a
// sheet of "spr_short" 2 columns wide but one row short of its 3 frames.
// The resource file is made with Qt's rcc; without it the tests fail.
bool RegisterSpriteResources(QString& failure) {
    static bool done = false;
    if (done) return true;
    static QTemporaryDir dir;
    QString qrc = "<RCC><qresource prefix=\"/Sprites\">";
    for (int n = 0; n < 5; ++n) {
        const QString file = dir.filePath(QString("f%1.png").arg(n));
        Solid(16, 16, QColor(n * 50, 255 - n * 50, 7)).save(file);
        qrc += QString("<file alias=\"spr_t_frame_%1.png\">%2</file>").arg(n).arg(file);
    }
    for (int n = 0; n < 3; ++n) qrc += QString("<file alias=\"spr_short_frame_%1.png\">%2</file>").arg(n).arg(dir.filePath("f0.png"));
    QImage sheet(3 * 64, 2 * 64, QImage::Format_RGBA8888);
    sheet.fill(Qt::transparent);
    sheet.save(dir.filePath("sheet.png"));
    QImage shortSheet(2 * 64, 64, QImage::Format_RGBA8888);
    shortSheet.fill(Qt::red);
    shortSheet.save(dir.filePath("short.png"));
    qrc += "</qresource><qresource prefix=\"/SpritesHi\">";
    qrc += "<file alias=\"spr_t_4x.png\">" + dir.filePath("sheet.png") + "</file>";
    qrc += "<file alias=\"spr_short_4x.png\">" + dir.filePath("short.png") + "</file>";
    qrc += "</qresource></RCC>";
    QFile qrcFile(dir.filePath("sprites.qrc"));
    if (!qrcFile.open(QIODevice::WriteOnly)) return failure = "cannot write the resource list", false;
    qrcFile.write(qrc.toUtf8());
    qrcFile.close();
    QString rcc = QStandardPaths::findExecutable("rcc");
    if (rcc.isEmpty()) rcc = "/usr/lib/qt5/bin/rcc";
    const QString out = dir.filePath("sprites.rcc");
    if (QProcess::execute(rcc, {"-binary", qrcFile.fileName(), "-o", out}) != 0)
        return failure = "rcc failed: " + rcc, false;
    if (!QResource::registerResource(out)) return failure = "resource file not registered", false;
    done = true;
    return true;
}

class SpriteTest : public Testing::GlTest {
  protected:
    void TearDown() override {
        for (Sprite* s : sprites) delete s;
        Testing::GlTest::TearDown();
    }
    Sprite* Keep(Sprite* s) {
        sprites.push_back(s);
        return s;
    }
    std::vector<Sprite*> sprites;
};

}  // namespace

TEST_F(SpriteTest, BuiltInFramesArePackedAndMissingFramesDrawNothing) {
    QString failure;
    ASSERT_TRUE(RegisterSpriteResources(failure)) << failure.toStdString();
    Sprite* s = Keep(new Sprite("spr_t", 9001, 5, QPoint(8, 8)));
    EXPECT_EQ(s->size, QSize(16, 16));
    EXPECT_EQ(Asset::Find(9001, AssetKey(AssetKind::Sprite)), s);
    EXPECT_TRUE(Sprite::list.contains(s));
    for (SpriteFrame* f : s->frames) {
        ASSERT_NE(f->entry, nullptr);
        EXPECT_TRUE(f->image.isNull());
    }
    EXPECT_GE(s->FrameTexture(0), 1000000);
    EXPECT_EQ(s->FrameTexture(-1), s->FrameTexture(0));
    EXPECT_EQ(s->FrameTexture(4), s->frames[4]->entry->id);
    EXPECT_EQ(s->FrameTexture(5), -1);
    EXPECT_EQ(s->GetPixel(2, 3, 3), QColor(100, 155, 7));
    EXPECT_EQ(s->GetPixel(5, 3, 3), QColor(Qt::transparent));

    Sprite* missing = Keep(new Sprite("spr_not_there", 9002, 2, QPoint()));
    ASSERT_EQ(missing->frames.size(), 2);
    EXPECT_EQ(missing->FrameTexture(1), -1);
    EXPECT_EQ(missing->size, QSize(0, 0));
    Sprite* none = Keep(new Sprite("spr_t", 9003, 0, QPoint()));
    EXPECT_EQ(none->FrameTexture(0), -1);

    // A copy owns its frames' images and has no name, so no 4x sheet.
    Sprite* copy = Keep(Sprite::Copy(s));
    EXPECT_EQ(copy->frames[2]->entry, nullptr);
    EXPECT_EQ(copy->GetPixel(2, 3, 3), QColor(100, 155, 7));
    EXPECT_TRUE(copy->name.isEmpty());
    int64_t handle = 0;
    double uv[4];
    QSize frameSize;
    EXPECT_FALSE(copy->HiResFrame(0, 2, handle, uv, frameSize));

    // Deleting a sprite frees its page entries.
    const int64_t entryId = s->FrameTexture(1);
    sprites.erase(std::find(sprites.begin(), sprites.end(), s));
    delete s;
    EXPECT_EQ(TexturePageEntry::Find(entryId), nullptr);
    EXPECT_FALSE(Sprite::list.contains(s));
}

TEST_F(SpriteTest, HiResSheetIsScaledPerScaleAndCheckedOnce) {
    QString failure;
    ASSERT_TRUE(RegisterSpriteResources(failure)) << failure.toStdString();
    Sprite* s = Keep(new Sprite("spr_t", 9004, 5, QPoint()));
    int64_t handle = 0;
    double uv[4];
    QSize frameSize;
    ASSERT_TRUE(s->HiResFrame(4, 1.5, handle, uv, frameSize));
    EXPECT_EQ(frameSize, QSize(24, 24));
    EXPECT_EQ(s->hiResTextureSize, QSize(72, 48));
    EXPECT_DOUBLE_EQ(uv[0], 24.0 / 72);
    EXPECT_DOUBLE_EQ(uv[1], 24.0 / 48);
    EXPECT_DOUBLE_EQ(uv[2], 24.0 / 72);
    EXPECT_DOUBLE_EQ(uv[3], 24.0 / 48);
    EXPECT_GT(handle, 0);
    EXPECT_FALSE(s->HiResFrame(5, 1.5, handle, uv, frameSize));

    // Another scale replaces the texture; the old one goes through the release list.
    const int64_t old = handle;
    ASSERT_TRUE(s->HiResFrame(0, 2, handle, uv, frameSize));
    EXPECT_NE(handle, old);
    EXPECT_EQ(frameSize, QSize(32, 32));
    EXPECT_NE(textureViews.Find(old), 0u);
    FontHousekeeping();
    FontHousekeeping();
    EXPECT_EQ(textureViews.Find(old), 0u);

    Sprite* shortSheet = Keep(new Sprite("spr_short", 9005, 3, QPoint()));
    EXPECT_FALSE(shortSheet->HiResFrame(0, 2, handle, uv, frameSize));
    EXPECT_EQ(shortSheet->hiResState, -1);
}

TEST_F(SpriteTest, FileAndSurfaceSpritesKeepTheirOwnFramesUntilMoved) {
    QTemporaryDir dir;
    const QString png = dir.filePath("pic.png");
    ASSERT_TRUE(Solid(6, 4, QColor(1, 2, 3)).save(png));
    Sprite* s = Keep(Sprite::FromFile(StringType::FromQString(png), QPoint(1, 1)));
    EXPECT_EQ(s->size, QSize(6, 4));
    ASSERT_EQ(s->frames.size(), 1);
    SpriteFrame* frame = s->frames[0];
    EXPECT_EQ(frame->entry, nullptr);
    const int64_t own = s->FrameTexture(0);
    ASSERT_GT(own, 0);
    EXPECT_LT(own, 1000000);
    EXPECT_NE(textureViews.Find(own), 0u);
    EXPECT_TRUE(frame->MoveToPage());
    ASSERT_NE(frame->entry, nullptr);
    EXPECT_EQ(textureViews.Find(own), 0u) << "the own texture is released";
    EXPECT_EQ(s->FrameTexture(0), frame->entry->id);
    EXPECT_EQ(s->GetPixel(0, 5, 3), QColor(1, 2, 3));
    EXPECT_FALSE(frame->MoveToPage());

    Sprite* broken = Keep(Sprite::FromFile(StringType::FromQString(dir.filePath("nothing.png")), QPoint()));
    EXPECT_EQ(broken->size, QSize(0, 0));
    ASSERT_EQ(broken->frames.size(), 1);
    EXPECT_EQ(broken->FrameTexture(0), -1);

    Surface surface(QSize(16, 24), false, false);
    h->currentTarget = &surface;
    h->ClearColor(0, 1, 0, 1);
    h->currentTarget = nullptr;
    Sprite* part = Keep(Sprite::FromSurfaceRect(&surface, QRect(2, 2, 10, 20), QPoint()));
    EXPECT_EQ(part->size, QSize(10, 20));
    EXPECT_FALSE(part->pageFlag);
    EXPECT_EQ(part->GetPixel(0, 9, 19), QColor(0, 255, 0));
    Sprite* whole = Keep(Sprite::FromSurface(&surface, QPoint()));
    EXPECT_EQ(whole->size, QSize(16, 24));
}

TEST_F(SpriteTest, SpriteFontGlyphsComeFromFrameInk) {
    // Three 8 x 10 frames: ink in columns 1 to 5, none, and one column.
    Sprite* s = Keep(Sprite::FromFile(StringType(), QPoint()));
    qDeleteAll(s->frames);
    s->frames.clear();
    QImage inked = Solid(8, 10, Qt::transparent), empty = inked, thin = inked;
    for (int x = 1; x <= 5; ++x) inked.setPixelColor(x, 4, Qt::white);
    thin.setPixelColor(6, 2, Qt::white);
    for (const QImage& image : {inked, empty, thin}) s->frames.append(new SpriteFrame(image, true));
    for (SpriteFrame* f : s->frames) ASSERT_NE(f->entry, nullptr);

    try {
        SpriteFont mismatch(s, StringType::FromQString("ab"), 0);
        ADD_FAILURE() << "a frame count that differs from the string is fatal";
    } catch (const QString& text) {
        EXPECT_TRUE(text.startsWith("SpriteFont: Number of frames and input string mismatch.\nin "
                                    "CppProject::SpriteFont::SpriteFont:"))
            << text.toStdString();
    }

    TexturePage* page = s->frames[0]->entry->page;
    const int usedBefore = page->used.size();
    auto* font = new SpriteFont(s, StringType::FromQString("A l"), 1);
    EXPECT_EQ(font->lineHeight, 8);
    EXPECT_EQ(font->CharWidth('A'), 5 + 1);
    EXPECT_EQ(font->CharWidth(' '), 1 + 1);
    EXPECT_EQ(font->CharWidth('l'), 1 + 1);
    EXPECT_EQ(font->StringHeight(StringType::FromQString("A\nl\nA")), 24);
    const Glyph a = font->GetGlyph('A');
    EXPECT_DOUBLE_EQ(a.uMin, s->frames[0]->entry->uv[0]);
    EXPECT_DOUBLE_EQ(a.vMax, s->frames[0]->entry->uv[1] + s->frames[0]->entry->uv[3]);
    EXPECT_EQ(a.size, QSize(8, 10));
    ASSERT_NE(font->atlasRegion, nullptr);
    EXPECT_EQ(font->atlasRegion->rect, QRect(0, 0, int(page->size), int(page->size)));
    const int64_t pageEntry = font->atlasRegion->id;
    delete font;
    EXPECT_EQ(TexturePageEntry::Find(pageEntry), nullptr);
    EXPECT_EQ(page->used.size(), usedBefore) << "the whole-page entry held no area";
}

TEST_F(SpriteTest, SpriteFontFallbackGlyphsAreSupersampled) {
    const QString han = "/usr/share/fonts/truetype/noto/NotoTraditionalNushu-Regular.ttf";
    ASSERT_TRUE(QFile::exists(han));
    const FontFallbackSettings saved = fontFallback;
    fontFallback = FontFallbackSettings();
    font_fallback_add("zh", han);
    font_fallback_detail(4, 8, true);

    Sprite* s = Keep(Sprite::FromFile(StringType(), QPoint()));
    qDeleteAll(s->frames);
    s->frames.clear();
    s->frames.append(new SpriteFrame(Solid(8, 10, Qt::white), true));
    auto* font = new SpriteFont(s, StringType::FromQString("A"), 0);
    EXPECT_EQ(font->onDemandScale, 4);
    EXPECT_EQ(font->fallbackCharSize, 4 * 8 * 48);
    const Glyph g = font->GetGlyph(0x4E00);
    ASSERT_TRUE(g.onDemand);
    // Rasterised at 32 pixels per em, advanced by a quarter of that.
    EXPECT_GT(g.size.width(), 16);
    EXPECT_NEAR(double(g.advance), 8.0, 1.0);

    PrimitiveRenderer* r = Testing::GlRenderer();
    h->currentShader = nullptr;
    r->vertexCount = r->indexCount = 0;
    r->kind = 0;
    font->Draw(StringType::FromQString(QString::fromUtf8("一")), QTransform());
    ASSERT_EQ(r->vertexCount, 4);
    EXPECT_FLOAT_EQ(r->vertices.data[1].x - r->vertices.data[0].x, g.size.width() / 4.0f);
    r->vertexCount = r->indexCount = 0;
    r->kind = 0;
    delete font;
    fontFallback = saved;
}
