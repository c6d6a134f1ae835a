// The number fields that the tab sections' own start-up scripts add to the
// section they run on: the render looks, glow and emissive light of the
// render section, the volume and its shape, and the volume, area light, gobo,
// toon, morph and render keys fields of the frame editor's sections; and the
// editor record of each render key.
#include "project/objects/member_by_name.h"
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/startup/startup.h"

#include <cstring>

namespace CppProject {

namespace {

enum class Box { Integer, NInteger, Decimals, NDecimals };

struct Field {
    const char* member;
    Box box;
    const char* suffix;  // nullptr: none
};

// Makes each field with its constructor and suffix into the member of the
// section the script runs on.
void MakeFields(ScriptScope scope, const char* script, std::initializer_list<Field> fields) {
    if (!scope.self || scope.self->index != obj_category::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a tab's section").arg(QLatin1String(script)));
    for (const Field& f : fields) {
        const int64_t id = f.box == Box::Integer    ? new_textbox_integer()
                           : f.box == Box::NInteger ? new_textbox_ninteger()
                           : f.box == Box::Decimals ? new_textbox_decimals()
                                                    : new_textbox_ndecimals();
        if (f.suffix) {
            auto* box = static_cast<obj_textbox*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
            box->suffix = VarType(StringType::FromQString(QString::fromUtf8(f.suffix)));
        }
        MemberSet(*scope.self, f.member, VarType(id));
    }
}

}  // namespace

void render_look_textboxes(ScriptScope scope) {
    MakeFields(scope, "render_look_textboxes",
               {{"tbx_volumetric_strength", Box::Integer, "%"},
                {"tbx_volumetric_scatter", Box::Integer, "%"},
                {"tbx_volumetric_steps", Box::Integer, nullptr},
                {"tbx_sky_occlusion_strength", Box::Integer, "%"},
                {"tbx_contrast", Box::Integer, "%"},
                {"tbx_saturation", Box::Integer, "%"},
                {"tbx_temperature", Box::Integer, nullptr},
                {"tbx_tint", Box::Integer, nullptr},
                {"tbx_light_wrap", Box::Integer, "%"},
                {"tbx_rolloff", Box::Integer, "%"}});
}

void render_emissive_light_textboxes(ScriptScope scope) {
    MakeFields(scope, "render_emissive_light_textboxes", {{"tbx_emissive_light_strength", Box::Integer, "%"}});
}

void render_glow_emission_textboxes(ScriptScope scope) {
    MakeFields(scope, "render_glow_emission_textboxes",
               {{"tbx_glow_strength", Box::Integer, "%"}, {"tbx_glow_threshold", Box::Integer, "%"}});
    render_emissive_light_textboxes(scope);
}

void volume_shape_tab_init(ScriptScope scope) {
    MakeFields(scope, "volume_shape_tab_init",
               {{"tbx_volume_swirl", Box::NInteger, "°"},
                {"tbx_volume_swirl_speed", Box::NDecimals, nullptr},
                {"tbx_volume_gradient_bottom", Box::Integer, "%"},
                {"tbx_volume_gradient_top", Box::Integer, "%"},
                {"tbx_volume_funnel_bottom", Box::Integer, "%"},
                {"tbx_volume_funnel_curve", Box::Decimals, nullptr},
                {"tbx_volume_voxel_smooth", Box::Decimals, nullptr}});
}

void volume_edit_tab_init(ScriptScope scope) {
    MakeFields(scope, "volume_edit_tab_init",
               {{"tbx_volume_density", Box::Integer, "%"},
                {"tbx_volume_scatter", Box::Integer, "%"},
                {"tbx_volume_aniso", Box::NInteger, "%"},
                {"tbx_volume_noise", Box::Integer, "%"},
                {"tbx_volume_noise_scale", Box::Integer, "%"},
                {"tbx_volume_noise_speed", Box::Integer, "%"},
                {"tbx_volume_edge", Box::Integer, "%"},
                {"tbx_volume_emission", Box::Integer, "%"},
                {"tbx_volume_wind", Box::Integer, "%"}});
    volume_shape_tab_init(scope);
}

void volume_edit_light_tab_init(ScriptScope scope) {
    MakeFields(scope, "volume_edit_light_tab_init",
               {{"tbx_light_volume_strength", Box::Integer, "%"}, {"tbx_light_volume_air", Box::Integer, "%"}});
}

void area_light_tab_init(ScriptScope scope) {
    MakeFields(scope, "area_light_tab_init",
               {{"tbx_light_area_width", Box::Decimals, nullptr}, {"tbx_light_area_height", Box::Decimals, nullptr}});
}

void light_gobo_tab_init(ScriptScope scope) {
    MakeFields(scope, "light_gobo_tab_init",
               {{"tbx_light_gobo_scale", Box::Integer, "%"},
                {"tbx_light_gobo_angle", Box::NDecimals, "°"},
                {"tbx_light_gobo_offset_x", Box::Integer, "%"},
                {"tbx_light_gobo_offset_y", Box::Integer, "%"}});
}

void toon_tab_init(ScriptScope scope) {
    MakeFields(scope, "toon_tab_init",
               {{"tbx_toon_steps", Box::Integer, nullptr},
                {"tbx_toon_threshold", Box::Integer, "%"},
                {"tbx_toon_softness", Box::Integer, "%"},
                {"tbx_toon_rim_width", Box::Integer, "%"}});
}

void scene_morph_tab_init(ScriptScope scope) {
    MakeFields(scope, "scene_morph_tab_init", {{"tbx_morph_weight", Box::NInteger, "%"}});
}

// The render keys' editor records, slots 433 to 447: label text id, display
// multiplier, minimum, maximum, default, drag step per pixel, snap (all but
// the multiplier in display units).
struct RenderKey {
    const char* label;
    int64_t multiplier, minimum, maximum, start;
    double step, snap;
};
constexpr int64_t FirstRenderKey = 433;
constexpr RenderKey RenderKeys[] = {
    {"frameeditorrenderkeysaostrength", 100, 0, 10000000000, 100, 0.5, 1},
    {"frameeditorrenderkeysaoradius", 1, 0, 256, 12, 0.1, 0.01},
    {"frameeditorrenderkeysglowintensity", 100, 0, 10000000000, 100, 0.5, 1},
    {"frameeditorrenderkeysglowradius", 100, 0, 10000000000, 100, 0.5, 1},
    {"frameeditorrenderkeysglowstrength", 100, 0, 10000000000, 0, 0.5, 1},
    {"frameeditorrenderkeysglowthreshold", 100, 0, 10000000000, 50, 0.5, 1},
    {"frameeditorrenderkeysskylight", 100, 0, 100, 85, 0.5, 1},
    {"frameeditorrenderkeysindirect", 100, 0, 10000000000, 100, 0.5, 1},
    {"frameeditorrenderkeyssunbeams", 100, 0, 10000000000, 100, 0.5, 1},
    {"frameeditorrenderkeysexposure", 1, 0, 100000000, 1, 0.01, 0.01},
    {"frameeditorrenderkeyscontrast", 100, 0, 300, 100, 0.5, 1},
    {"frameeditorrenderkeyssaturation", 100, 0, 300, 100, 0.5, 1},
    {"frameeditorrenderkeystemperature", 100, -100, 100, 0, 0.5, 1},
    {"frameeditorrenderkeystint", 100, -100, 100, 0, 0.5, 1},
    {"frameeditorrenderkeysmist", 100, 0, 100, 50, 0.5, 1},
};
constexpr int64_t RenderKeyCount = int64_t(sizeof RenderKeys / sizeof RenderKeys[0]);

ArrType render_keys_info(double slot) {
    const int64_t i = int64_t(slot) - FirstRenderKey;
    if (i < 0 || i >= RenderKeyCount)
        FatalError(QStringLiteral("render_keys_info: no render key at slot %1").arg(slot));
    const RenderKey& k = RenderKeys[i];
    ArrType record;
    record.Push(VarType(k.label));
    for (int64_t v : {k.multiplier, k.minimum, k.maximum, k.start}) record.Push(VarType(v));
    record.Push(VarType(k.step));
    record.Push(k.snap == 1 ? VarType(int64_t(1)) : VarType(k.snap));
    return record;
}

// One field per render key, in slot order, into the section's array of them:
// temperature and tint may be negative, the keys shown unscaled take
// decimals, the percentages their sign.
void render_keys_tab_init(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_category::TypeNumber)
        FatalError(QStringLiteral("render_keys_tab_init runs on a tab's section"));
    ArrType fields;
    for (int64_t i = 0; i < RenderKeyCount; ++i) {
        const ArrType record = render_keys_info(double(FirstRenderKey + i));
        const double multiplier = record.Get(1).ToReal();
        const int64_t id = i == 12 || i == 13 ? new_textbox_ninteger()
                           : multiplier != 1  ? new_textbox_integer()
                                              : new_textbox_decimals();
        if (multiplier == 100)
            static_cast<obj_textbox*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)))->suffix =
                VarType("%");
        fields.Push(VarType(id));
    }
    MemberSet(*scope.self, "tbx_render_keys", VarType(std::move(fields)));
}

ZB_SCRIPT(render_look_textboxes);
ZB_SCRIPT(render_emissive_light_textboxes);
ZB_SCRIPT(render_glow_emission_textboxes);
ZB_SCRIPT(volume_shape_tab_init);
ZB_SCRIPT(volume_edit_tab_init);
ZB_SCRIPT(volume_edit_light_tab_init);
ZB_SCRIPT(area_light_tab_init);
ZB_SCRIPT(light_gobo_tab_init);
ZB_SCRIPT(toon_tab_init);
ZB_SCRIPT(scene_morph_tab_init);
ZB_SCRIPT(render_keys_info);
ZB_SCRIPT(render_keys_tab_init);

}  // namespace CppProject
