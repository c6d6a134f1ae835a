// The selected keyframes with all their values, recorded in the entry and put
// back by undo; and the project's render settings copied between the app and
// a snapshot.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "project/objects/object_catalogue.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"

#include <array>
#include <unordered_map>

namespace CppProject {

namespace {

// The 74 render settings of the project file that the history keeps, under
// names both the app and a snapshot declare.
constexpr std::array<const char*, 74> RenderSettings = {
    "project_render_samples", "project_render_engine", "project_render_legacy_rendering",
    "project_render_performance_mode", "project_render_performance_mode_skipfog",
    "project_render_performance_mode_skipsky", "project_render_performance_mode_light_occlusion_distance",
    "project_render_ssao", "project_render_ssao_radius", "project_render_ssao_power", "project_render_ssao_color",
    "project_render_ssao_ratio", "project_render_ssao_ratio_balance", "project_render_shadows",
    "project_render_shadows_sun_buffer_size", "project_render_shadows_spot_buffer_size",
    "project_render_shadows_point_buffer_size", "project_render_shadows_transparent", "project_render_shadows_blur",
    "project_render_shadows_blur_sample", "project_render_subsurface_samples", "project_render_subsurface_strength",
    "project_render_subsurface_colorthreshold", "project_render_subsurface_desaturation",
    "project_render_subsurface_sharpness", "project_render_subsurface_highlight",
    "project_render_subsurface_highlight_strength", "project_render_subsurface_highlight_colorthreshold",
    "project_render_subsurface_highlight_desaturation", "project_render_subsurface_highlight_sharpness",
    "project_render_indirect", "project_render_indirect_precision", "project_render_indirect_blur_radius",
    "project_render_indirect_strength", "project_render_indirect_raystep", "project_render_indirect_denoiser",
    "project_render_indirect_denoiser_strength", "project_render_reflections", "project_render_reflections_precision",
    "project_render_reflections_thickness", "project_render_reflections_fade_amount", "project_render_glow",
    "project_render_glow_radius", "project_render_glow_intensity", "project_render_glow_falloff",
    "project_render_glow_falloff_radius", "project_render_glow_falloff_intensity", "project_render_glow_blend_mode",
    "project_render_aa", "project_render_aa_power", "project_render_smaa", "project_render_smaa_power",
    "project_render_texture_filtering", "project_render_transparent_block_texture_filtering",
    "project_render_texture_filtering_level", "bend_style", "project_render_opaque_leaves",
    "project_render_liquid_animation", "project_render_water_reflections", "project_render_block_emissive",
    "project_render_block_subsurface", "project_render_glint_speed", "project_render_glint_strength",
    "project_render_motionblur", "project_render_motionblur_power", "project_render_motionblur_preview",
    "project_render_motionblur_fast", "project_render_dof_sample", "project_render_dof_ghostingfix",
    "project_render_dof_ghostingfix_threshold", "project_render_dof_affect_glow", "project_render_tonemapper",
    "project_render_exposure", "project_render_gamma"};

// The settings resolved once for each type that holds them.
const std::vector<MemberSlot>& RenderSlots(Object& holder) {
    static std::unordered_map<int64_t, std::vector<MemberSlot>> byType;
    auto [it, made] = byType.try_emplace(holder.index);
    if (made)
        for (const char* name : RenderSettings) {
            it->second.push_back(MemberResolve(holder, name));
            if (it->second.back().id < 0)
                FatalError(QStringLiteral("history_copy_render_settings: %1 has no setting %2")
                               .arg(QLatin1String(FindTypeInfo(holder.index)->name), QLatin1String(name)));
        }
    return it->second;
}

}  // namespace

void history_save_keyframes(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_save_keyframes");
    e.keyframes_snapshot_amount = 0;
    for (obj_keyframe* k : InstancesOf<obj_keyframe>()) {
        if (!(k->selected > 0)) continue;
        const int64_t n = e.keyframes_snapshot_amount;
        e.keyframes_snapshot_tl[n] = save_id_get(k->timeline);
        e.keyframes_snapshot_position[n] = k->position;
        e.keyframes_snapshot_value[n] = VarType(ValuesToSaveIds(k->value));
        e.keyframes_snapshot_amount = n + 1;
    }
}

void history_restore_keyframes(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_restore_keyframes");
    for (int64_t i = 0; i < e.keyframes_snapshot_amount; ++i) {
        obj_timeline* t = InstanceOf<obj_timeline>(save_id_find(e.keyframes_snapshot_tl.Get(i)));
        if (!t) continue;
        const VarType position = e.keyframes_snapshot_position.Get(i);
        // A keyframe standing at the recorded frame takes the recorded values;
        // adding one would move them to the next free frame.
        obj_keyframe* k = nullptr;
        for (int64_t j = 0; j < ds_list_size(t->keyframe_list) && !k; ++j) {
            obj_keyframe* at = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, j));
            if (at && at->position == position) k = at;
        }
        if (!k)
            k = InstanceOf<obj_keyframe>(CallScriptNamedOn("tl_keyframe_add", t->id, {position, VarType(int64_t(-4))},
                                                           "history_restore_keyframes"));
        if (!k) continue;
        if (k->value.type != VarType::TArray) k->value = VarType(ArrType());
        ArrType& values = *k->value.ArrRef();
        const VarType stored = e.keyframes_snapshot_value.Get(i);
        for (int64_t slot = 0; slot < TimelineValueSlots; ++slot)
            values[slot] = ValueFromSaveId(ArrayElement(stored, slot));
        t->update_matrix = true;
    }
}

void history_copy_render_settings(ScriptScope scope, const VarType& source) {
    Object* to = scope.self;
    auto* from = static_cast<Object*>(Asset::Find(source.ToInt(), AssetKey(AssetKind::Object)));
    if (!to || !from) FatalError(QStringLiteral("history_copy_render_settings: no source or destination"));
    const std::vector<MemberSlot>& into = RenderSlots(*to);
    const std::vector<MemberSlot>& out = RenderSlots(*from);
    for (size_t i = 0; i < RenderSettings.size(); ++i) MemberSetAt(*to, into[i], MemberGetAt(*from, out[i]));
    for (const char* script : {"render_look_copy", "render_curves_copy", "render_glow_emission_copy"})
        CallScriptNamedOn(script, to->id, {source}, "history_copy_render_settings");
}

ZB_SCRIPT(history_save_keyframes);
ZB_SCRIPT(history_restore_keyframes);
ZB_SCRIPT(history_copy_render_settings);

}  // namespace CppProject
