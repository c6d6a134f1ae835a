// Fallback and high-resolution glyphs of fonts: the fallback settings and
// built-ins, the shared repertoire, on-demand glyphs from language fallback
// files, and glyphs rasterised again for surfaces of another scale.
#include "runtime/graphics/font.h"

#include "runtime/log/log.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextCodec>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace CppProject {

FontFallbackSettings fontFallback;

namespace {

QHash<QString, QByteArray> fontDataCache;
FT_Library onDemandLibrary = nullptr;
FT_Library highResLibrary = nullptr;

bool EnsureLibrary(FT_Library& library) {
    if (library) return true;
    if (FT_Init_FreeType(&library)) {
        library = nullptr;
        return false;
    }
    return true;
}

// The preferred language of a character: "ko" for Korean, else for CJK the
// interface language (fonts that follow it) or the font's own; else none.
QString PreferredLanguage(uint32_t c, const Font& font) {
    if (IsKoreanChar(c)) return QStringLiteral("ko");
    if (IsCjkChar(c)) return font.followsLanguage ? fontFallback.language : font.language;
    return QString();
}

QStringList CandidateLanguages(const QString& preferred) {
    QStringList out;
    if (!preferred.isEmpty()) out.append(preferred);
    for (const char* name : {"ko", "ja", "zh"}) {
        const QString l = QString::fromLatin1(name);
        if (l != preferred) out.append(l);
    }
    return out;
}

// Grows an image of glyphs (doubling below 2048 rows, then 4096) until it
// is cursorY + rows high or at 4096; true when it grew. ratio receives
// old height / new height.
bool GrowGlyphImage(QImage& image, int64_t needed, double& ratio) {
    const int oldHeight = image.height();
    int height = oldHeight;
    while (height < needed && height < 4096) height = height < 2048 ? height * 2 : 4096;
    if (height == oldHeight) return false;
    QImage grown(image.width(), height, QImage::Format_RGBA8888);
    if (grown.isNull()) return false;
    grown.fill(QColor(255, 255, 255, 0));
    for (int y = 0; y < oldHeight; ++y) std::memcpy(grown.scanLine(y), image.constScanLine(y), size_t(image.bytesPerLine()));
    image = grown;
    ratio = double(oldHeight) / double(height);
    return true;
}

void WriteAlpha(QImage& image, const FT_Bitmap& bitmap, int64_t x, int64_t y) {
    const int rows = int(bitmap.rows), width = int(bitmap.width), pitch = bitmap.pitch;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* src = bitmap.buffer + (pitch >= 0 ? int64_t(r) * pitch : int64_t(rows - 1 - r) * -pitch);
        unsigned char* out = image.scanLine(int(y + r)) + x * 4;
        for (int i = 0; i < width; ++i)
            out[i * 4 + 3] =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0) : src[i];
    }
}

void DropTextureLater(Texture*& texture) {
    DeferTextureRelease(texture);
    texture = nullptr;
}

}  // namespace

bool IsKoreanChar(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0x3200 && c <= 0x321E) || (c >= 0x3260 && c <= 0x327E);
}

