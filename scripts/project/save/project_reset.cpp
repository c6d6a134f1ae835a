// project_reset, project_reset_render and project_reset_background: bringing
// the program back to an empty project without restarting it.
//
// The reset works on what this program has: the project, timeline, render
// and background values, the scene's instances and the scripts of the areas
// built so far. Areas not built yet keep no state for it to reset: the
// renderer holds no surfaces, no editor (model, mesh, texture) is open, no
// physics world or settings, viewport camera, render look, colour curves,
// cloud or ground texture, onion ghost or keyframe value default exists yet,
// so those steps have nothing to act on and are left to their areas. The
// scene's timelines are the exception: destroying one needs its clean-up,
// which is called by name and fails loudly while the timeline area lacks it.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/tables/mc_tables.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/render/textures/textures.h"
#include "scripts/timeline/selection/selection.h"

#include <utility>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::project_reset";
constexpr int64_t DsList = 2;

using Defaults = std::initializer_list<std::pair<const char*, VarType>>;

VarType I(int64_t v) { return VarType(v); }
VarType R(double v) { return VarType(v); }
VarType B(bool v) { return VarType(v); }
VarType T(const char* v) { return VarType(v); }
VarType Rgb(int64_t r, int64_t g, int64_t b) { return VarType(r + g * 256 + b * 65536); }

void Apply(app& a, Defaults defaults) {
    for (const auto& [member, value] : defaults) MemberSet(a, member, value);
}

void Log(const char* text) { CallScriptNamed("log", {VarType(text)}, Caller); }

// Destroys every live instance of the type, newest first, except `keep`.
template <class T>
void DestroyAll(int64_t keep = -4) {
    std::vector<T*> all = LiveInstances<T>();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->id != keep) Object::Destroy(*it);
}

obj_resource* BuiltInResource() {
    return mc_res.IsNumeric() ? LiveInstance<obj_resource>(mc_res) : nullptr;
}

// The built-in resource as the value of a setting, counted as one more user.
VarType BuiltIn() {
    obj_resource* res = BuiltInResource();
    if (!res) return I(-4);
    res->count += 1;
    return VarType(res->id);
}

void SetPreviewUpdate(int64_t preview) {
    if (auto* p = LiveInstance<obj_preview>(VarType(preview))) p->update = true;
}

}  // namespace

