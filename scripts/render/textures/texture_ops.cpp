// Textures read, copied, split, exported and freed.
#include "scripts/render/textures/textures.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

int64_t texture_surface(int64_t surface) {
    if (!surface_exists(surface)) return -1;
    return sprite_create_from_surface(surface, 0, 0, surface_get_width(surface), surface_get_height(surface), 0, 0, 0,
                                      0);
}

int64_t texture_duplicate(int64_t texture) { return sprite_duplicate(texture); }

void texture_export(int64_t texture, const StringType& file) { sprite_save_lib(texture, 0, file); }

void texture_free(const VarType& texture) {
    if (!texture.IsNumeric()) return;
    const int64_t id = texture.ToInt();
    if (sprite_exists(id)) sprite_delete(id);
}

int64_t texture_width(int64_t texture) { return sprite_get_width(texture); }

int64_t texture_height(int64_t texture) { return sprite_get_height(texture); }

void texture_set_mipmap_level(double level) { gpu_set_mip_bias(-int64_t(level)); }

int64_t texture_getpixel(int64_t texture, double x, double y) {
    const int64_t width = sprite_get_width(texture), height = sprite_get_height(texture);
    if (width <= 0 || height <= 0) return -1;
    const int64_t surface = TextureDetail::BeginSurface(width, height, 0, 0);
    if (surface < 0) return -1;
    draw_sprite(texture, 0, 0, 0);
    surface_reset_target();
    const int64_t px = std::clamp<int64_t>(int64_t(x), 0, width - 1), py = std::clamp<int64_t>(int64_t(y), 0, height - 1);
    const int64_t color = surface_get_pixel(surface, px, py);
    surface_free(surface);
    return color;
}

ArrType texture_split(int64_t texture, double columns, double rows) {
    ArrType cells;
    const int64_t cols = int64_t(columns), count = cols * int64_t(rows);
    if (count <= 0) return cells;
    const int64_t cw = std::max<int64_t>(1, int64_t(double(sprite_get_width(texture)) / columns));
    const int64_t ch = std::max<int64_t>(1, int64_t(double(sprite_get_height(texture)) / rows));
    CallScriptNamed("draw_texture_start", {}, "CppProject::texture_split");
    const int64_t surface = surface_create(cw, ch);
    surface_set_target(surface);
    for (int64_t i = 0; i < count; i++) {
        draw_clear_alpha(0, 0);
        draw_sprite_part_ext(texture, 0, (i % cols) * cw, (i / cols) * ch, cw, ch, 0, 0, 1, 1, 16777215, 1);
        cells.Push(VarType(texture_surface(surface)));
    }
    surface_reset_target();
    surface_free(surface);
    CallScriptNamed("draw_texture_done", {}, "CppProject::texture_split");
    return cells;
}

ZB_SCRIPT(texture_surface);
ZB_SCRIPT(texture_duplicate);
ZB_SCRIPT(texture_export);
ZB_SCRIPT(texture_free);
ZB_SCRIPT(texture_width);
ZB_SCRIPT(texture_height);
ZB_SCRIPT(texture_set_mipmap_level);
ZB_SCRIPT(texture_getpixel);
ZB_SCRIPT(texture_split);

}  // namespace CppProject