bool IsCjkChar(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x312F) || (c >= 0x3190 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

const std::vector<uint32_t>& FallbackRepertoire() {
    static const std::vector<uint32_t> repertoire = [] {
        std::vector<uint32_t> out;
        // KS X 1001 through the EUC-KR codec: rows 1 and 2 (symbols, 94 + 71
        // in the 1998 edition) and the 2,350 Hangul syllables of rows 16 to 40.
        QTextCodec* codec = QTextCodec::codecForName("EUC-KR");
        auto decode = [&](int row, int cell) -> uint32_t {
            if (!codec) return 0;
            const char bytes[2] = {char(0xA0 + row), char(0xA0 + cell)};
            const QString s = codec->toUnicode(bytes, 2);
            return s.size() == 1 && s[0] != QChar(0xFFFD) ? s[0].unicode() : 0;
        };
        for (int cell = 1; cell <= 94; ++cell) out.push_back(decode(1, cell));
        for (int cell = 1; cell <= 71; ++cell) out.push_back(decode(2, cell));
        auto range = [&](uint32_t a, uint32_t b) {
            for (uint32_t c = a; c <= b; ++c) out.push_back(c);
        };
        range(0x3000, 0x303F);
        range(0x3131, 0x318E);
        range(0x3200, 0x321E);
        range(0x3260, 0x327E);
        range(0xFF01, 0xFF5E);
        range(0xFFE0, 0xFFE6);
        std::vector<uint32_t> hangul;
        for (int row = 16; row <= 40; ++row)
            for (int cell = 1; cell <= 94; ++cell) {
                const uint32_t c = decode(row, cell);
                if (c >= 0xAC00 && c <= 0xD7A3) hangul.push_back(c);
            }
        std::sort(hangul.begin(), hangul.end());
        out.insert(out.end(), hangul.begin(), hangul.end());
        out.erase(std::remove(out.begin(), out.end(), 0u), out.end());
        return out;
    }();
    return repertoire;
}

void font_fallback_set(const QString& file, bool shared) {
    fontFallback.sharedActive = shared;
    fontFallback.fallbackList.clear();
    if (!file.isEmpty()) fontFallback.fallbackList.emplace_back(QStringLiteral("ko"), file);
    if (file != fontFallback.sharedFile) {
        fontFallback.sharedFile.clear();
        fontFallback.sharedData.clear();
        if (!file.isEmpty()) {
            const QByteArray data = Font::FallbackFileData(file);
            if (!data.isEmpty()) {
                fontFallback.sharedData = data;
                fontFallback.sharedFile = file;
            }
        }
    }
}

void font_fallback_add(const QString& language, const QString& file) {
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    fontFallback.fallbackList.emplace_back(language, file);
}

void font_fallback_language(const QString& language) {
    if (language == fontFallback.language) return;
    fontFallback.language = language;
    for (Font* font : Font::liveFonts)
        if (font->followsLanguage) font->ResetFallbackGlyphs();
}

void font_fallback_detail(int64_t scale, int64_t size, bool antialias) {
    fontFallback.spriteAntialias = antialias;
    fontFallback.spriteScale = scale < 2 ? 1 : std::min<int64_t>(scale, 16);
    fontFallback.spriteSize = size > 0 ? size : 0;
}

void Font::SetFallbackSize(int64_t charSize) {
    fallbackEntries.clear();
    for (const auto& [lang, file] : fontFallback.fallbackList)
        if (!file.isEmpty()) fallbackEntries.push_back(FallbackEntry{lang, file, nullptr, false});
    fallbackCharSize = charSize;
    monochrome = !fontFallback.antialias;
    followsLanguage = fontFallback.sharedActive;
    language = fontFallback.language;
}

QByteArray Font::FallbackFileData(const QString& file) {
    if (file.isEmpty()) return QByteArray();
    auto it = fontDataCache.constFind(file);
    if (it != fontDataCache.constEnd()) return *it;
    QFile f(file);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    else
        LogWarningAt("Could not open fallback font " + file + ": " + f.errorString(), "CppProject::Font::FallbackFileData",
                     __LINE__);
    fontDataCache.insert(file, data);
    return data;
}

Glyph Font::FallbackSearch(uint32_t c) {
    if (missing.contains(c)) return Glyph();
    const QString preferred = PreferredLanguage(c, *this);
    if (preferred.isEmpty() && !IsKoreanChar(c) && !IsCjkChar(c)) {
        missing.insert(c);
        return Glyph();
    }
    if (!EnsureLibrary(onDemandLibrary)) return Glyph();
    for (const QString& lang : CandidateLanguages(preferred)) {
        for (FallbackEntry& entry : fallbackEntries) {
            if (entry.language != lang || entry.failed) continue;
            if (!entry.face) {
                // The bytes stay in the data cache for the whole run, so the
                // face may point into them.
                const QByteArray bytes = FallbackFileData(entry.file);
                FT_Face face = nullptr;
                if (bytes.isEmpty() ||
                    FT_New_Memory_Face(onDemandLibrary, reinterpret_cast<const FT_Byte*>(fontDataCache[entry.file].constData()),
                                       FT_Long(bytes.size()), 0, &face)) {
                    entry.failed = true;
                    continue;
                }
                if (FT_Set_Char_Size(face, 0, FT_F26Dot6(fallbackCharSize), 96, 96)) {
                    FT_Done_Face(face);
                    entry.failed = true;
                    continue;
                }
                entry.face = face;
            }
            if (FT_Get_Char_Index(entry.face, c) == 0) continue;
            const Glyph g = LoadFallbackGlyph(entry.face, c);
            if (g.onDemand) return g;
        }
    }
    missing.insert(c);
    return Glyph();
}

Glyph Font::LoadFallbackGlyph(FT_FaceRec_* face, uint32_t c) {
    const FT_Int32 flags = monochrome ? (FT_LOAD_RENDER | FT_LOAD_MONOCHROME) : (FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Char(face, c, flags)) return Glyph();
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int64_t width = bitmap.width, rows = bitmap.rows;
    if (onDemandImage.isNull()) {
        const int64_t l = onDemandScale * lineHeight;
        const int64_t w = std::min<int64_t>(std::max<int64_t>(24 * l, 256), 2048);
        const int64_t h = std::min<int64_t>(std::max<int64_t>(4 * l, 256), w);
        onDemandImage = QImage(int(w), int(h), QImage::Format_RGBA8888);
        if (onDemandImage.isNull()) return Glyph();
        onDemandImage.fill(QColor(255, 255, 255, 0));
    }
    const int64_t imageWidth = onDemandImage.width();
    if (onDemandCursorX + width >= imageWidth) {
        onDemandCursorX = 0;
        onDemandCursorY += std::max(onDemandRowHeight, lineHeight) + 1;
        onDemandRowHeight = 0;
    }
    double ratio = 1;
    if (onDemandImage.height() < onDemandCursorY + rows && GrowGlyphImage(onDemandImage, onDemandCursorY + rows, ratio)) {
        for (Glyph& g : glyphs)
            if (g.onDemand) {
                g.vMin *= ratio;
                g.vMax *= ratio;
            }
        for (auto it = textCache.begin(); it != textCache.end();) {
            if (it->second.onDemandIndices.size > 0)
                it = textCache.erase(it);
            else
                ++it;
        }
        onDemandDirty = true;
    }
    if (onDemandImage.height() >= onDemandCursorY + rows && width < imageWidth) {
        WriteAlpha(onDemandImage, bitmap, onDemandCursorX, onDemandCursorY);
        const double h = onDemandImage.height();
        Glyph g;
        g.uMin = double(onDemandCursorX) / double(imageWidth);
        g.vMin = double(onDemandCursorY) / h;
        g.uMax = double(onDemandCursorX + width) / double(imageWidth);
        g.vMax = double(onDemandCursorY + rows) / h;
        g.bearingX = face->glyph->bitmap_left;
        g.bearingY = face->glyph->bitmap_top;
        g.size = QSize(int(width), int(rows));
        g.advance = onDemandScale > 1
                        ? int64_t(std::lround(double(face->glyph->linearHoriAdvance) / 65536.0 / double(onDemandScale)))
                        : int64_t(face->glyph->advance.x / 64);
        g.onDemand = true;
        glyphs.insert(c, g);
        onDemandCursorX += width + 1;
        onDemandRowHeight = std::max(onDemandRowHeight, rows);
        onDemandDirty = true;
        return g;
    }
    missing.insert(c);
    return Glyph();
}

void Font::ResetFallbackGlyphs() {
    for (auto it = glyphs.begin(); it != glyphs.end();) {
        if (it->onDemand)
            it = glyphs.erase(it);
        else
            ++it;
    }
    textCache.clear();
    ResetHighRes();
    DropTextureLater(onDemandTexture);
    onDemandImage = QImage();
    onDemandDirty = false;
    onDemandCursorX = onDemandCursorY = onDemandRowHeight = 0;
    missing.clear();
}

void Font::LoadHighResFace(const QString& lang, const QString& file, int64_t charSize) {
    const QByteArray bytes = FallbackFileData(file);
    if (bytes.isEmpty()) return;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(highResLibrary, reinterpret_cast<const FT_Byte*>(fontDataCache[file].constData()),
                           FT_Long(bytes.size()), 0, &face))
        return;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(charSize), 96, 96)) {
        FT_Done_Face(face);
        return;
    }
    highRes.faces.emplace_back(lang, face);
}

