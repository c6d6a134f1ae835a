// Font: construction of the glyph atlas with FreeType, measuring, alignment,
// word wrapping, drawing through the text cache, housekeeping and the
// deferred texture release list.
#include "runtime/graphics/font.h"

#include "runtime/log/log.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/surface.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace CppProject {

std::vector<Font*> Font::liveFonts;

namespace {

// Textures waiting for the second housekeeping pass from now to be released.
// A texture still waiting when the program ends is never released, so the
// lists are never destroyed either: they keep it reachable to the end.
std::vector<Texture*>& pendingRelease = *new std::vector<Texture*>;
std::vector<Texture*>& oldRelease = *new std::vector<Texture*>;

struct FontFailure {
    QString message;
    int64_t line;
};

// The coverage of one rendered bitmap row by row (mono bits to 0 or 255).
void CopyBitmap(const FT_Bitmap& bitmap, unsigned char* dst, int64_t dstPitch, bool toAlpha) {
    const int rows = int(bitmap.rows), width = int(bitmap.width);
    const int pitch = bitmap.pitch;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* src = bitmap.buffer + (pitch >= 0 ? int64_t(r) * pitch : int64_t(rows - 1 - r) * -pitch);
        unsigned char* out = dst + r * dstPitch;
        for (int x = 0; x < width; ++x) {
            const unsigned char value =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : src[x];
            if (toAlpha)
                out[x * 4 + 3] = value;
            else
                out[x] = value;
        }
    }
}

// The breakable characters of word wrapping, and those that may not begin a line.
bool IsBreakable(char16_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3190 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool MayNotBeginLine(char16_t c) {
    static const QString set = QString::fromUtf8(
        "、。，．！？）」』】〉》〕：；ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョゝゞヽヾ々)]}.,!?:;");
    return set.contains(QChar(c));
}

void GrowFor(Heap<PrimitiveVertex>& heap, int64_t count, int64_t extra) {
    if (count + extra <= heap.capacity) return;
    heap.Alloc(std::max(HeapGrowSize(heap.capacity), count + extra));
}
void GrowFor(Heap<unsigned int>& heap, int64_t count, int64_t extra) {
    if (count + extra <= heap.capacity) return;
    heap.Alloc(std::max(HeapGrowSize(heap.capacity), count + extra));
}

}  // namespace

int64_t CeilFiveDecimals(double value) { return int64_t(std::ceil(std::trunc(value * 100000.0) / 100000.0)); }

void DeferTextureRelease(Texture* texture) {
    if (texture) pendingRelease.push_back(texture);
}

void FontHousekeeping() {
    for (Texture* t : oldRelease) {
        t->Release();
        delete t;
    }
    oldRelease.clear();
    oldRelease.swap(pendingRelease);
    auto sweep = [](TextCache& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.used) {
                it->second.used = false;
                ++it;
            } else {
                it = cache.erase(it);
            }
        }
    };
    for (Font* font : Font::liveFonts) {
        sweep(font->textCache);
        sweep(font->highRes.textCache);
    }
}

Font::Font() : Asset(AssetKind::Font, 0) { liveFonts.push_back(this); }