void project_reset_render() {
    app& a = AppFor("project_reset_render");
    Apply(a, {{"render_engine", B(false)}, {"render_samples", I(24)}, {"render_distance", I(15000)},
              {"render_legacy_rendering", B(false)}, {"render_performance_mode", B(false)},
              {"render_performance_mode_skipfog", B(false)}, {"render_performance_mode_skipsky", B(false)},
              {"render_performance_mode_light_occlusion_distance", I(8)}, {"render_ssao", B(true)},
              {"render_ssao_samples", I(24)}, {"render_ssao_radius", I(12)}, {"render_ssao_power", I(1)},
              {"render_ssao_color", I(0)}, {"render_ssao_ratio", R(0.222)}, {"render_ssao_ratio_balance", R(0.35)},
              {"render_shadows", B(true)}, {"render_shadows_sun_buffer_size", I(2048)},
              {"render_shadows_spot_buffer_size", I(512)}, {"render_shadows_point_buffer_size", I(256)},
              {"render_shadows_transparent", B(false)}, {"render_shadows_blur_sample", I(20)},
              {"render_shadows_blur", I(1)}, {"render_shadows_bias", R(0.25)}, {"render_subsurface_quality", I(1)},
              {"render_subsurface_samples", I(7)}, {"render_subsurface_strength", I(1)},
              {"render_subsurface_sharpness", I(0)}, {"render_subsurface_absorption", R(0.25)},
              {"render_subsurface_desaturation", I(0)}, {"render_subsurface_colorthreshold", I(0)},
              {"render_subsurface_highlight", R(0.25)}, {"render_subsurface_highlight_strength", R(0.5)},
              {"render_subsurface_highlight_sharpness", I(0)}, {"render_subsurface_highlight_desaturation", R(0.45)},
              {"render_subsurface_highlight_colorthreshold", R(0.35)}, {"render_indirect", B(true)},
              {"render_indirect_precision", R(0.3)}, {"render_indirect_blur_radius", I(1)},
              {"render_indirect_strength", I(1)}, {"render_indirect_raystep", I(3)},
              {"render_indirect_denoiser", B(true)}, {"render_indirect_denoiser_strength", I(100)},
              {"render_reflections", B(true)}, {"render_reflections_precision", R(0.3)},
              {"render_reflections_thickness", I(1)}, {"render_reflections_fade_amount", I(1)},
              {"render_glow", B(true)}, {"render_glow_radius", I(1)}, {"render_glow_intensity", I(1)},
              {"render_glow_falloff", B(false)}, {"render_glow_falloff_radius", I(2)},
              {"render_glow_falloff_intensity", I(1)}, {"render_glow_blend_mode", T("add")}, {"render_aa", B(true)},
              {"render_aa_power", I(1)}, {"render_smaa", B(false)}, {"render_smaa_power", R(0.6)},
              {"render_dof_sample", I(3)}, {"render_dof_ghostingfix", B(false)},
              {"render_dof_ghostingfix_threshold", R(0.3)}, {"render_dof_affect_glow", B(false)},
              {"render_godray_step", I(64)}, {"render_motionblur", B(false)}, {"render_motionblur_power", R(0.35)},
              {"render_motionblur_preview", B(true)}, {"render_motionblur_fast", B(false)},
              {"render_buffer_scale", I(0)}, {"render_texture_filtering", B(true)},
              {"render_transparent_block_texture_filtering", B(false)}, {"render_texture_filtering_level", I(1)},
              {"render_alpha_mode", I(0)}, {"render_tonemapper", I(0)}, {"render_exposure", I(1)},
              {"render_gamma", R(2.2)}, {"render_material_maps", B(false)}, {"render_bend_style", T("blocky")},
              {"render_opaque_leaves", B(false)}, {"render_liquid_animation", B(true)},
              {"render_water_reflections", B(false)}, {"render_block_emissive", I(1)},
              {"render_block_subsurface", I(8)}, {"render_glint_speed", I(1)}, {"render_glint_strength", I(1)}});
    // The look, colour curves, glow emission and depth-of-field pattern
    // belong to the render areas, which keep none of them yet.
    texture_set_mipmap_level(1);
    // Shapes built under another bend style are rebuilt by the timeline area.
    for (obj_timeline* tl : LiveInstances<obj_timeline>())
        CallScriptNamedOn("tl_update_model_shape_bend", tl->id, {}, "CppProject::project_reset_render");
}

