// Measuring interface text with the current draw font, one character at a
// time as the wrappers need it, without interning every piece as a string.
// Widths add up the characters' advances and a text with line breaks is as
// wide as its widest line, as the font's own measure gives.
#pragma once

#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>

namespace CppProject {

// The renderer's current font; null without a renderer or a font.
inline Font* UiCurrentFont() {
    const PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    return r ? r->font : nullptr;
}

struct TextMeasure {
    Font* font = UiCurrentFont();

    int64_t Char(QChar c) const { return font && c != u'\n' ? font->CharWidth(c.unicode()) : 0; }
    int64_t Run(QStringView s) const {
        int64_t widest = 0, line = 0;
        for (QChar c : s) {
            if (c == u'\n') {
                widest = std::max(widest, line);
                line = 0;
            } else {
                line += Char(c);
            }
        }
        return std::max(widest, line);
    }
    // The height of one line (0 without a font).
    int64_t LineHeight() const { return font ? font->lineHeight : 0; }
};

}  // namespace CppProject