Font::Font(const StringType& name, int64_t pointSize, bool, bool, int64_t, int64_t) : Asset(AssetKind::Font, 0) {
    liveFonts.push_back(this);
    fileName = name.ToQString();
    size = pointSize;
    const bool shared = !fontFallback.sharedFile.isEmpty() && !fontFallback.sharedData.isEmpty() && fontFallback.sharedActive;
    if (shared) sharedFallbackFile = fontFallback.sharedFile;

    FT_Library library = nullptr;
    FT_Face face = nullptr, fallbackFace = nullptr;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw FontFailure{"Could not open font " + fileName + ": " + file.errorString(), __LINE__};
        FT_Error e = FT_Init_FreeType(&library);
        if (e) {
            library = nullptr;
            throw FontFailure{"FT_Init_FreeType error: " + QString::number(e), __LINE__};
        }
        const QByteArray bytes = file.readAll();
        e = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()), FT_Long(bytes.size()), 0, &face);
        if (e) {
            face = nullptr;
            throw FontFailure{"FT_New_Memory_Face error: " + QString::number(e), __LINE__};
        }
        e = FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 96, 96);
        if (e) throw FontFailure{"FT_Set_Char_Size error: " + QString::number(e), __LINE__};

        const double k = double(face->size->metrics.y_scale) / 65536.0;
        lineHeight = CeilFiveDecimals(double(face->height / 64) * k);
        descender = CeilFiveDecimals(double(face->descender / 64) * k);

        int64_t count = 0;
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) ++count;

        SetFallbackSize(size * 64);

        std::vector<uint32_t> extra;
        if (shared) {
            const QByteArray& data = fontFallback.sharedData;
            if (!FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.constData()), FT_Long(data.size()), 0,
                                    &fallbackFace)) {
                if (!FT_Set_Char_Size(fallbackFace, 0, FT_F26Dot6(size * 64), 96, 96)) {
                    for (uint32_t c : FallbackRepertoire()) {
                        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF)) continue;
                        if (FT_Get_Char_Index(face, c) == 0 && FT_Get_Char_Index(fallbackFace, c) != 0) extra.push_back(c);
                    }
                }
            } else {
                fallbackFace = nullptr;
            }
            count += int64_t(extra.size());
        }

        const int64_t side = int64_t(std::ceil(std::sqrt(float(count))) * float(lineHeight));
        // A face with absurd metrics or counts would ask for an atlas no
        // texture can hold; refuse it before allocating.
        if (side < 0 || side > 16384)
            throw FontFailure{"Font atlas of " + QString::number(side) + "x" + QString::number(side) + " pixels is too large",
                              __LINE__};
        std::vector<unsigned char> coverage(size_t(side * side), 0);
        int64_t x = 0, y = 0;
        const FT_Int32 flags = fontFallback.antialias ? (FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) : (FT_LOAD_RENDER | FT_LOAD_MONOCHROME);
        auto render = [&](FT_Face from, uint32_t c) {
            if (FT_Load_Char(from, c, flags)) return;
            const FT_Bitmap& bitmap = from->glyph->bitmap;
            const int64_t w = bitmap.width, rows = bitmap.rows;
            if (x + w >= side) {
                x = 0;
                y += lineHeight;
            }
            if (side < y + rows || w >= side) return;
            CopyBitmap(bitmap, coverage.data() + y * side + x, side, false);
            Glyph g;
            g.uMin = double(x);
            g.vMin = double(y);
            g.uMax = double(x + w);
            g.vMax = double(y + rows);
            g.bearingX = from->glyph->bitmap_left;
            g.bearingY = from->glyph->bitmap_top;
            g.size = QSize(int(w), int(rows));
            g.advance = int64_t(from->glyph->advance.x / 64);
            glyphs.insert(c, g);
            x += w + 1;
        };
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
            render(face, uint32_t(c));
        for (uint32_t c : extra) render(fallbackFace, c);
        if (fallbackFace) FT_Done_Face(fallbackFace);
        fallbackFace = nullptr;

        const int64_t usedHeight = std::min(y + lineHeight, side);
        for (Glyph& g : glyphs) {
            g.uMin /= double(side);
            g.uMax /= double(side);
            g.vMin /= double(usedHeight);
            g.vMax /= double(usedHeight);
        }
        {
            QImage image;
            if (side > 0 && usedHeight > 0) {
                image = QImage(int(side), int(usedHeight), QImage::Format_RGBA8888);
                if (!image.isNull()) {
                    image.fill(Qt::white);
                    for (int64_t r = 0; r < usedHeight; ++r) {
                        unsigned char* out = image.scanLine(int(r));
                        const unsigned char* in = coverage.data() + r * side;
                        for (int64_t c = 0; c < side; ++c) out[c * 4 + 3] = in[c];
                    }
                }
            }
            coverage = std::vector<unsigned char>();
            atlasRegion = TexturePage::Insert(image);
            if (!atlasRegion) atlasTexture = new Texture(image);
        }
        FT_Done_Face(face);
        face = nullptr;
        e = FT_Done_FreeType(library);
        library = nullptr;
        if (e) throw FontFailure{"FT_Done_FreeType error: " + QString::number(e), __LINE__};
    } catch (const FontFailure& failure) {
        LogWarningAt(failure.message, "CppProject::Font::Font", failure.line);
        if (fallbackFace) FT_Done_Face(fallbackFace);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
}