void project_reset_background() {
    app& a = AppFor("project_reset_background");
    Apply(a, {{"background_image_show", B(false)}, {"background_image", I(-4)}, {"background_image_type", T("image")},
              {"background_image_stretch", B(true)}, {"background_image_box_mapped", B(false)},
              {"background_image_rotation", I(0)}, {"background_image_probe_strength", I(1)},
              {"background_sky_sun_tex", BuiltIn()}, {"background_sky_sun_angle", I(0)},
              {"background_sky_sun_scale", I(1)}, {"background_sky_moon_tex", BuiltIn()},
              {"background_sky_moon_phase", I(0)}, {"background_sky_moon_angle", I(0)},
              {"background_sky_moon_scale", I(1)}, {"background_sky_time", I(-45)}, {"background_sky_rotation", I(0)},
              {"background_sunlight_strength", I(1)}, {"background_sunlight_specular_strength", I(1)},
              {"background_sunlight_angle", R(0.526)}, {"background_twilight", B(true)},
              {"background_godray", B(false)}, {"background_godray_strength", R(0.2)},
              {"background_godray_density", R(0.9)}, {"background_sky_clouds_show", B(true)},
              {"background_sky_clouds_tex", BuiltIn()}, {"background_sky_clouds_mode", T("normal")},
              {"background_sky_clouds_speed", I(1)}, {"background_sky_clouds_height", I(2294)},
              {"background_sky_clouds_size", I(1536)}, {"background_sky_clouds_thickness", I(64)},
              {"background_sky_clouds_offset", I(0)}});
    // (The cloud mesh is the sky renderer's, which builds none yet.)
    Apply(a, {{"background_ground_show", B(true)}, {"background_ground_tex", BuiltIn()},
              {"background_ground_tex_material", BuiltIn()}, {"background_ground_tex_normal", BuiltIn()},
              {"background_ground_name", T("block/grass_block_top")}, {"background_ground_direction", I(0)}});
    int64_t slot = -1;
    if (auto* set = LiveInstance<obj_minecraft_assets>(VarType(minecraft_assets)))
        if (set->block_texture_list.IsNumeric() && ds_exists(set->block_texture_list, DsList))
            slot = ds_list_find_index(set->block_texture_list.ToInt(), a.background_ground_name);
    a.background_ground_slot = I(slot);
    // (The ground textures are the ground renderer's, which builds none yet.)

    VarType biome = I(-4);
    if (find_biome(T("plains")) > 0) biome = T("plains");
    else if (biome_list > 0 && ds_list_size(biome_list) > 1) {
        const VarType second = ds_list_find_value(biome_list, 1);
        if (auto* b = LiveInstance<obj_biome>(second)) biome = b->name;
    }
    Apply(a, {{"background_biome", biome}});
    Apply(a, {{"background_grass_color", Rgb(145, 189, 89)}, {"background_foliage_color", Rgb(119, 171, 47)},
              {"background_dry_foliage_color", Rgb(163, 117, 70)}, {"background_water_color", Rgb(63, 118, 228)},
              {"background_leaves_oak_color", Rgb(119, 171, 47)}, {"background_leaves_spruce_color", Rgb(98, 168, 87)},
              {"background_leaves_birch_color", Rgb(98, 168, 87)},
              {"background_leaves_jungle_color", Rgb(119, 171, 47)},
              {"background_leaves_acacia_color", Rgb(119, 171, 47)},
              {"background_leaves_dark_oak_color", Rgb(119, 171, 47)},
              {"background_leaves_mangrove_color", Rgb(119, 171, 47)}});
    if (obj_resource* res = BuiltInResource())
        CallScriptNamedOn("res_update_colors", res->id, {}, "CppProject::project_reset_background");
    Apply(a, {{"background_sky_color", Rgb(120, 167, 255)}, {"background_sky_clouds_color", Rgb(255, 255, 255)},
              {"background_sunlight_color", Rgb(255, 247, 228)}, {"background_ambient_color", Rgb(102, 112, 140)},
              {"background_night_sky_color", Rgb(2, 2, 4)}, {"background_night_sky_clouds_color", Rgb(25, 25, 38)},
              {"background_night_sky_stars_color", Rgb(63, 63, 63)}, {"background_night_color", Rgb(14, 14, 24)},
              {"background_fog_show", B(true)}, {"background_fog_height_show", B(false)},
              {"background_fog_realistic", B(true)}, {"background_fog_sun_glow", R(0.5)},
              {"background_fog_mist", B(false)}, {"background_fog_mist_height", I(64)},
              {"background_fog_mist_thickness", I(48)}, {"background_fog_mist_amount", R(0.5)},
              {"background_fog_mist_size", I(256)}, {"background_fog_mist_coverage", R(0.55)},
              {"background_fog_mist_color", Rgb(255, 255, 255)}, {"background_fog_sky", B(true)},
              {"background_fog_color_custom", B(false)}, {"background_fog_color", Rgb(120, 167, 255)},
              {"background_fog_object_color_custom", B(false)}, {"background_fog_object_color", Rgb(120, 167, 255)},
              {"background_fog_distance", I(10000)}, {"background_fog_size", I(2000)},
              {"background_fog_height", I(1250)}, {"background_fog_height_size", I(4000)},
              {"background_fog_height_offset", I(-3850)}, {"background_fog_height_color_custom", B(false)},
              {"background_fog_height_color", Rgb(120, 167, 255)}, {"background_wind", B(true)},
              {"background_wind_speed", R(0.1)}, {"background_wind_strength", R(0.5)},
              {"background_wind_direction", I(45)}, {"background_wind_directional_speed", R(0.2)},
              {"background_wind_directional_strength", R(1.5)}, {"background_texture_animation_speed", I(20)}});
}

