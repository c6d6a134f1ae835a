// Pictures on the interface: sprite frames, a sprite covering a box, a
// rectangle cut out of a texture and render surfaces fitted, placed or
// stretched.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

void Image(int64_t sprite, int64_t frame, double x, double y, double xscale, double yscale, int64_t colour,
           double alpha, double rotation) {
    draw_sprite_ext(sprite, frame, int64_t(x), int64_t(y), xscale, yscale, rotation, colour, alpha * draw_get_alpha());
}

// draw_image(sprite, frame, x, y, [xscale, yscale], [colour, alpha],
// [rotation]): the groups are read by the argument count.
void draw_image(const VarArgs& args) {
    const int64_t n = args.Count();
    const double xscale = n >= 5 ? args[4].ToReal() : 1, yscale = n >= 5 ? args[5].ToReal() : 1;
    const int64_t colour = n >= 7 ? args[6].ToInt() : White;
    const double alpha = n >= 7 ? args[7].ToReal() : 1;
    const double rotation = n >= 9 ? args[8].ToReal() : 0;
    Image(args[0].ToInt(), args[1].ToInt(), args[2].ToReal(), args[3].ToReal(), xscale, yscale, colour, alpha,
          rotation);
}

// The sprite scaled to cover the box with its aspect kept; the overflow is
// shared equally on both sides and not clipped.
double draw_image_box_cover(int64_t sprite, double x, double y, double width, double height) {
    if (!sprite_exists(sprite)) return 0;
    const double sw = double(sprite_get_width(sprite)), sh = double(sprite_get_height(sprite));
    if (!(sw > 0) || !(sh > 0) || !(height > 0)) return 0;
    double scale;
    if (width / height > sw / sh) {
        scale = width / sw;
        y += (height - sh * scale) * 0.5;
    } else {
        scale = height / sh;
        x += (width - sw * scale) * 0.5;
    }
    Image(sprite, 0, std::floor(x), std::floor(y), scale, scale, White, 1);
    return 0;
}

// A rectangle of the texture (in texture pixels) drawn with the current
// shader; callers bracket it with draw_texture_start and draw_texture_done.
void draw_texture_part(const VarArgs& args) {
    const int64_t n = args.Count();
    const VarType& texture = args[0];
    const double x = args[1].ToReal(), y = args[2].ToReal();
    const double left = args[3].ToReal(), top = args[4].ToReal(), w = args[5].ToReal(), h = args[6].ToReal();
    const double xscale = n >= 8 ? args[7].ToReal() : 1, yscale = n >= 8 ? args[8].ToReal() : 1;
    const int64_t colour = n >= 10 ? args[9].ToInt() : White;
    const double alpha = n >= 10 ? args[10].ToReal() * draw_get_alpha() : draw_get_alpha();
    const char* self = "CppProject::draw_texture_part";
    const double tw = CallScriptNamed("texture_width", {texture}, self).ToReal();
    const double th = CallScriptNamed("texture_height", {texture}, self).ToReal();
    if (!(tw > 0) || !(th > 0)) return;
    CallScriptNamed("render_set_texture", {texture, VarType(StringType())}, self);
    const double right = x + w * xscale, lower = y + h * yscale;
    draw_primitive_begin(5);
    draw_vertex_texture_color(int64_t(x), int64_t(y), left / tw, top / th, colour, alpha);
    draw_vertex_texture_color(int64_t(right), int64_t(y), (left + w) / tw, top / th, colour, alpha);
    draw_vertex_texture_color(int64_t(x), int64_t(lower), left / tw, (top + h) / th, colour, alpha);
    draw_vertex_texture_color(int64_t(right), int64_t(lower), (left + w) / tw, (top + h) / th, colour, alpha);
    draw_primitive_end();
    CallScriptNamed("render_set_texture", {VarType(int64_t(0)), VarType(StringType())}, self);
}