Font::~Font() {
    liveFonts.erase(std::remove(liveFonts.begin(), liveFonts.end(), this), liveFonts.end());
    ReleaseAtlas();
    ResetHighRes();
    DeferTextureRelease(onDemandTexture);
    onDemandTexture = nullptr;
    for (FallbackEntry& entry : fallbackEntries)
        if (entry.face) FT_Done_Face(entry.face);
    fallbackEntries.clear();
}

void Font::ReleaseAtlas() {
    if (atlasRegion) {
        atlasRegion->Release();
        delete atlasRegion;
        atlasRegion = nullptr;
    }
    if (atlasTexture) {
        atlasTexture->Release();
        delete atlasTexture;
        atlasTexture = nullptr;
    }
}

int64_t Font::AtlasTextureId() {
    if (atlasRegion) return atlasRegion->id;
    if (atlasTexture && atlasTexture->handle) return atlasTexture->Handle();
    return -1;
}

Glyph Font::GetGlyph(uint32_t c) {
    auto it = glyphs.constFind(c);
    if (it != glyphs.constEnd()) return *it;
    if (!fallbackEntries.empty()) return FallbackSearch(c);
    return Glyph();
}

int64_t Font::CharWidth(uint32_t c) { return GetGlyph(c).advance; }

int64_t Font::StringWidth(const StringType& text) {
    if (text.Id() == 0) return 0;
    const QString& s = *text.QStrPtr();
    if (s.size() == 1) return CharWidth(s[0].unicode());
    auto it = textCache.find(text);
    if (it != textCache.end() && it->second.width >= 0) {
        it->second.used = true;
        return it->second.width;
    }
    int64_t width = 0;
    if (!s.contains('\n')) {
        for (QChar ch : s) width += CharWidth(ch.unicode());
    } else {
        for (const QString& part : s.split('\n')) width = std::max(width, StringWidth(StringType::FromQString(part)));
    }
    TextMesh& mesh = textCache[text];
    mesh.width = width;
    mesh.used = true;
    return width;
}

int64_t Font::StringHeight(const StringType& text) {
    if (text.Id() == 0) return 0;
    return (text.QStrPtr()->count('\n') + 1) * lineHeight;
}

std::pair<int32_t, int32_t> Font::TextOffset(const StringType& text, int64_t halign, int64_t valign,
                                             int64_t lineSeparation) {
    int64_t dx = 0, dy = -1;
    if (lineSeparation < 0) lineSeparation = lineHeight;
    if (halign == 1)
        dx -= StringWidth(text) / 2;
    else if (halign == 2)
        dx -= StringWidth(text);
    if (valign == 1 || valign == 2) {
        const int64_t lines = text.Id() == 0 ? 0 : text.QStrPtr()->count('\n');
        const int64_t h = lineSeparation * lines + lineHeight;
        dy -= valign == 1 ? h / 2 : h;
    }
    return {int32_t(dx), int32_t(dy)};
}

