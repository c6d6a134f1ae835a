// Sprite: the image asset (kind 2) of equally sized frames with an origin;
// frames live in texture pages or keep their own image and texture; built-in
// sprites can be drawn from a 4x sheet at interface scales other than 1.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/string_type.h"
#include "runtime/graphics/texture_page.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>
#include <cstdint>

namespace CppProject {

class Surface;

// One frame: in a page (entry, no image), or an own image with or without
// its own texture.
struct SpriteFrame {
    QImage image;                        // RGBA8888; null once in a page
    TexturePageEntry* entry = nullptr;   // owned
    CppProject::Texture* texture = nullptr;  // owned; made on first use outside a page

    // Keeps the image; with pack a copy goes into a texture page and, when
    // it was placed, the image is dropped.
    SpriteFrame(const QImage& image, bool pack);
    // Releases the own texture and the page entry at once.
    ~SpriteFrame();
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

    // The entry's id, else the own texture's handle (made on the first
    // request), else -1 when the frame holds nothing.
    int64_t Texture();
    // False when already in a page. Otherwise tries to place the image; when
    // placed, the own texture is released and the image dropped. True then,
    // and also when no page could take it (the frame stays as it was).
    bool MoveToPage();
};

class Sprite : public Asset {
  public:
    QSize size{0, 0};
    QPoint origin;
    QVector<SpriteFrame*> frames;
    bool pageFlag = true;  // moved into pages by move_all_to_texture_page
    QString name;          // built-in sprites only
    int64_t hiResState = 0;  // 0 not probed, -1 no 4x sheet, 1 sheet available
    double hiResScale = 0;
    Texture* hiResTexture = nullptr;
    QSize hiResFrameSize;
    int64_t hiResColumns = 0;
    QSize hiResTextureSize;

    // A built-in sprite: frames ":/Sprites/<name>_frame_<n>.png" packed in
    // pages; a missing frame stays empty and draws nothing.
    Sprite(const QString& name, int64_t index, int64_t frameCount, const QPoint& origin);
    ~Sprite() override;

    // One frame decoded from a file (not in a page); a file that cannot be
    // decoded gives a 0 x 0 sprite with one empty frame.
    static Sprite* FromFile(const StringType& fileName, const QPoint& origin);
    // One frame holding the surface's pixels; not moved into pages.
    static Sprite* FromSurface(Surface* surface, const QPoint& origin);
    static Sprite* FromSurfaceRect(Surface* surface, const QRect& rect, const QPoint& origin);
    // Every frame copied into a frame of its own (not in a page), no name.
    static Sprite* Copy(const Sprite* source);
    // One frame of its own holding the image (RGBA8888), made at run time
    // like a surface's sprite.
    static Sprite* FromImage(const QImage& image);

    // Replaces the picture of frame 0 (which must not sit in a page): queued
    // draws finish with the old picture, the own texture is remade from the
    // new one when next drawn, and the sprite takes the image's size.
    void UpdateFrameImage(const QImage& image);

    // The texture id of a frame: a negative number means frame 0; -1 beyond
    // the last frame or for a sprite without frames.
    int64_t FrameTexture(int64_t frame);
    // The colour at (x, y) of a frame; transparent for a frame that is not there.
    QColor GetPixel(int64_t frame, int32_t x, int32_t y) const;
    // The 4x sheet scaled to this scale: its handle, the frame's uv (x, y,
    // width, height) and the frame's pixel size. False when there is none.
    bool HiResFrame(int64_t frame, double scale, int64_t& handle, double uv[4], QSize& frameSize);

    // Every live sprite in creation order.
    static QVector<Sprite*> list;

  private:
    Sprite(int64_t index, const QString& name);
};

}  // namespace CppProject