namespace {

// The current shader object (the render globals' render_shader_obj, which the
// uniform setters resolve names in) when it names a live obj_shader.
obj_shader* CurrentShaderObject() {
    if (!render_shader_obj.IsNumeric()) return nullptr;
    auto* o = static_cast<obj_shader*>(
        Asset::Find(render_shader_obj.ToInt(), AssetKey(AssetKind::Object, obj_shader::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

}  // namespace

// Binds the textured-quad shader with its common uniforms; without its
// registry entry (no shader start-up yet) the quads use the current shader.
// The bound object is the current shader object the renderer's setters use.
void draw_texture_start() {
    render_shader_obj = VarType();
    if (shader_objects.IsNumeric() && shader_objects.ToInt() >= 0)
        render_shader_obj =
            ds_map_find_value(shader_objects.ToInt(), VarType(Asset::IndexByName(QStringLiteral("shader_draw_texture"))));
    if (obj_shader* o = CurrentShaderObject()) shader_use(ScriptScope(o, -4));
}

void draw_texture_done() {
    if (CurrentShaderObject()) shader_clear();
}

// The whole texture at (x, y), bracketed: [xscale, yscale], [colour, alpha]
// as draw_texture_part reads them.
void draw_texture(const VarArgs& args) {
    const int64_t n = args.Count();
    const VarType& texture = args[0];
    const char* self = "CppProject::draw_texture";
    VarType part[11];
    int64_t count = 7;
    part[0] = texture;
    part[1] = args[1];
    part[2] = args[2];
    part[3] = VarType(int64_t(0));
    part[4] = VarType(int64_t(0));
    part[5] = CallScriptNamed("texture_width", {texture}, self);
    part[6] = CallScriptNamed("texture_height", {texture}, self);
    for (int64_t i = 3; i < n && count < 11; ++i) part[count++] = args[i];
    draw_texture_start();
    draw_texture_part(VarArgs(part, part + count));
    draw_texture_done();
}

// The surface fitted inside the box and centred, always at alpha 1.
double draw_surface_box_center(int64_t surface, double x, double y, double width, double height) {
    if (!surface_exists(surface)) return 0;
    const double sw = double(surface_get_width(surface)), sh = double(surface_get_height(surface));
    if (!(sw > 0) || !(sh > 0) || !(height > 0)) return 0;
    double scale;
    if (sw / sh < width / height) {
        scale = height / sh;
        x += (width - sw * scale) * 0.5;
    } else {
        scale = width / sw;
        y += (height - sh * scale) * 0.5;
    }
    draw_surface_ext(surface, int64_t(std::floor(x)), int64_t(std::floor(y)), scale, scale, 0, White, 1);
    return 0;
}

void draw_surface_exists(int64_t surface, double x, double y) {
    if (surface_exists(surface)) draw_surface_ext(surface, int64_t(x), int64_t(y), 1, 1, 0, White, draw_get_alpha());
}

// A missing surface shows as a black box of the same size.
void draw_surface_size(int64_t surface, double x, double y, double width, double height) {
    if (!surface_exists(surface)) {
        draw_box(x, y, width, height, false, VarType(Black), draw_get_alpha());
        return;
    }
    const double sw = double(surface_get_width(surface)), sh = double(surface_get_height(surface));
    draw_surface_ext(surface, int64_t(x), int64_t(y), width / sw, height / sh, 0, -1, draw_get_alpha());
}

ZB_SCRIPT(draw_image);
ZB_SCRIPT(draw_image_box_cover);
ZB_SCRIPT(draw_texture_part);
ZB_SCRIPT(draw_texture_start);
ZB_SCRIPT(draw_texture_done);
ZB_SCRIPT(draw_texture);
ZB_SCRIPT(draw_surface_box_center);
ZB_SCRIPT(draw_surface_exists);
ZB_SCRIPT(draw_surface_size);

}  // namespace CppProject