StringType Font::WrapText(const StringType& text, int64_t width) {
    if (width <= 0) return text;
    auto widthOf = [this](const QString& s) { return StringWidth(StringType::FromQString(s)); };
    const int64_t spaceWidth = CharWidth(' ');
    QString result;
    const QString source = text.ToQString();
    for (const QString& line : source.split('\n')) {
        if (!result.isEmpty()) result += '\n';
        int64_t lineWidth = 0;
        for (const QString& word : line.split(' ')) {
            if (lineWidth > 0) {
                result += ' ';
                lineWidth += spaceWidth;
            }
            const int64_t w = widthOf(word);
            const int64_t g = lineWidth + w;
            const bool breakable = std::any_of(word.begin(), word.end(), [](QChar c) { return IsBreakable(c.unicode()); });
            if (width < g && breakable) {
                QStringList pieces;
                QString piece;
                for (QChar a : word) {
                    if (!piece.isEmpty() && (IsBreakable(a.unicode()) || IsBreakable(piece.back().unicode())) &&
                        !MayNotBeginLine(a.unicode())) {
                        pieces.append(piece);
                        piece.clear();
                    }
                    piece += a;
                }
                if (!piece.isEmpty()) pieces.append(piece);
                for (const QString& p : pieces) {
                    const int64_t pw = widthOf(p);
                    if (lineWidth > 0 && width < lineWidth + pw) {
                        result += '\n';
                        lineWidth = 0;
                    }
                    result += p;
                    lineWidth += pw;
                }
            } else if (width < w) {
                for (int i = 0; i < word.size();) {
                    const int n = (word[i].isHighSurrogate() && i + 1 < word.size()) ? 2 : 1;
                    const int64_t pw = CharWidth(word[i].unicode());
                    if (lineWidth > 0 && width < lineWidth + pw) {
                        result += '\n';
                        lineWidth = 0;
                    }
                    result += word.mid(i, n);
                    lineWidth += pw;
                    i += n;
                }
            } else {
                if (lineWidth > 0 && width < g) {
                    result += '\n';
                    lineWidth = 0;
                }
                result += word;
                lineWidth += w;
            }
        }
    }
    return StringType::FromQString(result);
}

void Font::BuildMesh(TextMesh& mesh, const QString& s) {
    mesh.built = true;
    const int64_t n = s.size();
    GrowFor(mesh.atlasVertices, 0, 4 * n);
    GrowFor(mesh.atlasIndices, 0, 6 * n);
    int64_t atlasVertexCount = 0, atlasIndexCount = 0, demandVertexCount = 0, demandIndexCount = 0;
    int64_t pen = 0;
    for (QChar ch : s) {
        const Glyph g = GetGlyph(ch.unicode());
        if (g.size.width() > 0) {
            const float m = g.onDemand ? float(onDemandScale) : 1.0f;
            const float x0 = float(g.bearingX) / m + float(pen);
            const float y0 = float(lineHeight + descender) - float(g.bearingY) / m;
            const float x1 = x0 + float(g.size.width()) / m, y1 = y0 + float(g.size.height()) / m;
            const PrimitiveVertex quad[4] = {
                {x0, y0, 0, 1, 1, 1, 1, float(g.uMin), float(g.vMin)},
                {x1, y0, 0, 1, 1, 1, 1, float(g.uMax), float(g.vMin)},
                {x1, y1, 0, 1, 1, 1, 1, float(g.uMax), float(g.vMax)},
                {x0, y1, 0, 1, 1, 1, 1, float(g.uMin), float(g.vMax)},
            };
            Heap<PrimitiveVertex>& vertices = g.onDemand ? mesh.onDemandVertices : mesh.atlasVertices;
            Heap<unsigned int>& indices = g.onDemand ? mesh.onDemandIndices : mesh.atlasIndices;
            int64_t& vc = g.onDemand ? demandVertexCount : atlasVertexCount;
            int64_t& ic = g.onDemand ? demandIndexCount : atlasIndexCount;
            GrowFor(vertices, vc, 4);
            GrowFor(indices, ic, 6);
            const unsigned int k = unsigned(vc);
            for (const PrimitiveVertex& v : quad) vertices.data[vc++] = v;
            for (unsigned int i : {k, k + 1, k + 2, k + 2, k + 3, k}) indices.data[ic++] = i;
        }
        pen += g.advance;
    }
    // The heaps' sizes say how many elements are in use.
    mesh.atlasVertices.size = atlasVertexCount;
    mesh.atlasIndices.size = atlasIndexCount;
    mesh.onDemandVertices.size = demandVertexCount;
    mesh.onDemandIndices.size = demandIndexCount;
}

