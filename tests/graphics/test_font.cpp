// Fonts: measuring and caching with DejaVu Sans, construction failures,
// alignment and wrapping, quads and pictures of drawn text, housekeeping,
// language fallback glyphs and high-resolution glyphs on scaled surfaces.
#include "runtime/log/log.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "tests/graphics/surface_draw_test.h"

#include <QFile>
#include <QTemporaryDir>

using namespace CppProject;

namespace {

const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The one installed face with Han characters (U+4E00, U+3002).
const char* const hanFace = "/usr/share/fonts/truetype/noto/NotoTraditionalNushu-Regular.ttf";

StringType S(const QString& text) { return StringType::FromQString(text); }

class FontTest : public Testing::GlTest {
  protected:
    void SetUp() override {
        Testing::GlTest::SetUp();
        saved = fontFallback;
        fontFallback = FontFallbackSettings();
        renderer = Testing::GlRenderer();
        ASSERT_TRUE(QFile::exists(dejaVu)) << "fonts-dejavu-core is missing";
    }
    void TearDown() override {
        for (Font* f : fonts) delete f;
        fontFallback = saved;
        renderer->vertexCount = renderer->indexCount = 0;
        renderer->kind = 0;
        Testing::GlTest::TearDown();
    }
    Font* Make(const QString& file, int64_t size) {
        fonts.push_back(new Font(S(file), size));
        return fonts.back();
    }
    FontFallbackSettings saved;
    PrimitiveRenderer* renderer = nullptr;
    std::vector<Font*> fonts;
};

}  // namespace

TEST_F(FontTest, DejaVuMeasuresLinesAndCachesEachLine) {
    Font* font = Make(dejaVu, 12);
    ASSERT_NE(font->atlasRegion, nullptr) << "the atlas fits a texture page";
    EXPECT_EQ(font->atlasTexture, nullptr);
    // 16 pixels per em: trunc(2384 / 64) x 0.5 = 18.5 and trunc(-483 / 64) x 0.5 = -3.5, ceiled.
    EXPECT_EQ(font->lineHeight, 19);
    EXPECT_EQ(font->descender, -3);

    const int64_t abc = font->StringWidth(S("abc"));
    EXPECT_EQ(abc, font->CharWidth('a') + font->CharWidth('b') + font->CharWidth('c'));
    EXPECT_GT(font->StringWidth(S("abc")), font->StringWidth(S("ab")));
    EXPECT_EQ(font->StringWidth(S("ab\nabc")), abc);
    EXPECT_EQ(font->StringHeight(S("ab\nabc")), 2 * font->lineHeight);
    EXPECT_EQ(font->textCache.count(S("ab")), 1u);
    EXPECT_EQ(font->textCache.count(S("ab\nabc")), 1u);

    EXPECT_EQ(font->StringWidth(StringType()), 0);
    EXPECT_EQ(font->StringHeight(StringType()), 0);
    // A code point above U+FFFF: neither surrogate unit has a glyph.
    EXPECT_EQ(font->StringWidth(S(QString::fromUtf8("\xF0\x9F\x98\x80"))), 0);
    EXPECT_GT(font->CharWidth(' '), 0);
    EXPECT_EQ(font->GetGlyph(' ').size.width(), 0);
    // Glyph texture coordinates lie in the atlas image's own 0..1 range.
    const Glyph w = font->GetGlyph('W');
    EXPECT_GT(w.uMax, w.uMin);
    EXPECT_LE(w.uMax, 1.0);
    EXPECT_LE(w.vMax, 1.0);
}

TEST_F(FontTest, ConstructionFailuresAreWarningsAndLeaveZeroWidths) {
    QTemporaryDir dir;
    const QString notAFont = dir.filePath("notes.ttf");
    QFile f(notAFont);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a font at all");
    f.close();
    const struct {
        QString file, start;
    } cases[] = {{"/nonexistent/missing.ttf", "[WARNING] Could not open font /nonexistent/missing.ttf: "},
                 {notAFont, "[WARNING] FT_New_Memory_Face error: "}};
    for (const auto& c : cases) {
        LogCapture log;
        Font* font = Make(c.file, 12);
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines()[0].startsWith(c.start)) << log.Lines()[0].toStdString();
        EXPECT_TRUE(log.Lines()[0].contains(" in CppProject::Font::Font:")) << log.Lines()[0].toStdString();
        EXPECT_EQ(font->atlasRegion, nullptr);
        EXPECT_EQ(font->atlasTexture, nullptr);
        EXPECT_EQ(font->StringWidth(S("abc")), 0);
        EXPECT_EQ(Asset::FindOfKind(font->id, AssetKind::Font), font) << "still a live font asset";
        const int64_t before = renderer->vertexCount;
        font->Draw(S("abc"), QTransform());
        EXPECT_EQ(renderer->vertexCount, before) << "nothing to draw from";
    }
}