void project_reset() {
    app& a = AppFor("project_reset");
    Log("Resetting project");
    CallScriptNamed("phys_job_stop", {}, Caller);
    CallScriptNamed("project_reset_backup", {}, Caller);
    CallScriptNamed("history_clear", {}, Caller);
    temp_edit = res_edit = tl_edit = -4;
    a.tl_edit_amount = I(0);
    SetPreviewUpdate(a.library_preview);
    if (MemberDeclared(a, "resource_preview")) SetPreviewUpdate(MemberGet(a, "resource_preview").ToInt());
    a.project_file = T("");

    a.project_folder = StringType();
    a.project_changed = 0;
    Apply(a, {{"project_name", T("")}, {"project_author", T("")}, {"project_description", T("")},
              {"project_custom_thumbnail", B(false)}, {"project_video_width", I(1280)},
              {"project_video_height", I(720)}, {"project_video_template", I(find_videotemplate(I(1280), I(720)))},
              {"project_video_keep_aspect_ratio", B(true)}, {"project_render_settings", T("performance")},
              {"project_tempo", I(24)}, {"project_composition_guide", I(0)}, {"project_grid_columns", I(3)},
              {"project_grid_rows", I(3)}, {"project_grid_alpha", R(0.8)}, {"project_time_record_keyframes", I(1)},
              {"project_keyframe_channels", B(false)}, {"project_rotation_quaternion", B(true)},
              {"project_rotation_quaternion_offered", B(false)}, {"project_time_elapsed", I(0)},
              {"ik_edit_tl", I(-4)}});

    Log("Destroying instances");
    DestroyAll<obj_template>();
    std::vector<obj_timeline*> timelines = LiveInstances<obj_timeline>();
    if (!timelines.empty()) {
        CallScriptNamed("tl_remove_refs_begin", {}, Caller);
        for (obj_timeline* tl : timelines) CallScriptNamedOn("tl_remove_clean", tl->id, {}, Caller);
        CallScriptNamed("tl_remove_refs_end", {}, Caller);
    }
    DestroyAll<obj_timeline>();
    obj_resource* builtIn = BuiltInResource();
    DestroyAll<obj_resource>(builtIn ? builtIn->id : -4);
    DestroyAll<obj_keyframe>();
    DestroyAll<obj_marker>();
    if (builtIn) builtIn->count = 0;
    project_reset_render();
    project_reset_background();

    Apply(a, {{"timeline_repeat", B(false)}, {"timeline_seamless_repeat", B(false)},
              {"timeline_region_start", I(-4)}, {"timeline_region_end", I(-4)}, {"timeline_marker", I(0)},
              {"timeline_marker_previous", I(0)}, {"timeline_length", I(0)}, {"timeline_zoom", I(16)},
              {"timeline_zoom_goal", I(16)}, {"timeline_intervals_show", B(false)},
              {"timeline_onion_skin", B(false)}, {"timeline_onion_keyframes", B(false)},
              {"timeline_onion_before", I(2)}, {"timeline_onion_after", I(2)}, {"timeline_onion_step", I(2)},
              {"timeline_interval_size", I(24)}, {"timeline_interval_offset", I(0)},
              {"timeline_record_keyframes", B(false)}});
    ArrType hidden;
    for (int i = 0; i < 9; ++i) hidden.Push(B(false));
    a.timeline_hide_color_tag = VarType(hidden);
    // (Playback is started only by the timeline's play actions, not built
    // yet, so there is none to stop.)
    if (auto* popup = LiveInstance<obj_popup>(a.popup_modelexport)) MemberSet(*popup, "frame_rate", I(0));
    Log("Project resetted");
}

ZB_SCRIPT(project_reset);
ZB_SCRIPT(project_reset_render);
ZB_SCRIPT(project_reset_background);

}  // namespace CppProject