void Font::SubmitMesh(const Heap<PrimitiveVertex>& vertices, const Heap<unsigned int>& indices, const double rect[4]) {
    PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    if (!r || indices.size == 0) return;
    const unsigned int base = unsigned(r->vertexCount);
    GrowFor(r->indices, r->indexCount, indices.size);
    for (int64_t i = 0; i < indices.size; ++i) r->indices.data[r->indexCount++] = indices.data[i] + base;
    r->primitiveCount += indices.size;
    GrowFor(r->vertices, r->vertexCount, vertices.size);
    const float cr = float(r->color.redF()), cg = float(r->color.greenF()), cb = float(r->color.blueF()),
                ca = float(r->color.alphaF());
    const bool identity = r->transform.isIdentity();
    for (int64_t i = 0; i < vertices.size; ++i) {
        PrimitiveVertex v = vertices.data[i];
        v.r = cr, v.g = cg, v.b = cb, v.a = ca;
        if (!identity) {
            const QPointF p = r->transform.map(QPointF(v.x, v.y));
            v.x = float(p.x()), v.y = float(p.y());
        }
        v.z = float(r->depth);
        v.u = float(rect[0] + v.u * rect[2]);
        v.v = float(rect[1] + v.v * rect[3]);
        r->vertices.data[r->vertexCount++] = v;
    }
}

void Font::Draw(const StringType& text, const QTransform& transform) {
    GraphicsApiHandler* h = graphicsHandler;
    PrimitiveRenderer* r = h ? h->primitiveRenderer : nullptr;
    if (!r || text.Id() == 0) return;
    if (h->currentTarget && !(h->currentTarget->scale == 1)) {
        const double s = h->currentTarget->scale;
        if (PrepareHighRes(s)) {
            DrawHighRes(text, transform, s);
            return;
        }
    }
    // A font whose construction failed has no atlas to draw from.
    const int64_t atlasId = AtlasTextureId();
    if (atlasId < 0) return;
    r->Begin(PrimitiveType::TriangleList, atlasId, transform);
    const QString& s = *text.QStrPtr();
    auto it = textCache.find(text);
    if (it == textCache.end() || !it->second.built) {
        // Load every on-demand glyph first: a growing image drops cache
        // entries and must not do so while a mesh is built.
        if (!fallbackEntries.empty())
            for (QChar ch : s) GetGlyph(ch.unicode());
        it = textCache.find(text);
        if (it == textCache.end()) it = textCache.emplace(text, TextMesh()).first;
    }
    TextMesh& mesh = it->second;
    if (!mesh.built) BuildMesh(mesh, s);
    double rect[4] = {0, 0, 1, 1};
    if (atlasRegion) std::copy(atlasRegion->uv, atlasRegion->uv + 4, rect);
    SubmitMesh(mesh.atlasVertices, mesh.atlasIndices, rect);
    if (mesh.onDemandIndices.size > 0) {
        if (onDemandDirty && onDemandTexture) {
            DeferTextureRelease(onDemandTexture);
            onDemandTexture = nullptr;
        }
        if (onDemandDirty || !onDemandTexture) {
            onDemandTexture = new Texture(onDemandImage);
            onDemandDirty = false;
        }
        r->Begin(PrimitiveType::TriangleList, onDemandTexture->Handle(), transform);
        const double whole[4] = {0, 0, 1, 1};
        SubmitMesh(mesh.onDemandVertices, mesh.onDemandIndices, whole);
    }
    mesh.used = true;
}

}  // namespace CppProject
