// Biomes with their variants, and the particle types of the asset set.
#include "scripts/minecraft/content/content.h"

#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/ds_entry.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

namespace CppProject {

using namespace McKit;

namespace {

constexpr int64_t White = 16777215;

bool IsText(const VarType& v) { return v.type == VarType::TString; }

// (x, y) from the first two entries of a list of at least two, else (0, 0).
VarType MapPosition(const VarType& list) {
    if (ListSize(list) >= 2) return VarType(VecType(ListAt(list, 0).ToReal(), ListAt(list, 1).ToReal()));
    return VarType(VecType(0.0, 0.0));
}

}  // namespace

void minecraft_assets_load_biomes(const VarType& list, const VarType& biomes) {
    for (int64_t i = 0; i < ListSize(biomes); ++i) {
        const VarType e = ListAt(biomes, i);
        auto* b = new obj_biome();
        b->name = MapGet(e, "name");
        const VarType group = MapGet(e, "group");
        b->group = group.IsPlainNumber() || group.type == VarType::TBoolean ? group : VarType(false);
        b->colormap_pos = VarType(VecType(0.0, 0.0));
        const VarType foliage = MapGet(e, "foliage");
        if (IsText(foliage)) {
            b->color_foliage = hex_to_color(foliage);
            b->color_dry_foliage = b->color_foliage;
            b->color_grass = b->color_foliage;
            b->tint_fixed = true;
        } else {
            b->color_foliage = b->color_dry_foliage = b->color_grass = VarType(White);
            b->colormap_pos = MapPosition(foliage);
            b->tint_fixed = false;
        }
        if (IsText(MapGet(e, "grass"))) b->color_grass = hex_to_color(MapGet(e, "grass"));
        if (IsText(MapGet(e, "dry_foliage"))) b->color_dry_foliage = hex_to_color(MapGet(e, "dry_foliage"));
        if (IsText(MapGet(e, "water"))) b->color_water = hex_to_color(MapGet(e, "water"));
        b->parent_biome = -4;
        b->variant_list = -4;
        b->extend = 0;

        const VarType variants = MapGet(e, "variant");
        if (IsList(variants)) {
            b->variant_list = ds_list_create();
            for (int64_t k = 0; k < ListSize(variants); ++k) {
                const VarType v = ListAt(variants, k);
                auto* vb = new obj_biome();
                vb->name = MapGet(v, "name");
                vb->group = VarType(false);
                vb->colormap_pos = b->colormap_pos;
                vb->tint_fixed = b->tint_fixed;
                vb->color_foliage = b->color_foliage;
                const VarType vf = MapGet(v, "foliage");
                if (IsText(vf)) {
                    vb->color_foliage = hex_to_color(vf);
                    vb->tint_fixed = true;
                } else if (IsList(vf)) {
                    vb->color_foliage = VarType(White);
                    vb->colormap_pos = MapPosition(vf);
                    vb->tint_fixed = false;
                }
                vb->color_grass = IsText(MapGet(v, "grass")) ? hex_to_color(MapGet(v, "grass")) : b->color_grass;
                vb->color_dry_foliage =
                    IsText(MapGet(v, "dry_foliage")) ? hex_to_color(MapGet(v, "dry_foliage")) : b->color_dry_foliage;
                vb->color_water = IsText(MapGet(v, "water")) ? hex_to_color(MapGet(v, "water")) : b->color_water;
                vb->parent_biome = b->id;
                DsFindList(VarType(b->variant_list))->Append(VarType(vb->id));
            }
        }
        if (List* l = DsFindList(list)) l->Append(VarType(b->id));
    }
}

void minecraft_assets_load_particles(const VarType& particles) {
    EnsureList(particle_template_list);
    EnsureMap(particle_template_map);
    for (int64_t i = 0; i < ListSize(particles); ++i) {
        const VarType e = ListAt(particles, i);
        auto* p = new obj_particle_template();
        p->name = MapGet(e, "name");
        p->texture_list = ds_list_create();
        List* textures = DsFindList(VarType(p->texture_list));
        const VarType size = MapGet(e, "size");
        p->size = size.IsPlainNumber() || size.type == VarType::TBoolean ? size : VarType(int64_t(8));
        const VarType list = MapGet(e, "textures");
        const VarType texture = MapGet(e, "texture");
        if (list.type != VarType::TUndefined) {
            const int64_t frames = ListSize(list);
            p->frames = VarType(frames);
            p->animated = frames > 1 ? 1 : 0;
            for (int64_t f = 0; f < frames; ++f) textures->Append(ListAt(list, f));
        } else if (texture.type != VarType::TUndefined) {
            p->texture_name = texture;
            const VarType frames = MapGet(e, "frames");
            if (frames.type == VarType::TUndefined) {
                p->frames = VarType(int64_t(1));
                p->animated = 0;
            } else {
                p->frames = frames;
                p->animated = 1;
            }
            if (p->animated > 0) {
                for (int64_t n = 0; p->frames.ToReal() > double(n); ++n)
                    textures->Append(VarType(Str(Text(texture) + QLatin1Char('_') + QString::number(n))));
            } else {
                textures->Append(texture);
            }
        }
        DsFindList(VarType(particle_template_list))->Append(VarType(p->id));
        ds_map_add(particle_template_map, p->name, VarType(p->id));
    }
}

ZB_SCRIPT(minecraft_assets_load_biomes);
ZB_SCRIPT(minecraft_assets_load_particles);

}  // namespace CppProject
