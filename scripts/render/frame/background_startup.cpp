// The start-up of the background: the ground's grid mesh with its map state
// reset, the sky's fog gradient and star texture.
#include "scripts/render/frame/background.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/textures/textures.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <cmath>

namespace CppProject {

GroundMap background_ground_maps[GroundMapCount];
int64_t background_ground_vbuffer = -4;
int64_t background_sky_fog_texture = -4;
int64_t background_sky_stars_texture = -4;
int64_t background_sky_fog_vbuffer = -4, background_sky_stars_vbuffer = -4, background_sky_sun_vbuffer = -4,
        background_sky_clouds_vbuffer = -4, background_image_sphere_vbuffer = -4,
        background_image_box_vbuffer = -4, background_image_box_mapped_vbuffer = -4;
ArrType background_sky_clouds_positions;

namespace {

constexpr int64_t White = 16777215;
// Blend factors as the graphics state numbers them.
constexpr int64_t BlendOne = 2, BlendSourceAlpha = 5, BlendNormal = 0;

int64_t SpriteNamed(const char* name) { return Asset::IndexByName(QLatin1String(name)); }

}  // namespace

void background_ground_startup() {
    app& a = AppFor("background_ground_startup");
    CallScriptNamed("log", {VarType("Ground vbuffer init")}, "background_ground_startup");
    const double distance = a.project_render_distance.IsNumeric() ? a.project_render_distance.ToReal() : 0;
    const double r = std::trunc(distance / 256) * 256;
    const double q = r / 16, t = q / 16;
    for (GroundMap& map : background_ground_maps) {
        map.texture = VarType(int64_t(-4));
        map.animated = false;
        if (map.frames.length == 0) map.frames.Push(VarType(int64_t(-4)));
        else map.frames[0] = VarType(int64_t(-4));
    }
    background_ground_vbuffer = vbuffer_start();
    auto corner = [](double x, double y, double u, double v) {
        VbufferDetail::WriteVertex(x, y, -0.01, VecType(0, 0, 1), u, v);
    };
    // Counted in quads so that rounding never adds a row.
    for (int i = 0; r > 0 && i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            const double x = -r + i * q, y = -r + j * q;
            corner(x, y, 0, 0);
            corner(x + q, y, t, 0);
            corner(x, y + q, 0, t);
            corner(x + q, y, t, 0);
            corner(x + q, y + q, t, t);
            corner(x, y + q, 0, t);
        }
    vbuffer_done(VarArgs());
}

void background_sky_startup() {
    AppFor("background_sky_startup");
    background_image_sphere_vbuffer = background_image_box_vbuffer = background_image_box_mapped_vbuffer = -4;

    // The fog dome's gradient: clear above, the fog sprite's ramp over 160
    // rows, opaque white below.
    const int64_t fog = SpriteNamed("spr_fog");
    const int64_t surface = surface_create(1, 2048);
    surface_set_target(surface);
    draw_clear_alpha(White, 0);
    gpu_set_blend_mode_ext(BlendOne, BlendSourceAlpha);
    if (sprite_get_width(fog) > 0 && sprite_get_height(fog) > 0)
        draw_sprite_ext(fog, 0, 0, 816, 1.0 / double(sprite_get_width(fog)),
                        2048.0 / double(sprite_get_height(fog)) * 0.078125, 0, White, 1);
    draw_rect_fill(0, 976, 1, 1072, White, 1);
    gpu_set_blend_mode(BlendNormal);
    surface_reset_target();
    background_sky_fog_texture = texture_surface(surface);
    // The texture is a copy: the surface is not needed any more.
    surface_free(surface);

    background_sky_fog_vbuffer = -4;
    background_sky_stars_texture = texture_sprite(SpriteNamed("spr_stars"));
    background_sky_stars_vbuffer = background_sky_sun_vbuffer = background_sky_clouds_vbuffer = -4;
    background_sky_clouds_positions = ArrType();
}

ZB_SCRIPT(background_ground_startup);
ZB_SCRIPT(background_sky_startup);

}  // namespace CppProject
