// Armour pieces and banner and shield cloths composed from a resource's
// textures for the templates queued for them.
#include "scripts/minecraft/content/content.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/render/shaders/shaders.h"

#include <algorithm>

namespace CppProject {

using namespace McKit;

namespace {

constexpr int64_t NoSprite = -4;

VarType Call(const char* script, std::initializer_list<VarType> args) {
    return CallScriptNamed(script, args, "minecraft_update_minecraft_resources");
}

// While the loading popup is shown the queues wait.
bool LoadingPopupShown() {
    if (!AppInstance) return false;
    auto* popup = InstanceOf<obj_popup>(VarType(AppInstance->popup_loading));
    return popup && Text(AppInstance->interface_busy) == QStringLiteral("popup") + Text(popup->name);
}

// The sprite of a texture name in a resource's texture map, -1 when the
// resource has no such texture.
int64_t TextureOf(const VarType& resource, const QString& name) {
    auto* r = InstanceOf<obj_resource>(resource);
    if (!r || !IsMap(VarType(r->model_texture_map))) return -1;
    const VarType sprite = MapGet(VarType(r->model_texture_map), VarType(Str(name)));
    return sprite.IsPlainNumber() && sprite_exists(sprite.ToInt()) ? sprite.ToInt() : -1;
}

// The texture from the source, else from the built-in pack; -1 when neither
// has it (a sprite of -1 x -1 pixels must never size a surface).
int64_t TextureOrBuiltIn(const VarType& source, const QString& name) {
    const int64_t own = TextureOf(source, name);
    return own >= 0 ? own : TextureOf(VarType(minecraft_resource), name);
}

bool ResourceReady(const VarType& resource) {
    if (!InstanceOf<obj_resource>(resource)) return false;
    return Call("res_is_ready", {resource}).ToBool();
}

// The palette shader's registry entry, -4 when the registry lacks it.
int64_t PaletteShader() {
    if (!shader_objects.IsNumeric() || shader_objects.ToInt() < 0) return -4;
    return ShaderDetail::ShaderObject("shader_palette");
}

bool IsNone(const VarType& v) { return v.type == VarType::TString && Text(v) == QLatin1String("none"); }

void FreeSprite(const VarType& id) {
    if (id.IsPlainNumber() && sprite_exists(id.ToInt())) sprite_delete(id.ToInt());
}

// The queued template ids: an array, a single id, or none (-4).
std::vector<int64_t> Queued(const VarType& queue) {
    std::vector<int64_t> ids;
    if (queue.type == VarType::TArray) {
        for (int64_t i = 0; i < queue.Arr()->length; ++i) ids.push_back(queue.Value(i).ToInt());
    } else if (queue.IsPlainNumber() && queue.ToReal() != -4) {
        ids.push_back(queue.ToInt());
    }
    return ids;
}

}  // namespace

ArrType minecraft_update_armor_generate(const VarType& modelFile, const VarType& data, const VarType& resource) {
    ArrType result;
    for (int i = 0; i < 4; ++i) result.Push(VarType(NoSprite));
    VarType source = resource;
    auto* r = InstanceOf<obj_resource>(resource);
    if (!ResourceReady(resource) || !r || !r->type.IsPlainNumber() || r->type.ToReal() > 1)
        source = VarType(minecraft_resource);
    const bool baby = Text(modelFile) == QLatin1String("armor_baby");
    for (int i = 0; i < 4; ++i) {
        const VarType material = data.Value(4 * i);
        if (IsNone(material)) continue;
        const VarType dye = data.Value(4 * i + 1), pattern = data.Value(4 * i + 2), trim = data.Value(4 * i + 3);
        const QString layer = baby ? QStringLiteral("humanoid_baby") : i == 2 ? QStringLiteral("humanoid_leggings")
                                                                              : QStringLiteral("humanoid");
        const QString baseName = QStringLiteral("entity/equipment/") + layer + QLatin1Char('/') + Text(material);
        const int64_t base = TextureOrBuiltIn(source, baseName);
        if (base < 0) continue;
        const int64_t surface = surface_create(sprite_get_width(base), sprite_get_height(base));
        surface_set_target(surface);
        draw_clear_alpha(0, 0);
        if (Text(material) == QLatin1String("leather")) {
            Call("draw_texture", {VarType(base), VarType(0.0), VarType(0.0), VarType(1.0), VarType(1.0), dye, VarType(1.0)});
            const int64_t overlay = TextureOrBuiltIn(source, baseName + QStringLiteral("_overlay"));
            if (overlay >= 0) Call("draw_texture", {VarType(overlay), VarType(0.0), VarType(0.0)});
        } else {
            Call("draw_texture", {VarType(base), VarType(0.0), VarType(0.0)});
        }
        surface_reset_target();
        if (!baby && pattern.type == VarType::TString && trim.type == VarType::TString && !IsNone(pattern) && !IsNone(trim)) {
            const int64_t trimTexture =
                TextureOrBuiltIn(source, QStringLiteral("trims/entity/") + layer + QLatin1Char('/') + Text(pattern));
            // The trim's grey levels are the key palette's colours; the palette
            // shader turns them into the trim material's palette (a gold trim on
            // gold armour takes the darker gold). Without the shader the trim
            // keeps its key colours.
            const QString palettes = QStringLiteral("trims/color_palettes/");
            const int64_t palette = TextureOrBuiltIn(
                source, palettes + Text(trim) + (Text(trim) == Text(material) ? QStringLiteral("_darker") : QString()));
            const int64_t key = TextureOrBuiltIn(source, palettes + QStringLiteral("trim_palette"));
            const int64_t paletteShader = PaletteShader();
            const bool recolour = paletteShader >= 0 && palette >= 0 && key >= 0;
            surface_set_target(surface);
            texture_set_repeat(false);
            const VarType previousShaderObject = render_shader_obj;
            if (recolour) {
                // The palette shader is current, and its record is the one the
                // uniform setters resolve names in.
                auto* record = InstanceOf<obj_shader>(VarType(paletteShader));
                render_shader_obj = VarType(paletteShader);
                shader_set(record->shader);
                CallScriptNamedOn("shader_palette_set", paletteShader, {VarType(palette), VarType(key)},
                                  "minecraft_update_armor_generate");
            }
            if (trimTexture >= 0) draw_sprite(trimTexture, 0, 0, 0);
            if (recolour) {
                shader_clear();
                render_shader_obj = previousShaderObject;
            }
            texture_set_repeat(true);
            surface_reset_target();
        }
        result[i] = Call("texture_surface", {VarType(surface)});
        surface_free(surface);
    }
    return result;
}

void minecraft_update_armor() {
    const std::vector<int64_t> ids = Queued(armor_update_queue);
    if (ids.empty() || LoadingPopupShown()) return;
    for (int64_t id : ids) {
        auto* t = id != 0 ? InstanceOf<obj_template>(VarType(id)) : nullptr;
        if (!t) continue;
        for (int64_t k = 0; k < t->armor_sprites.length; ++k) FreeSprite(t->armor_sprites.Get(k));
        const VarType resource = CallScriptNamedOn("temp_get_model_texobj", id, {VarType(int64_t(-4))},
                                                   "minecraft_update_armor");
        if (resource.IsPlainNumber() && resource.ToReal() == -4) continue;
        VarType fileName;
        if (auto* file = InstanceOf<obj_model_file>(t->model_file)) fileName = file->name;
        t->armor_sprites = minecraft_update_armor_generate(fileName, VarType(t->armor), resource);
    }
    armor_update_queue = VarType(ArrType());
}

int64_t minecraft_update_pattern_generate(const VarType& model, const VarType& baseColor, const VarType& names,
                                          const VarType& colors, const VarType& resource) {
    const VarType source = ResourceReady(resource) ? resource : VarType(minecraft_resource);
    const bool banner = model.type == VarType::TString && Text(model) == QLatin1String("banner");
    const QString folder = banner ? QStringLiteral("entity/banner/") : QStringLiteral("entity/shield/");
    const QString baseName = folder + (banner ? QStringLiteral("banner_base") : QStringLiteral("shield_base"));
    auto* r = InstanceOf<obj_resource>(source);
    if (r && r->type.IsPlainNumber() && r->type.ToReal() == 2) return sprite_duplicate(r->texture_object.ToInt());

    draw_set_color(0xFFFFFF);
    draw_set_alpha(1);
    const int64_t base = TextureOrBuiltIn(source, baseName);
    if (base < 0) return NoSprite;
    // The cloth grows with the pack's textures: 64 pixels at the built-in
    // pack's size, more for larger packs (ratios of missing textures skipped).
    auto ratio = [&](const QString& name) {
        const int64_t own = TextureOf(source, name), builtIn = TextureOf(VarType(minecraft_resource), name);
        if (own < 0 || builtIn < 0 || sprite_get_width(builtIn) <= 0) return 1.0;
        return ceil(double(sprite_get_width(own)) / double(sprite_get_width(builtIn)));
    };
    double scale = std::max(1.0, ratio(baseName));
    const int64_t patterns = ListSize(VarType(banner_pattern_names));
    for (int64_t k = 0; k < patterns; ++k)
        scale = std::max(scale, ratio(folder + Text(ListAt(VarType(banner_pattern_names), k))));
    const int64_t size = int64_t(64 * scale);

    // Packs older than format 5 keep their patterns as grey-scale masks: the
    // crops take their alpha from the red channel while the mask mode is on.
    auto* sourceRes = InstanceOf<obj_resource>(source);
    const bool masks = sourceRes && sourceRes->pack_format.IsPlainNumber() && sourceRes->pack_format.ToReal() < 5;
    shader_mask = masks ? 1 : 0;
    std::vector<int64_t> layers;
    for (int64_t k = 0; k < patterns; ++k) {
        const int64_t t = TextureOrBuiltIn(source, folder + Text(ListAt(VarType(banner_pattern_names), k)));
        layers.push_back(t < 0 ? -1
                               : Call("texture_create_crop", {VarType(t), VarType(int64_t(0)), VarType(int64_t(0)),
                                                              VarType(size), VarType(size)})
                                     .ToInt());
    }
    shader_mask = 0;
    auto draw = [&](int64_t sprite, const VarType& colour) {
        if (sprite >= 0)
            Call("draw_image", {VarType(sprite), VarType(int64_t(0)), VarType(0.0), VarType(0.0), VarType(1.0),
                                VarType(1.0), colour, VarType(1.0)});
    };
    const int64_t surface = surface_create(size, size);
    surface_set_target(surface);
    draw_clear_alpha(0, 0);
    draw(base, VarType(int64_t(0xFFFFFF)));
    const int64_t cloth = layers.empty() ? -1 : layers[0];
    draw(cloth, baseColor);
    const int64_t count = names.type == VarType::TArray ? names.Arr()->length : 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t k = ds_list_find_index(banner_pattern_names, names.Value(i));
        if (k >= 0 && k < int64_t(layers.size())) draw(layers[size_t(k)], colors.Value(i));
    }
    // The cloth ends opaque wherever the base pattern is.
    gpu_set_blend_mode_ext(3, 2);
    draw(cloth, VarType(int64_t(0)));
    gpu_set_blend_mode(0);
    surface_reset_target();
    const int64_t result = Call("texture_surface", {VarType(surface)}).ToInt();
    for (int64_t t : layers)
        if (t >= 0) Call("texture_free", {VarType(t)});
    surface_free(surface);
    return result;
}

void minecraft_update_patterns() {
    if ((pattern_update_queue.IsPlainNumber() && pattern_update_queue.ToReal() == -4) || LoadingPopupShown()) return;
    for (int64_t id : Queued(pattern_update_queue)) {
        auto* t = id != 0 ? InstanceOf<obj_template>(VarType(id)) : nullptr;
        if (!t) continue;
        FreeSprite(VarType(t->pattern_sprite));
        const VarType resource = CallScriptNamedOn("temp_get_model_texobj", id, {VarType(int64_t(-4))},
                                                   "minecraft_update_patterns");
        t->pattern_sprite = minecraft_update_pattern_generate(t->model_name, t->pattern_base_color,
                                                              t->pattern_pattern_list, t->pattern_color_list, resource);
    }
    pattern_update_queue = VarType(ArrType());
}

ZB_SCRIPT(minecraft_update_armor);
ZB_SCRIPT(minecraft_update_armor_generate, -4);
ZB_SCRIPT(minecraft_update_patterns);
ZB_SCRIPT(minecraft_update_pattern_generate, -4);

}  // namespace CppProject
