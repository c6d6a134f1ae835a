// The sprite built-ins over Sprite.
#include "runtime/builtins/sprite_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/surface.h"

#include <QElapsedTimer>
#include <QFile>

namespace CppProject {

namespace {

Sprite* FindSprite(int64_t id) { return static_cast<Sprite*>(Asset::Find(id, AssetKey(AssetKind::Sprite))); }

QPoint Origin(int64_t x, int64_t y) { return QPoint(int(x), int(y)); }

}  // namespace

int64_t sprite_add(StringType fileName, int64_t, int64_t, int64_t, int64_t xOrigin, int64_t yOrigin) {
    if (!QFile::exists(fileName.ToQString())) return -1;
    return Sprite::FromFile(fileName, Origin(xOrigin, yOrigin))->id;
}

int64_t sprite_create_from_surface(int64_t surface, int64_t x, int64_t y, int64_t width, int64_t height, int64_t,
                                   int64_t, int64_t xOrigin, int64_t yOrigin) {
    auto* s = static_cast<Surface*>(Asset::Find(surface, AssetKey(AssetKind::Surface)));
    if (!s) return -1;
    // The surface must hold everything drawn into it so far.
    FlushBatches();
    const QPoint origin = Origin(xOrigin, yOrigin);
    if (x != 0 || y != 0 || width != s->Width() || height != s->Height())
        return Sprite::FromSurfaceRect(s, QRect(int(x), int(y), int(width), int(height)), origin)->id;
    return Sprite::FromSurface(s, origin)->id;
}

void sprite_delete(int64_t sprite) { delete FindSprite(sprite); }

int64_t sprite_duplicate(int64_t sprite) {
    const Sprite* s = FindSprite(sprite);
    return s ? Sprite::Copy(s)->id : -1;
}

bool sprite_exists(int64_t sprite) { return FindSprite(sprite) != nullptr; }

int64_t sprite_get_width(int64_t sprite) {
    const Sprite* s = FindSprite(sprite);
    return s ? s->size.width() : -1;
}

int64_t sprite_get_height(int64_t sprite) {
    const Sprite* s = FindSprite(sprite);
    return s ? s->size.height() : -1;
}

int64_t sprite_get_number(int64_t sprite) {
    const Sprite* s = FindSprite(sprite);
    return s ? s->frames.size() : -1;
}

int64_t sprite_get_texture(int64_t sprite, int64_t frame) {
    if (sprite == 0) return -1;
    Sprite* s = FindSprite(sprite);
    return s ? s->FrameTexture(frame) : -1;
}

void sprite_set_offset(int64_t sprite, int64_t xOrigin, int64_t yOrigin) {
    if (Sprite* s = FindSprite(sprite)) s->origin = Origin(xOrigin, yOrigin);
}

int64_t texture_sprite(int64_t sprite) { return sprite; }
ZB_SCRIPT(texture_sprite);

void sprite_set_texture_page(int64_t sprite, bool flag) {
    if (Sprite* s = FindSprite(sprite)) s->pageFlag = flag;
}
ZB_SCRIPT(sprite_set_texture_page);

void move_all_to_texture_page() {
    QElapsedTimer timer;
    timer.start();
    int64_t moved = 0;
    // A copy: moving frames never makes or deletes sprites, but the list
    // must not be walked while anything could.
    const QVector<Sprite*> sprites = Sprite::list;
    for (Sprite* sprite : sprites) {
        if (!sprite->pageFlag) continue;
        for (SpriteFrame* frame : sprite->frames)
            if (frame->MoveToPage()) ++moved;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    LogWrite(QStringLiteral("Moved ") + QString::number(moved) + QStringLiteral(" sprites to texture pages: ") +
             RealToQString(seconds, 8) + QStringLiteral("s"));
}
ZB_SCRIPT(move_all_to_texture_page);

double toon_sprite_middle(int64_t sprite) {
    const Sprite* s = FindSprite(sprite);
    if (!s || s->frames.isEmpty()) return 0.5;
    const int width = s->size.width(), height = s->size.height();
    if (width <= 0 || height <= 0) return 0.5;
    int left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < left; ++x) {
            if (s->GetPixel(0, x, y).alpha() >= 128) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (s->GetPixel(0, x, y).alpha() >= 128) {
                right = x;
                break;
            }
        }
    }
    if (right < left) return 0.5;
    return (left + right + 1) * 0.5 / width;
}
ZB_SCRIPT(toon_sprite_middle);

}  // namespace CppProject
