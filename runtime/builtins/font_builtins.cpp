// Fonts made, tested and freed by id, and text measured with the current font.
#include "runtime/builtins/font_builtins.h"

#include "runtime/graphics/font.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_font.h"

#include <QFileInfo>

namespace CppProject {

namespace {

Font* FindFont(int64_t id) { return static_cast<Font*>(Asset::Find(id, AssetKey(AssetKind::Font))); }

Font* CurrentFont() {
    const PrimitiveRenderer* r = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    return r ? r->font : nullptr;
}

}  // namespace

void font_antialias_set(bool on) { fontFallback.antialias = on; }

int64_t font_add(StringType file, int64_t size, bool bold, bool italic, int64_t first, int64_t last) {
    if (file.Id() == 0 || !QFileInfo::exists(*file.QStrPtr())) return -1;
    return (new Font(file, size, bold, italic, first, last))->id;
}

int64_t font_add_sprite(int64_t sprite, StringType chars, bool proportional, int64_t spacing) {
    auto* s = static_cast<Sprite*>(Asset::Find(sprite, AssetKey(AssetKind::Sprite)));
    if (!s) return -1;
    return (new SpriteFont(s, chars, spacing))->id;
}

void font_delete(int64_t font) {
    Font* f = FindFont(font);
    if (!f) return;
    // The current font must not outlive its asset.
    if (graphicsHandler && graphicsHandler->primitiveRenderer && graphicsHandler->primitiveRenderer->font == f)
        graphicsHandler->primitiveRenderer->font = nullptr;
    delete f;
}

bool font_exists(int64_t font) { return FindFont(font) != nullptr; }

VarType instance_create(int64_t, int64_t, int64_t, VarType) { return VarType(int64_t(-1)); }

int64_t string_width(StringType str) {
    Font* f = CurrentFont();
    return f ? f->StringWidth(str) : 0;
}

int64_t string_height(StringType str) {
    Font* f = CurrentFont();
    return f ? f->StringHeight(str) : 0;
}

int64_t string_height_ext(StringType str, int64_t, int64_t width) {
    Font* f = CurrentFont();
    return f ? f->StringHeight(f->WrapText(str, width)) : 0;
}

}  // namespace CppProject