TEST_F(FontTest, OffsetsAndWrapping) {
    Font* font = Make(dejaVu, 12);
    const int64_t lh = font->lineHeight;
    const int64_t w = font->StringWidth(S("abc"));
    EXPECT_EQ(font->TextOffset(S("abc"), 1, 0, -1), std::make_pair(int32_t(-(w / 2)), -1));
    EXPECT_EQ(font->TextOffset(S("abc"), 2, 0, -1).first, -w);
    EXPECT_EQ(font->TextOffset(S("a\nb"), 0, 2, -1).second, -1 - 2 * lh);
    EXPECT_EQ(font->TextOffset(S("a\nb"), 0, 1, 30).second, -1 - (30 + lh) / 2);

    const int64_t firstAndSpace = font->StringWidth(S("ab")) + font->CharWidth(' ');
    const int64_t three = font->StringWidth(S("aaa"));
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString text;
        int64_t width;
        QString wrapped;
    } cases[] = {
        {"ab cd", firstAndSpace, "ab \ncd"},
        {"\n\nab", 1000, "ab"},
        {"ab\n\ncd", 1000, "ab\n\ncd"},
        {"ab cd", 0, "ab cd"},
        {"ab  cd", -3, "ab  cd"},
        {"aaaaaa", three, "aaa\naaa"},
        {"aa" + pair + "aaa", three, "aa" + pair + "a\naa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->WrapText(S(c.text), c.width).ToQString(), c.wrapped) << c.text.toStdString() << " at " << c.width;
}

TEST_F(FontTest, DrawnTextIsQuadsFromTheAtlasAndShowsOnASurface) {
    Font* font = Make(dejaVu, 12);
    renderer->vertexCount = renderer->indexCount = 0;
    renderer->kind = 0;
    Shader* savedShader = h->currentShader;
    h->currentShader = nullptr;
    font->Draw(S("a b"), QTransform::fromTranslate(10, 20));
    h->currentShader = savedShader;
    ASSERT_EQ(renderer->vertexCount, 8) << "the space moves the pen and makes no quad";
    ASSERT_EQ(renderer->indexCount, 12);
    const Glyph a = font->GetGlyph('a'), b = font->GetGlyph('b');
    const PrimitiveVertex& bTopLeft = renderer->vertices.data[4];
    EXPECT_FLOAT_EQ(bTopLeft.x, 10 + b.bearingX + a.advance + font->CharWidth(' '));
    EXPECT_FLOAT_EQ(bTopLeft.y, 20 + font->lineHeight + font->descender - b.bearingY);
    // uv mapped into the atlas's rectangle of its page.
    const double* r = font->atlasRegion->uv;
    EXPECT_FLOAT_EQ(bTopLeft.u, float(r[0] + b.uMin * r[2]));
    EXPECT_FLOAT_EQ(bTopLeft.v, float(r[1] + b.vMin * r[3]));
    EXPECT_EQ(renderer->indices.data[6], 4u);
    renderer->vertexCount = renderer->indexCount = 0;
    renderer->kind = 0;

    // The picture: white "H" on black, ink inside the text box only.
    ASSERT_TRUE(primitiveShader && primitiveShader->IsReady());
    Surface target(QSize(48, 32), false, false);
    ASSERT_TRUE(Testing::BeginDrawing(target));
    h->SetBlendingFuncs(5, 6, 5, 6);
    renderer->color = QColor(255, 255, 255);
    font->Draw(S("H"), QTransform::fromTranslate(4, 4));
    h->FlushBatches();
    const Glyph hg = font->GetGlyph('H');
    const int left = 4 + hg.bearingX, top = int(4 + font->lineHeight + font->descender - hg.bearingY);
    int stem = 0;
    for (int x = left; x < left + hg.size.width() / 3; ++x)
        stem = std::max(stem, target.GetPixel(x, top + hg.size.height() / 2, false).red());
    EXPECT_GT(stem, 200) << "left stem";
    EXPECT_LT(target.GetPixel(left + hg.size.width() / 2, top + 1, false).red(), 60) << "between the stems";
    EXPECT_LT(target.GetPixel(40, 28, false).red(), 10) << "outside the text";
    target.EndTarget();
    h->currentTarget = nullptr;
}

TEST_F(FontTest, HousekeepingDropsStringsUnusedForAPassAndReleasesTexturesTwoPassesLater) {
    Font* font = Make(dejaVu, 12);
    font->Draw(S("kept"), QTransform());
    font->StringWidth(S("dropped"));
    FontHousekeeping();  // both were used: flags cleared
    font->StringWidth(S("kept"));
    FontHousekeeping();
    EXPECT_EQ(font->textCache.count(S("kept")), 1u);
    EXPECT_EQ(font->textCache.count(S("dropped")), 0u);
    const size_t before = renderer->vertexCount;
    font->Draw(S("dropped"), QTransform());
    EXPECT_GT(renderer->vertexCount, before) << "drawn again after it was dropped";

    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    auto* texture = new Texture(image);
    const int64_t handle = texture->handle;
    DeferTextureRelease(texture);
    FontHousekeeping();
    EXPECT_NE(textureViews.Find(handle), 0u) << "draws of this frame may still use it";
    FontHousekeeping();
    EXPECT_EQ(textureViews.Find(handle), 0u);
}

TEST_F(FontTest, HanCharacterComesFromTheChosenLanguagesFallbackFile) {
    ASSERT_TRUE(QFile::exists(hanFace)) << "fonts-noto-core is missing";
    QTemporaryDir dir;
    const QString ja = dir.filePath("ja.ttf"), zh = dir.filePath("zh.ttf");
    ASSERT_TRUE(QFile::copy(hanFace, ja));
    ASSERT_TRUE(QFile::copy(hanFace, zh));
    font_fallback_add("ja", ja);
    font_fallback_add("zh", zh);
    font_fallback_add("zh", dir.filePath("absent.ttf"));  // not added: no such file
    font_fallback_language("zh");
    Font* font = Make(dejaVu, 12);
    ASSERT_EQ(font->fallbackEntries.size(), 2u);
    EXPECT_TRUE(font->followsLanguage);

    // A Latin character the face lacks is never looked for in fallbacks.
    EXPECT_EQ(font->CharWidth(0x0378), 0);
    EXPECT_TRUE(font->missing.contains(0x0378));
    EXPECT_EQ(font->fallbackEntries[0].face, nullptr);
    EXPECT_EQ(font->fallbackEntries[1].face, nullptr);

    const Glyph han = font->GetGlyph(0x4E00);
    EXPECT_TRUE(han.onDemand);
    EXPECT_GT(han.size.width(), 0);
    EXPECT_GT(han.advance, 0);
    EXPECT_EQ(font->fallbackEntries[0].face, nullptr) << "ja is not consulted under zh";
    EXPECT_NE(font->fallbackEntries[1].face, nullptr);
    EXPECT_EQ(font->onDemandImage.size(), QSize(int(24 * font->lineHeight), 256));

    font_fallback_language("ja");
    EXPECT_FALSE(font->glyphs.contains(0x4E00)) << "language change drops on-demand glyphs";
    EXPECT_TRUE(font->GetGlyph(0x4E00).onDemand);
    EXPECT_NE(font->fallbackEntries[0].face, nullptr) << "now served by the ja file";

    // A CJK word breaks between characters but never before the full stop.
    const int64_t width = 2 * font->CharWidth(0x4E00);
    const QString word = QString::fromUtf8("一一。一");
    const QString wrapped = font->WrapText(S(word), width).ToQString();
    EXPECT_EQ(QString(wrapped).remove('\n'), word);
    EXPECT_GT(wrapped.count('\n'), 0);
    for (const QString& line : wrapped.split('\n')) EXPECT_FALSE(line.startsWith(QChar(0x3002))) << wrapped.toStdString();

    // Drawing puts the Han quad in the on-demand mesh, drawn from its own texture.
    h->currentShader = nullptr;
    renderer->vertexCount = renderer->indexCount = 0;
    renderer->kind = 0;
    font->Draw(S(QString::fromUtf8("a一")), QTransform());
    const TextMesh& mesh = font->textCache.at(S(QString::fromUtf8("a一")));
    EXPECT_EQ(mesh.atlasIndices.size, 6);
    EXPECT_EQ(mesh.onDemandIndices.size, 6);
    ASSERT_NE(font->onDemandTexture, nullptr);
    EXPECT_GT(font->onDemandTexture->handle, 0);
    EXPECT_EQ(renderer->vertexCount, 8);
}

TEST_F(FontTest, ScaledSurfacesDrawGlyphsRasterisedAtTheirScale) {
    Font* font = Make(dejaVu, 12);
    Surface target(QSize(), false, false);
    h->currentShader = nullptr;
    h->currentTarget = &target;
    target.SetScale(2);
    renderer->vertexCount = renderer->indexCount = 0;
    renderer->kind = 0;
    font->Draw(S("HH"), QTransform::fromTranslate(3.3, 0));
    EXPECT_EQ(font->highRes.scale, 2);
    const Glyph small = font->GetGlyph('H'), big = font->GetHighResGlyph('H');
    EXPECT_NEAR(big.size.height(), 2 * small.size.height(), 2);
    ASSERT_EQ(renderer->vertexCount, 8);
    // Placed by the unscaled advance, starting on a whole device pixel.
    const float x0 = renderer->vertices.data[0].x, x1 = renderer->vertices.data[4].x;
    EXPECT_NEAR(x1 - x0, double(small.advance), 0.5);
    EXPECT_FLOAT_EQ(std::round(x0 * 2), x0 * 2);

    target.SetScale(1.5);
    font->Draw(S("HH"), QTransform());
    EXPECT_EQ(font->highRes.scale, 1.5);
    EXPECT_NEAR(font->GetHighResGlyph('H').size.height(), 1.5 * small.size.height(), 2);
    h->currentTarget = nullptr;
}

TEST_F(FontTest, SharedFallbackFillsTheAtlasWithTheRepertoireTheFaceLacks) {
    const std::vector<uint32_t>& repertoire = FallbackRepertoire();
    // 165 KS X 1001 symbols, 64 + 94 + 31 + 31 + 94 + 7 ranged characters, 2,350 syllables.
    ASSERT_EQ(repertoire.size(), 2836u);
    EXPECT_EQ(repertoire[0], 0x3000u);
    EXPECT_EQ(repertoire[163], 0x20ACu);
    EXPECT_EQ(repertoire[164], 0x00AEu);
    EXPECT_EQ(repertoire[165], 0x3000u);
    EXPECT_EQ(repertoire[2836 - 2350], 0xAC00u);
    EXPECT_EQ(repertoire.back(), 0xD79Du);

    // A face without the plus-minus sign borrows it from the shared file into
    // its atlas; the CJK punctuation block is left to the language fallbacks.
    ASSERT_TRUE(QFile::exists(hanFace));
    font_fallback_set(dejaVu, true);
    EXPECT_EQ(fontFallback.sharedFile, QString(dejaVu));
    ASSERT_EQ(fontFallback.fallbackList.size(), 1u);
    EXPECT_EQ(fontFallback.fallbackList[0].first, "ko");
    Font* font = Make(hanFace, 12);
    EXPECT_EQ(font->sharedFallbackFile, QString(dejaVu));
    ASSERT_TRUE(font->glyphs.contains(0x00B1));
    EXPECT_FALSE(font->glyphs[0x00B1].onDemand);
    EXPECT_GT(font->CharWidth(0x00B1), 0);
    EXPECT_FALSE(font->glyphs.contains(0x3001));

    // Without the shared flag nothing is borrowed.
    font_fallback_set(dejaVu, false);
    Font* plain = Make(hanFace, 12);
    EXPECT_FALSE(plain->glyphs.contains(0x00B1));
    EXPECT_TRUE(plain->sharedFallbackFile.isEmpty());
}

TEST_F(FontTest, FallbackFilesAreReadOnceAndFontsWithoutThemRecordNothing) {
    Font* font = Make(dejaVu, 12);
    EXPECT_TRUE(font->fallbackEntries.empty());
    EXPECT_EQ(font->CharWidth(0x4E00), 0);
    EXPECT_TRUE(font->missing.isEmpty());

    LogCapture log;
    EXPECT_TRUE(Font::FallbackFileData("/nonexistent/fallback.ttf").isEmpty());
    EXPECT_TRUE(Font::FallbackFileData("/nonexistent/fallback.ttf").isEmpty());
    ASSERT_EQ(log.Lines().size(), 1) << "reported once";
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Could not open fallback font /nonexistent/fallback.ttf: "));
    EXPECT_TRUE(log.Lines()[0].contains(" in CppProject::Font::FallbackFileData:"));
    EXPECT_FALSE(Font::FallbackFileData(dejaVu).isEmpty());
}
