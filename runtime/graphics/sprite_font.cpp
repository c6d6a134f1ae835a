// SpriteFont: glyphs made from the frames of a sprite, with advances from
// the ink each frame holds.
#include "runtime/graphics/sprite_font.h"

#include "runtime/log/log.h"
#include "runtime/graphics/sprite.h"

#include <algorithm>

namespace CppProject {

SpriteFont::SpriteFont(Sprite* sprite, const StringType& chars, int64_t spacing) : Font() {
    const char* fn = "CppProject::SpriteFont::SpriteFont";
    const QString text = chars.ToQString();
    if (sprite->frames.size() != text.size())
        FatalErrorAt("SpriteFont: Number of frames and input string mismatch.", fn, __LINE__);
    if (sprite->frames.isEmpty()) return;
    const TexturePageEntry* first = sprite->frames[0]->entry;
    for (const SpriteFrame* frame : sprite->frames)
        if (!frame->entry || !first || frame->entry->page != first->page)
            FatalErrorAt("SpriteFont: every frame must lie in the texture page of the first frame.", fn, __LINE__);
    TexturePage* page = first->page;
    const QSize frameSize = first->rect.size();
    lineHeight = frameSize.height() - 2;
    descender = 0;
    for (int i = 0; i < sprite->frames.size(); ++i) {
        const TexturePageEntry* entry = sprite->frames[i]->entry;
        const QRect& r = entry->rect;
        int firstColumn = r.width(), lastColumn = -1;
        for (int y = 0; y < r.height(); ++y) {
            const uchar* row = page->image.constScanLine(r.top() + y) + size_t(r.left()) * 4;
            for (int x = 0; x < r.width(); ++x)
                if (row[x * 4 + 3] != 0) {
                    firstColumn = std::min(firstColumn, x);
                    lastColumn = std::max(lastColumn, x);
                }
        }
        // Without ink the width is minus the frame's width, so the advance is 1.
        const int64_t ink = lastColumn >= 0 ? int64_t(lastColumn + 1 - firstColumn) : -int64_t(r.width());
        Glyph g;
        g.uMin = entry->uv[0];
        g.vMin = entry->uv[1];
        g.uMax = entry->uv[0] + entry->uv[2];
        g.vMax = entry->uv[1] + entry->uv[3];
        g.bearingX = 0;
        g.bearingY = int32_t(lineHeight);
        g.size = frameSize;
        g.advance = (ink < 2 ? 1 : ink) + spacing;
        glyphs.insert(text[i].unicode(), g);
    }
    atlasRegion = new TexturePageEntry(page, QRect(0, 0, int(page->size), int(page->size)), 0, 0, 1, 1);
    SetFallbackSize(lineHeight * 48);
    if (fontFallback.spriteScale > 1 || fontFallback.spriteSize > 0) {
        const int64_t g = std::max<int64_t>(fontFallback.spriteScale, 1);
        onDemandScale = g;
        const int64_t s = fontFallback.spriteSize >= 1 ? fontFallback.spriteSize : lineHeight;
        SetFallbackSize(g * s * 48);
        monochrome = !fontFallback.spriteAntialias;
    }
}

SpriteFont::~SpriteFont() { ReleaseAtlas(); }

void SpriteFont::ReleaseAtlas() {
    if (!atlasRegion) return;
    atlasRegion->Unregister();
    delete atlasRegion;
    atlasRegion = nullptr;
}

}  // namespace CppProject
