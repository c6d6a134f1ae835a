// Textures made from image files, colours and the missing-texture pattern,
// cropped and squared.
#include "scripts/render/textures/textures.h"

#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/render/shaders/shaders.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t Magenta = 0xFF00FF, Black = 0, White = 0xFFFFFF;
// The largest square side texture_create_square makes: a 16384 x 1 image
// would otherwise ask for a gigabyte.
constexpr int64_t MaxSquareSide = 4096;
// Blend factor codes of the copy blend (one, source alpha).
constexpr int64_t FactorZero = 1, FactorOne = 2, FactorSourceAlpha = 5;

int64_t Loaded(const StringType& file) {
    VarType name(file);
    const int64_t sprite = sprite_add_lib(VarArgs(&name, &name + 1));
    return sprite >= 0 ? sprite : texture_create_missing(16);
}

}  // namespace

namespace TextureDetail {

void DrawMissing(int64_t side) {
    const double half = side / 2.0;
    draw_rect_fill(0, 0, double(side), double(side), Magenta, 1);
    draw_rect_fill(half, 0, half, half, Black, 1);
    draw_rect_fill(0, half, half, half, Black, 1);
}

int64_t BeginSurface(int64_t width, int64_t height, int64_t color, double alpha) {
    const int64_t surface = surface_create(std::max<int64_t>(1, width), std::max<int64_t>(1, height));
    if (surface < 0) return -1;
    surface_set_target(surface);
    draw_clear_alpha(color, alpha);
    return surface;
}

int64_t EndSurfaceAsTexture(int64_t surface) {
    if (surface < 0) return -1;
    surface_reset_target();
    const int64_t texture = texture_surface(surface);
    surface_free(surface);
    return texture;
}

}  // namespace TextureDetail

int64_t texture_create(const StringType& file) { return Loaded(file); }

int64_t texture_create_missing(int64_t size) {
    const int64_t surface = TextureDetail::BeginSurface(size, size, Black, 0);
    if (surface >= 0) TextureDetail::DrawMissing(size);
    return TextureDetail::EndSurfaceAsTexture(surface);
}

int64_t texture_create_fill(int64_t color, int64_t size) {
    return TextureDetail::EndSurfaceAsTexture(TextureDetail::BeginSurface(size, size, color, 1));
}

namespace {

// The crop in mask mode: the textured-quad shader reads the texture's red
// channel as alpha, in the blend colour (white). It samples a texture of its
// own, so the sprite is first copied whole to a surface.
int64_t MaskCrop(int64_t texture, double x, double y, double width, double height) {
    const int64_t sw = sprite_get_width(texture), sh = sprite_get_height(texture);
    const int64_t whole = sw > 0 && sh > 0 ? surface_create(sw, sh) : -1;
    if (whole >= 0) {
        surface_set_target(whole);
        draw_clear_alpha(Black, 0);
        gpu_set_blend_mode_ext(FactorOne, FactorZero);
        draw_sprite(texture, 0, 0, 0);
        gpu_set_blend_mode(0);
        surface_reset_target();
    }
    const int64_t surface = TextureDetail::BeginSurface(int64_t(width), int64_t(height), Black, 0);
    if (surface < 0) {
        if (whole >= 0) surface_free(whole);
        return -1;
    }
    if (whole >= 0) {
        CallScriptNamed("draw_texture_start", {}, "texture_create_crop");
        const ScriptScope shader = ScriptScope::FromId(render_shader_obj.ToInt(), -4);
        if (shader.self) {
            texture_set_stage(ShaderDetail::SamplerIndex(shader, ZB_LIT("uTexture")), surface_get_texture(whole));
            const double u0 = x / double(sw), v0 = y / double(sh);
            const double u1 = (x + width) / double(sw), v1 = (y + height) / double(sh);
            gpu_set_blend_mode_ext(FactorOne, FactorZero);
            draw_primitive_begin(5);
            draw_vertex_texture_color(0, 0, u0, v0, White, 1);
            draw_vertex_texture_color(int64_t(width), 0, u1, v0, White, 1);
            draw_vertex_texture_color(0, int64_t(height), u0, v1, White, 1);
            draw_vertex_texture_color(int64_t(width), int64_t(height), u1, v1, White, 1);
            draw_primitive_end();
            gpu_set_blend_mode(0);
        }
        CallScriptNamed("draw_texture_done", {}, "texture_create_crop");
    }
    const int64_t result = TextureDetail::EndSurfaceAsTexture(surface);
    if (whole >= 0) surface_free(whole);
    return result;
}

}  // namespace

int64_t texture_create_crop(int64_t texture, double x, double y, double width, double height) {
    // Mask mode (patterns of old packs) reads the texture as a grey-scale mask.
    if (shader_mask > 0) return MaskCrop(texture, x, y, width, height);
    const int64_t surface = TextureDetail::BeginSurface(int64_t(width), int64_t(height), Black, 0);
    if (surface < 0) return -1;
    gpu_set_blend_mode_ext(FactorOne, FactorSourceAlpha);
    draw_sprite(texture, 0, int64_t(-x), int64_t(-y));
    gpu_set_blend_mode(0);
    return TextureDetail::EndSurfaceAsTexture(surface);
}

int64_t texture_create_square(const StringType& file) {
    const int64_t loaded = Loaded(file);
    const int64_t width = sprite_get_width(loaded), height = sprite_get_height(loaded);
    if (width == height) return loaded;
    int64_t side = std::max(width, height);
    if (side > MaxSquareSide) {
        LogWrite(QStringLiteral("texture_create_square: %1 is %2 x %3, squared to %4 x %4")
                     .arg(file.ToQString())
                     .arg(width)
                     .arg(height)
                     .arg(MaxSquareSide));
        side = MaxSquareSide;
    }
    const int64_t surface = TextureDetail::BeginSurface(side, side, Black, 0);
    if (surface < 0) return loaded;
    gpu_set_blend_mode_ext(FactorOne, FactorSourceAlpha);
    draw_sprite(loaded, 0, 0, 0);
    gpu_set_blend_mode(0);
    sprite_delete(loaded);
    return TextureDetail::EndSurfaceAsTexture(surface);
}

ZB_SCRIPT(texture_create);
ZB_SCRIPT(texture_create_crop);
ZB_SCRIPT(texture_create_fill, 16);
ZB_SCRIPT(texture_create_missing);
ZB_SCRIPT(texture_create_square);

}  // namespace CppProject