bool Font::PrepareHighRes(double scale) {
    if (scale == highRes.scale) return !highRes.faces.empty();
    ResetHighRes();
    highRes.scale = scale;
    if (fileName.isEmpty() || size <= 0) return false;
    if (!EnsureLibrary(highResLibrary)) return false;
    const int64_t charSize = std::llround(double(size) * 64 * scale);
    LoadHighResFace(QString(), fileName, charSize);
    if (highRes.faces.empty()) return false;
    if (!sharedFallbackFile.isEmpty()) LoadHighResFace(QString(), sharedFallbackFile, charSize);
    for (const FallbackEntry& entry : fallbackEntries) LoadHighResFace(entry.language, entry.file, charSize);
    return true;
}

Glyph Font::GetHighResGlyph(uint32_t c) {
    auto found = highRes.glyphs.constFind(c);
    if (found != highRes.glyphs.constEnd()) return *found;
    if (highRes.missing.contains(c)) return Glyph();
    FT_Face face = nullptr;
    for (const auto& [lang, f] : highRes.faces)
        if (lang.isEmpty() && FT_Get_Char_Index(f, c) != 0) {
            face = f;
            break;
        }
    const QString preferred = PreferredLanguage(c, *this);
    if (!face && (IsKoreanChar(c) || IsCjkChar(c))) {
        for (const QString& want : CandidateLanguages(preferred)) {
            for (const auto& [lang, f] : highRes.faces)
                if (lang == want && FT_Get_Char_Index(f, c) != 0) {
                    face = f;
                    break;
                }
            if (face) break;
        }
    }
    const FT_Int32 flags = monochrome ? (FT_LOAD_RENDER | FT_LOAD_MONOCHROME) : (FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    if (face && !FT_Load_Char(face, c, flags)) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int64_t width = bitmap.width, rows = bitmap.rows;
        const int64_t l = CeilFiveDecimals(double(lineHeight) * highRes.scale);
        if (highRes.image.isNull()) {
            const int64_t w = std::min<int64_t>(std::max<int64_t>(24 * l + 48, 256), 2048);
            const int64_t h = std::min<int64_t>(std::max<int64_t>(4 * l + 8, 256), w);
            highRes.image = QImage(int(w), int(h), QImage::Format_RGBA8888);
            if (!highRes.image.isNull()) highRes.image.fill(QColor(255, 255, 255, 0));
        }
        if (!highRes.image.isNull()) {
            const int64_t imageWidth = highRes.image.width();
            if (highRes.cursorX + width >= imageWidth) {
                highRes.cursorX = 0;
                highRes.cursorY += std::max(highRes.rowHeight, l + 2) + 1;
                highRes.rowHeight = 0;
            }
            double ratio = 1;
            if (highRes.image.height() < highRes.cursorY + rows &&
                GrowGlyphImage(highRes.image, highRes.cursorY + rows, ratio)) {
                for (Glyph& g : highRes.glyphs) {
                    g.vMin *= ratio;
                    g.vMax *= ratio;
                }
                highRes.textCache.clear();
                highRes.dirty = true;
            }
            if (highRes.image.height() >= highRes.cursorY + rows && width < imageWidth) {
                WriteAlpha(highRes.image, bitmap, highRes.cursorX, highRes.cursorY);
                const double h = highRes.image.height();
                Glyph g;
                g.uMin = double(highRes.cursorX) / double(imageWidth);
                g.vMin = double(highRes.cursorY) / h;
                g.uMax = double(highRes.cursorX + width) / double(imageWidth);
                g.vMax = double(highRes.cursorY + rows) / h;
                g.bearingX = face->glyph->bitmap_left;
                g.bearingY = face->glyph->bitmap_top;
                g.size = QSize(int(width), int(rows));
                highRes.glyphs.insert(c, g);
                highRes.cursorX += width + 1;
                highRes.rowHeight = std::max(highRes.rowHeight, rows);
                highRes.dirty = true;
                return g;
            }
        }
    }
    highRes.missing.insert(c);
    return Glyph();
}

