// The records of fonts: a drawable glyph, the cached quads of one string,
// a language fallback file of a font and a font's high-resolution glyphs.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/core/string_type.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_FaceRec_;

namespace CppProject {

class Texture;

// A font's drawable character; the empty glyph (all zero) is what a lookup
// gives for a character without one. uv in the range of the image the
// bitmap lies in (atlas, on-demand or high-resolution image).
struct Glyph {
    double uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    int32_t bearingX = 0;  // pen to the bitmap's left edge
    int32_t bearingY = 0;  // baseline up to the bitmap's top edge
    QSize size{0, 0};
    int64_t advance = 0;
    bool onDemand = false;  // the bitmap lies in the on-demand image
};

// The quads of one string, positions relative to the text's origin, white,
// alpha 1, z 0; colour, depth, transform and texture rectangle are applied
// when submitted.
struct TextMesh {
    Heap<PrimitiveVertex> atlasVertices;
    Heap<unsigned int> atlasIndices;
    Heap<PrimitiveVertex> onDemandVertices;
    Heap<unsigned int> onDemandIndices;
    int64_t width = -1;  // -1 while not measured
    bool used = false;
    bool built = false;
};

struct StringTypeHash {
    size_t operator()(const StringType& s) const { return qHash(s, 0); }
};
using TextCache = std::unordered_map<StringType, TextMesh, StringTypeHash>;

// One fallback file of a font, its face loaded at the first character
// that needs it.
struct FallbackEntry {
    QString language;
    QString file;
    FT_FaceRec_* face = nullptr;
    bool failed = false;  // never retried for this font
};

// Glyphs rasterised again for surfaces whose interface scale is not 1.
struct HighResGlyphs {
    double scale = 0;  // 0 when none is prepared
    std::vector<std::pair<QString, FT_FaceRec_*>> faces;
    QHash<uint32_t, Glyph> glyphs;
    QSet<uint32_t> missing;
    QImage image;
    Texture* texture = nullptr;
    bool dirty = false;
    int64_t cursorX = 0, cursorY = 0, rowHeight = 0;
    TextCache textCache;
};

// The settings every font reads when made and when it looks glyphs up;
// written by the fallback built-ins.
struct FontFallbackSettings {
    bool antialias = true;
    bool sharedActive = true;
    QString sharedFile;
    QByteArray sharedData;
    std::vector<std::pair<QString, QString>> fallbackList;  // (language, file)
    QString language;
    bool spriteAntialias = true;
    int64_t spriteScale = 1;
    int64_t spriteSize = 0;
};
extern FontFallbackSettings fontFallback;

}  // namespace CppProject
