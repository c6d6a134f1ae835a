// Sprites: built-in, file, surface and copied sprites, frame textures and
// pixels, moving frames into pages and the 4x sheets of built-in sprites.
#include "runtime/graphics/sprite.h"

#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/image_decode.h"
#include "runtime/graphics/surface.h"

#include <cmath>

namespace CppProject {

QVector<Sprite*> Sprite::list;

namespace {

void DropTexture(Texture*& texture) {
    if (!texture) return;
    texture->Release();
    delete texture;
    texture = nullptr;
}

}  // namespace

SpriteFrame::SpriteFrame(const QImage& source, bool pack) : image(source) {
    if (!pack || image.isNull()) return;
    entry = TexturePage::Insert(image);
    if (entry) image = QImage();
}

SpriteFrame::~SpriteFrame() {
    DropTexture(texture);
    if (entry) {
        entry->Release();
        delete entry;
    }
}

int64_t SpriteFrame::Texture() {
    if (entry) return entry->id;
    if (!image.isNull()) {
        if (!texture) texture = new CppProject::Texture(image);
        return texture->Handle();
    }
    return -1;
}

bool SpriteFrame::MoveToPage() {
    if (entry) return false;
    if (image.isNull()) return true;
    TexturePageEntry* placed = TexturePage::Insert(image);
    if (!placed) return true;
    entry = placed;
    DropTexture(texture);
    image = QImage();
    return true;
}

Sprite::Sprite(int64_t index, const QString& spriteName) : Asset(AssetKind::Sprite, index, spriteName) {
    list.append(this);
}

Sprite::Sprite(const QString& spriteName, int64_t index, int64_t frameCount, const QPoint& spriteOrigin)
    : Sprite(index, spriteName) {
    name = spriteName;
    origin = spriteOrigin;
    for (int64_t n = 0; n < frameCount; ++n) {
        QImage image(":/Sprites/" + spriteName + "_frame_" + QString::number(n) + ".png");
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_RGBA8888);
            size = image.size();
        }
        frames.append(new SpriteFrame(image, true));
    }
}

Sprite::~Sprite() {
    list.removeOne(this);
    for (SpriteFrame* frame : frames) delete frame;
    frames.clear();
    if (hiResTexture) DeferTextureRelease(hiResTexture);
    hiResTexture = nullptr;
}

Sprite* Sprite::FromFile(const StringType& fileName, const QPoint& spriteOrigin) {
    auto* sprite = new Sprite(0, QString());
    sprite->origin = spriteOrigin;
    QImage image = LoadImageFile(fileName.ToQString());
    if (!image.isNull()) {
        image = image.convertToFormat(QImage::Format_RGBA8888);
        sprite->size = image.size();
    }
    sprite->frames.append(new SpriteFrame(image, false));
    return sprite;
}

Sprite* Sprite::FromSurface(Surface* surface, const QPoint& spriteOrigin) {
    auto* sprite = new Sprite(0, QString());
    sprite->origin = spriteOrigin;
    sprite->pageFlag = false;
    sprite->size = surface->size.isValid() ? surface->size : QSize(0, 0);
    sprite->frames.append(new SpriteFrame(surface->ToImage(), false));
    return sprite;
}

Sprite* Sprite::FromSurfaceRect(Surface* surface, const QRect& rect, const QPoint& spriteOrigin) {
    auto* sprite = new Sprite(0, QString());
    sprite->origin = spriteOrigin;
    sprite->pageFlag = false;
    sprite->size = rect.size();
    sprite->frames.append(new SpriteFrame(surface->ToImage().copy(rect), false));
    return sprite;
}

Sprite* Sprite::Copy(const Sprite* source) {
    auto* sprite = new Sprite(0, QString());
    sprite->size = source->size;
    sprite->origin = source->origin;
    for (const SpriteFrame* frame : source->frames) {
        QImage image = frame->entry ? frame->entry->page->image.copy(frame->entry->rect) : frame->image.copy();
        sprite->frames.append(new SpriteFrame(image, false));
    }
    return sprite;
}

Sprite* Sprite::FromImage(const QImage& image) {
    auto* sprite = new Sprite(0, QString());
    sprite->pageFlag = false;
    sprite->size = image.size();
    sprite->frames.append(new SpriteFrame(image, false));
    return sprite;
}

void Sprite::UpdateFrameImage(const QImage& image) {
    if (frames.isEmpty() || frames[0]->entry) return;
    FlushBatches();
    DropTexture(frames[0]->texture);
    frames[0]->image = image;
    size = image.size();
}

int64_t Sprite::FrameTexture(int64_t frame) {
    if (frame < 0) frame = 0;
    if (frame >= frames.size()) return -1;
    return frames[int(frame)]->Texture();
}

QColor Sprite::GetPixel(int64_t frame, int32_t x, int32_t y) const {
    if (frame < 0 || frame >= frames.size()) return QColor(Qt::transparent);
    const SpriteFrame* f = frames[int(frame)];
    if (f->entry) return f->entry->page->image.pixelColor(f->entry->rect.topLeft() + QPoint(x, y));
    return f->image.pixelColor(x, y);
}

bool Sprite::HiResFrame(int64_t frame, double scale, int64_t& handle, double uv[4], QSize& frameSize) {
    const QString sheetPath = ":/SpritesHi/" + name + "_4x.png";
    if (hiResState == 0) {
        hiResState = -1;
        if (!name.isEmpty() && size.width() > 0 && size.height() > 0) {
            const QImage sheet(sheetPath);
            if (!sheet.isNull()) {
                hiResColumns = sheet.width() / (size.width() * 4);
                if (hiResColumns > 0) {
                    const int64_t rows = (frames.size() + hiResColumns - 1) / hiResColumns;
                    if (sheet.height() >= rows * size.height() * 4) hiResState = 1;
                }
            }
        }
    }
    if (hiResState == -1 || frame >= frames.size()) return false;
    if (!hiResTexture || scale != hiResScale) {
        if (hiResTexture) DeferTextureRelease(hiResTexture);
        hiResTexture = nullptr;
        hiResScale = scale;
        const QImage sheet = QImage(sheetPath).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const QSize target(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
        if (sheet.isNull() || target.width() < 1 || target.height() < 1) return false;
        const int64_t rows = sheet.height() / (size.height() * 4);
        const QImage scaled = sheet.scaled(int(hiResColumns * target.width()), int(rows * target.height()),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGBA8888);
        hiResTexture = new Texture(scaled);
        hiResFrameSize = target;
        hiResTextureSize = scaled.size();
    }
    if (frame < 0) frame = 0;
    const int64_t column = frame % hiResColumns, row = frame / hiResColumns;
    const double sw = hiResTextureSize.width(), sh = hiResTextureSize.height();
    uv[0] = column * hiResFrameSize.width() / sw;
    uv[1] = row * hiResFrameSize.height() / sh;
    uv[2] = hiResFrameSize.width() / sw;
    uv[3] = hiResFrameSize.height() / sh;
    handle = hiResTexture->Handle();
    frameSize = hiResFrameSize;
    return true;
}

}  // namespace CppProject