void Font::DrawHighRes(const StringType& text, const QTransform& transform, double s) {
    if (text.Id() == 0) return;
    PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    if (!r) return;
    QTransform t = transform;
    if (transform.type() <= QTransform::TxTranslate) {
        const double dx = transform.dx(), dy = transform.dy();
        t = QTransform::fromTranslate(std::round(s * dx) / s, std::round(s * dy) / s);
    }
    const QString& str = *text.QStrPtr();
    auto it = highRes.textCache.find(text);
    if (it == highRes.textCache.end() || !it->second.built) {
        for (QChar ch : str) {
            GetGlyph(ch.unicode());
            GetHighResGlyph(ch.unicode());
        }
        it = highRes.textCache.find(text);
        if (it == highRes.textCache.end()) it = highRes.textCache.emplace(text, TextMesh()).first;
    }
    TextMesh& mesh = it->second;
    if (!mesh.built) {
        mesh.built = true;
        const double b = std::round(double(descender + lineHeight) * s);
        int64_t pen = 0, vc = 0, ic = 0;
        for (QChar ch : str) {
            const Glyph g = GetGlyph(ch.unicode());
            const Glyph hg = GetHighResGlyph(ch.unicode());
            if (hg.size.width() > 0) {
                const double p = std::round(double(pen) * s);
                const float x0 = float((hg.bearingX + p) / s), x1 = float((hg.bearingX + p + hg.size.width()) / s);
                const float y0 = float((b - hg.bearingY) / s), y1 = float((b + hg.size.height() - hg.bearingY) / s);
                if (vc + 4 > mesh.atlasVertices.capacity)
                    mesh.atlasVertices.Alloc(std::max(HeapGrowSize(mesh.atlasVertices.capacity), vc + 4));
                if (ic + 6 > mesh.atlasIndices.capacity)
                    mesh.atlasIndices.Alloc(std::max(HeapGrowSize(mesh.atlasIndices.capacity), ic + 6));
                const unsigned k = unsigned(vc);
                mesh.atlasVertices.data[vc++] = {x0, y0, 0, 1, 1, 1, 1, float(hg.uMin), float(hg.vMin)};
                mesh.atlasVertices.data[vc++] = {x1, y0, 0, 1, 1, 1, 1, float(hg.uMax), float(hg.vMin)};
                mesh.atlasVertices.data[vc++] = {x1, y1, 0, 1, 1, 1, 1, float(hg.uMax), float(hg.vMax)};
                mesh.atlasVertices.data[vc++] = {x0, y1, 0, 1, 1, 1, 1, float(hg.uMin), float(hg.vMax)};
                for (unsigned i : {k, k + 1, k + 2, k + 2, k + 3, k}) mesh.atlasIndices.data[ic++] = i;
            }
            pen += g.advance;
        }
        mesh.atlasVertices.size = vc;
        mesh.atlasIndices.size = ic;
    }
    mesh.used = true;
    if (mesh.atlasIndices.size == 0) return;
    if (highRes.dirty && highRes.texture) DropTextureLater(highRes.texture);
    if (highRes.dirty || !highRes.texture) {
        highRes.texture = new Texture(highRes.image);
        highRes.dirty = false;
    }
    r->Begin(PrimitiveType::TriangleList, highRes.texture->Handle(), t);
    const double whole[4] = {0, 0, 1, 1};
    SubmitMesh(mesh.atlasVertices, mesh.atlasIndices, whole);
}

void Font::ResetHighRes() {
    for (auto& [lang, face] : highRes.faces) FT_Done_Face(face);
    highRes.faces.clear();
    highRes.glyphs.clear();
    highRes.missing.clear();
    highRes.textCache.clear();
    DropTextureLater(highRes.texture);
    highRes.image = QImage();
    highRes.dirty = false;
    highRes.cursorX = highRes.cursorY = highRes.rowHeight = 0;
    highRes.scale = 0;
}

}  // namespace CppProject
