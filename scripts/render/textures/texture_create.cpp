// A texture from an image file, or the missing-texture pattern in its place.
#include "scripts/render/textures/textures.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/builtins/surface_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

namespace {

constexpr int64_t Magenta = 0xFF00FF, Black = 0;

// Opaque magenta with black upper-right and lower-left quarters.
int64_t MissingPattern(int64_t side) {
    const int64_t surface = surface_create(side, side);
    if (surface < 0) return -1;
    surface_set_target(surface);
    draw_clear_alpha(Black, 0);
    const double half = side / 2.0;
    draw_rect_fill(0, 0, side, side, Magenta, 1);
    draw_rect_fill(half, 0, half, half, Black, 1);
    draw_rect_fill(0, half, half, half, Black, 1);
    surface_reset_target();
    const int64_t texture = sprite_create_from_surface(surface, 0, 0, side, side, 0, 0, 0, 0);
    surface_free(surface);
    return texture;
}

}  // namespace

int64_t texture_create(const StringType& file) {
    if (lib_file_exists(file.ToQString()) != 0) return sprite_add(file, 1, 0, 0, 0, 0);
    return MissingPattern(16);
}

ZB_SCRIPT(texture_create);

}  // namespace CppProject
