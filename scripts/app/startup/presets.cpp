// The constructors the vocabulary tables are built with: the transition
// preview pictures, the video size templates and quality presets, and biomes.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"
#include "scripts/math/math.h"

#include <cmath>

namespace CppProject {

namespace {

// The curve a transition picture shows, at position t.
double CurveValue(const VarType& name, double t) {
    auto point = [](double x, double y) {
        ArrType p;
        p.Push(VarType(x));
        p.Push(VarType(y));
        return VarType(std::move(p));
    };
    const QString text = name.ToStr().ToQString();
    if (text == QLatin1String("bezier"))
        return ease_bezier_curve(point(0, 0), point(1, 0), point(0, 1), point(1, 1), t);
    if (text == QLatin1String("curve"))
        return ease_bezier_curve(point(0, 0), point(0.45, -0.18), point(0.55, 1.18), point(1, 1), t);
    return ease(name, VarType(t)).ToReal();
}

}  // namespace

int64_t new_transition_texture_map(double width, double height, double margin, bool centred) {
    const int64_t map = ds_map_create();
    const int64_t w = int64_t(width), h = int64_t(height);
    const int64_t big = surface_create(4 * w, 4 * h);
    const int64_t small = surface_create(w, h);
    draw_set_color(0xFFFFFF);

    // Drawn four times larger than the result, then shrunk with filtering.
    const double outer = 4 * width;
    const double offset = 4 * margin;
    const double innerWidth = 4 * width - 8 * margin;
    const double innerHeight = 4 * height - 8 * margin;
    const double back = 1 / innerWidth;
    const List* names = DsFindList(VarType(transition_list));
    for (int64_t n = 0; names && n < names->Size(); ++n) {
        const VarType name = names->Get(n).value;
        surface_set_target(big);
        draw_clear_alpha(0, 0);
        for (double v = 0; v <= outer; v += 1) {
            const double t = v / outer, t0 = t - back;
            const double y0 = CurveValue(name, t0), y1 = CurveValue(name, t);
            draw_line_width(
                int64_t(std::floor(t0 * innerWidth) + offset), int64_t(std::floor((1 - y0) * innerHeight) + offset),
                int64_t(std::floor(t * innerWidth) + offset), int64_t(std::floor((1 - y1) * innerHeight) + offset), 9);
        }
        surface_reset_target();
        gpu_set_tex_filter(true);
        surface_set_target(small);
        draw_clear_alpha(0, 0);
        draw_surface_ext(big, 0, 0, 0.25, 0.25, 0, 0xFFFFFF, 1);
        surface_reset_target();
        gpu_set_tex_filter(false);

        const int64_t sprite = sprite_create_from_surface(small, 0, 0, w, h, 0, 0, 0, 0);
        ds_map_add(map, name, VarType(sprite));
        if (centred) sprite_set_offset(sprite, int64_t(width * 0.5), int64_t(height * 0.5));
    }
    surface_free(big);
    surface_free(small);
    return map;
}

int64_t new_videotemplate(const VarType& name, const VarType& width, const VarType& height) {
    auto* t = new obj_videotemplate();
    t->name = name;
    t->width = width;
    t->height = height;
    return t->id;
}

int64_t new_videoquality(const VarType& name, const VarType& bitrate) {
    auto* q = new obj_videoquality();
    q->name = name;
    q->bit_rate = bitrate;
    return q->id;
}

int64_t new_biome(const VarType& name, const VarType& x, const VarType& y, bool fixed, const VarType& grass,
                  const VarType& foliage, const VarType& dryFoliage, const VarType& water, int64_t parent) {
    auto* b = new obj_biome();
    b->name = name;
    b->group = VarType(false);
    b->display_name = CallScriptNamed("minecraft_asset_get_name", {VarType("biome"), name}, "new_biome");
    ArrType position;
    position.Push(x);
    position.Push(y);
    b->colormap_pos = VarType(std::move(position));
    b->tint_fixed = fixed;
    b->color_grass = grass;
    b->color_foliage = foliage;
    b->color_dry_foliage = dryFoliage;
    b->color_water = water;
    b->parent_biome = parent;
    b->variant_list = -4;
    b->extend = 0;
    if (parent != -4) {
        auto* p = static_cast<obj_biome*>(Asset::Find(parent, AssetKey(AssetKind::Object, obj_biome::TypeNumber)));
        // The parent's list is made with its first variant and kept for the
        // later ones, so no variant drops out of it.
        if (p && !DsFindList(VarType(p->variant_list))) p->variant_list = ds_list_create();
        if (p) DsFindList(VarType(p->variant_list))->Append(VarType(b->id));
    }
    return b->id;
}

ZB_SCRIPT(new_transition_texture_map);
ZB_SCRIPT(new_videotemplate);
ZB_SCRIPT(new_videoquality);
ZB_SCRIPT(new_biome);

}  // namespace CppProject
