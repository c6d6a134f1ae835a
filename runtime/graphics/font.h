// Font: the font asset (kind 4) that measures, wraps and draws text from one
// atlas of glyphs rasterised with FreeType, with a per-string cache of quads;
// glyphs the face lacks come from language fallback files, and surfaces of
// another interface scale get glyphs rasterised at that scale.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/string_type.h"
#include "runtime/graphics/glyph.h"
#include "runtime/graphics/texture_page.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <utility>
#include <vector>

struct FT_FaceRec_;

namespace CppProject {

class Font : public Asset {
  public:
    QHash<uint32_t, Glyph> glyphs;  // by UTF-16 code unit
    int64_t lineHeight = 0;
    int64_t descender = 0;          // zero or negative
    TextCache textCache;
    TexturePageEntry* atlasRegion = nullptr;
    Texture* atlasTexture = nullptr;
    std::vector<FallbackEntry> fallbackEntries;
    QString language;
    bool followsLanguage = false;
    int64_t fallbackCharSize = 0;  // 1/64 point
    bool monochrome = false;
    int64_t onDemandScale = 1;
    QImage onDemandImage;
    Texture* onDemandTexture = nullptr;
    bool onDemandDirty = false;
    int64_t onDemandCursorX = 0, onDemandCursorY = 0, onDemandRowHeight = 0;
    QSet<uint32_t> missing;
    HighResGlyphs highRes;
    QString fileName;
    QString sharedFallbackFile;
    int64_t size = 0;

    // Rasterises every character of the face at size points (96 dpi) into
    // one atlas placed in a texture page (or a texture of its own). bold,
    // italic, first and last have no effect. A failure is logged as a
    // warning; the font then stays a live asset whose widths are 0.
    Font(const StringType& fileName, int64_t size, bool bold = false, bool italic = false, int64_t first = 0,
         int64_t last = 0);
    ~Font() override;

    virtual int64_t CharWidth(uint32_t c);
    virtual int64_t StringWidth(const StringType& text);
    virtual int64_t StringHeight(const StringType& text);
    // Appends the text's quads (one line) to the primitive renderer's batch.
    virtual void Draw(const StringType& text, const QTransform& transform);

    // The glyph of one UTF-16 code unit (the fallback search when the atlas
    // lacks it and the font has fallback files); the empty glyph otherwise.
    Glyph GetGlyph(uint32_t c);
    // Where a block of text starts relative to the anchor (dx, dy).
    std::pair<int32_t, int32_t> TextOffset(const StringType& text, int64_t halign, int64_t valign,
                                           int64_t lineSeparation);
    // The text with line breaks where a line would grow wider than width.
    StringType WrapText(const StringType& text, int64_t width);

    // Fallback and high-resolution glyphs.
    void SetFallbackSize(int64_t charSize);
    static QByteArray FallbackFileData(const QString& file);
    Glyph LoadFallbackGlyph(FT_FaceRec_* face, uint32_t c);
    void ResetFallbackGlyphs();
    bool PrepareHighRes(double scale);
    Glyph GetHighResGlyph(uint32_t c);
    void DrawHighRes(const StringType& text, const QTransform& transform, double scale);
    void ResetHighRes();

    // The atlas's texture id: atlasRegion's id, else atlasTexture's handle,
    // else -1 (a font whose construction failed).
    int64_t AtlasTextureId();

    // Every live font, file and sprite fonts, in creation order.
    static std::vector<Font*> liveFonts;

  protected:
    // An empty font entered in the live-font list (sprite fonts).
    Font();
    // Releases the atlas entry and frees it (sprite fonts only unregister).
    virtual void ReleaseAtlas();

  private:
    Glyph FallbackSearch(uint32_t c);
    void SubmitMesh(const Heap<PrimitiveVertex>& vertices, const Heap<unsigned int>& indices, const double rect[4]);
    void BuildMesh(TextMesh& mesh, const QString& text);
    void LoadHighResFace(const QString& language, const QString& file, int64_t charSize);
};

// Hands over a texture that draws of the current frame may still use; it is
// released by the second housekeeping pass after.
void DeferTextureRelease(Texture* texture);
// The periodic pass: deletes textures queued two passes ago and drops cache
// entries not used since the last pass.
void FontHousekeeping();

// The fallback built-ins.
void font_fallback_set(const QString& file, bool shared);
void font_fallback_add(const QString& language, const QString& file);
void font_fallback_language(const QString& language);
void font_fallback_detail(int64_t scale, int64_t size, bool antialias);

// The characters a font takes from the shared fallback into its atlas, in
// order: KS X 1001 rows 1 and 2, CJK punctuation, Hangul letters and
// enclosed forms, full-width forms and the KS X 1001 Hangul syllables.
const std::vector<uint32_t>& FallbackRepertoire();
// Character classes of the fallback search.
bool IsKoreanChar(uint32_t c);
bool IsCjkChar(uint32_t c);

// The ceil built-in's rule: the ceiling after truncating to five decimals.
int64_t CeilFiveDecimals(double value);

}  // namespace CppProject
