// SpriteFont: a Font whose glyphs are the frames of a sprite packed in one
// texture page: frame i draws the i-th character of a string.
#pragma once

#include "runtime/graphics/font.h"

namespace CppProject {

class Sprite;

class SpriteFont : public Font {
  public:
    // Frame count and the string's length in UTF-16 units must agree (a
    // fatal error otherwise), and every frame must lie in the texture page of
    // frame 0 (a fatal error too: the glyphs are drawn from that page).
    SpriteFont(Sprite* sprite, const StringType& chars, int64_t spacing);
    // Unregisters the whole-page entry before Font's destructor runs (which
    // would free a rectangle of the page in its place).
    ~SpriteFont() override;

  protected:
    // The whole-page entry never occupied any area: it is only unregistered.
    void ReleaseAtlas() override;
};

}  // namespace CppProject
