// Settings start-up: every user setting's built-in default, then the settings
// file over them, then the interface scale, the language list and the theme.
#include "runtime/natives/files/file_ops.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/math/math.h"

namespace CppProject {

namespace {

VarType TextValue(const char* text) { return VarType(text); }

// The defaults, in the order the steps of start-up give them.
void SetDefaults(app& a) {
    const QString folder = working_directory.ToQString();
    a.setting_advanced_mode = 0;
    a.setting_unstable_features = VarType(false);

    a.setting_minecraft_assets_version = TextValue(AssetsVersionDefault);
    a.setting_minecraft_assets_new = TextValue("");
    a.setting_minecraft_assets_format = VarType(int64_t(0));
    a.setting_minecraft_assets_changes = TextValue("");
    a.setting_minecraft_assets_image = TextValue("");
    a.setting_minecraft_assets_setup = false;

    a.setting_project_folder = StringType::FromQString(folder + QStringLiteral("Projects/"));
    lib_directory_create(a.setting_project_folder);

    a.closed_toasts = ds_list_create();
    a.backup_notice = 0;
    a.backup_next = 0;

    a.setting_cam_work_pov = 45;
    a.setting_gizmos_size = 1;
    a.setting_backup = true;
    a.setting_backup_time = 3;
    a.setting_backup_amount = 5;
    a.setting_spawn_cameras = VarType(true);
    a.setting_unlimited_values = 0;
    a.setting_viewport_optimization = VarType(true);
    a.setting_watermark_custom = VarType(false);
    a.setting_watermark_fn = TextValue("");
    a.setting_watermark_halign = TextValue("right");
    a.setting_watermark_valign = TextValue("bottom");
    a.setting_watermark_padding = VarType(int64_t(0));
    a.setting_watermark_scale = VarType(0.33);
    a.setting_watermark_opacity = VarType(int64_t(1));
    a.watermark_sprite = -4;
    a.setting_sound_startup = VarType(true);
    a.setting_sound_startup_volume = 1;
    a.setting_sound_startup_fn = TextValue("");
    a.setting_sound_done = VarType(true);
    a.setting_sound_done_volume = 1;
    a.setting_sound_done_fn = TextValue("");
    a.setting_update_url = StringType();
    a.setting_update_check = VarType(true);
    a.setting_update_beta = false;
    a.setting_update_auto = 0;
    a.setting_update_backup = true;
    a.setting_update_news_seen = TextValue("");
    a.setting_show_welcome = true;

    a.setting_theme = theme_darker;
    a.setting_accent = 6;
    a.setting_accent_custom = VarType(make_color_rgb(3, 169, 244));  // "03A9F4"
    a.setting_language_filename =
        VarType(StringType::FromQString(folder + QStringLiteral("Data/Languages/english.zblanguage")));

    a.setting_timeline_autoscroll = VarType(true);
    a.setting_timeline_show_markers = true;
    a.setting_timeline_compact = 0;
    a.setting_graph_list_right = 0;
    a.setting_timeline_select_jump = VarType(true);
    a.setting_timeline_hide_ghosts = VarType(false);
    a.setting_timeline_frame_snap = false;
    a.setting_z_is_up = 0;
    a.setting_separate_tool_modes = 0;
    a.setting_show_shortcuts_bar = true;
    a.setting_gizmos_face_camera = VarType(true);
    a.setting_rotate_space = 1;
    a.setting_model_edit_studio = VarType(true);
    a.setting_model_edit_bones = true;
    a.setting_fade_gizmos = VarType(true);
    a.setting_rotate_trackball = VarType(false);
    a.setting_render_fast_preview = true;
    a.setting_camera_lock_mouse = VarType(true);
    a.setting_place_new = true;
    a.setting_interface_scale_auto = 1;
    a.setting_edu_tips = true;
    a.setting_env_time_control = 0;
    a.setting_key_edit_selected = VarType(int64_t(0));
    a.setting_workspace = StringType::FromQString(QStringLiteral("animation"));
    a.setting_onion_alpha = 0.4;
    a.onion_color_after = VarType(make_color_rgb(70, 200, 90));
    a.onion_color_before = VarType(make_color_rgb(230, 70, 70));
    a.setting_interface_scale = VarType(InterfaceScaleDefault());
    a.setting_interface_compact = 0;
    a.setting_panel_left_bottom_size = VarType(int64_t(300));
    a.setting_panel_right_bottom_size = VarType(int64_t(300));
    a.setting_panel_bottom_size = VarType(int64_t(300));
    a.setting_panel_top_size = VarType(int64_t(205));
    a.setting_panel_left_top_size = VarType(int64_t(300));
    a.setting_panel_right_top_size = VarType(int64_t(300));
    a.setting_properties_location = TextValue("right");
    a.setting_ground_editor_location = TextValue("right_secondary");
    a.setting_template_editor_location = TextValue("right_secondary");
    a.setting_timeline_editor_location = TextValue("right");
    a.setting_frame_editor_location = TextValue("right_secondary");
    a.setting_settings_location = TextValue("right_secondary");
    a.setting_timeline_editor_category_order = ArrType();
    a.setting_frame_editor_category_order = ArrType();
    a.setting_view_split = VarType(0.5);
    a.setting_view_scaling = 1;

    a.setting_view_main_scaling = false;
    a.setting_view_main_overlays = VarType(true);
    a.setting_view_main_aspect_ratio = VarType(false);
    a.setting_view_main_grid = VarType(false);
    a.setting_view_main_gizmos = VarType(true);
    a.setting_view_main_fog = VarType(true);
    a.setting_view_main_effects = VarType(true);
    a.setting_view_main_particles = VarType(true);
    a.setting_view_main_location = TextValue("full");
    a.setting_view_second_scaling = false;
    a.setting_view_second_show = VarType(false);
    a.setting_view_second_overlays = VarType(true);
    a.setting_view_second_aspect_ratio = VarType(true);
    a.setting_view_second_grid = VarType(false);
    a.setting_view_second_gizmos = VarType(false);
    a.setting_view_second_fog = VarType(true);
    a.setting_view_second_effects = VarType(true);
    a.setting_view_second_particles = VarType(true);
    a.setting_view_second_location = TextValue("right_bottom");
    a.setting_view_second_width = VarType(int64_t(440));
    a.setting_view_second_height = VarType(int64_t(280));

    a.setting_pelkwork_popup_hidden = VarType(false);
    a.setting_move_speed = 1;
    a.setting_move_speed_factor = 1;
    a.setting_look_sensitivity = 1;
    a.setting_fast_modifier = 3;
    a.setting_slow_modifier = 0.25;
    CallOnApp("view_nav_settings_reset", {}, "settings_startup");

    a.setting_scenery_remove_edges = VarType(true);
    a.setting_exportmovie_format = TextValue("mp4");
    a.setting_exportmovie_legacy_format = VarType(false);
    a.setting_exportmovie_frame_rate = VarType(int64_t(30));
    a.setting_exportmovie_framespersecond = VarType(int64_t(30));
    a.setting_exportmovie_bit_rate = VarType(int64_t(2500000));
    a.setting_exportmovie_include_audio = VarType(true);
    a.setting_exportmovie_remove_background = VarType(false);
    a.setting_exportmovie_include_hidden = VarType(false);
    a.setting_exportmovie_high_quality = VarType(true);
    a.setting_exportmovie_colortype = VarType(int64_t(0));
    a.setting_exportmovie_watermark = VarType(false);
    a.setting_exportimage_remove_background = VarType(false);
    a.setting_exportimage_include_hidden = VarType(false);
    a.setting_exportimage_high_quality = VarType(true);
    a.setting_exportimage_watermark = VarType(false);
    a.export_hide_preview = false;
    a.render_pass = VarType(int64_t(0));

    a.setting_world_import_filter_enabled = false;
    a.setting_world_import_filter_mode = VarType(int64_t(0));
    a.setting_world_import_filter_list = ds_list_create();
    a.setting_world_import_unload_regions = VarType(true);
    a.setting_world_import_schematic = 1;
    a.setting_world_import_objects = VarType(false);
    a.setting_world_import_objects_group = VarType(int64_t(0));
    a.setting_world_import_objects_physics = VarType(false);
    a.setting_world_import_objects_limit = 500;

    a.setting_snap = 0;
    a.setting_snap_absolute = VarType(true);
    a.setting_snap_size_position = 1;
    a.setting_snap_size_rotation = 15;
    a.setting_snap_size_scale = 0.25;
    a.setting_overlay_show_light = VarType(true);
    a.setting_overlay_show_bones = VarType(true);
    a.setting_overlay_show_particle = VarType(true);
    a.setting_overlay_show_path = VarType(true);
    a.setting_overlay_show_guides = VarType(true);
    a.setting_overlay_nav_gizmo = VarType(true);
    a.setting_view_preview_res = 1;
    a.setting_focus_to_timeline_cam = VarType(true);
    a.setting_viewport_grab_menu = VarType(true);

    a.setting_tool_select = 0;
    a.setting_tool_move = VarType(true);
    a.setting_tool_rotate = true;
    a.setting_tool_scale = false;
    a.setting_tool_bend = true;
    a.setting_tool_transform = false;
    a.setting_main_window_rect = VarType(int64_t(-4));
    a.setting_main_window_maximized = VarType(true);
    a.setting_reduced_motion = 0;
}

}  // namespace

VarType settings_assets_version(const VarType& version, const VarType& versionDefault) {
    const VarType current(AssetsVersionDefault);
    if (version.type == VarType::TString && version.ToStr().ToQString().isEmpty()) return current;
    if (version == versionDefault && !(versionDefault == current)) return current;
    return version;
}

void settings_startup() {
    app& a = SettingsApp("settings_startup");
    SetDefaults(a);
    settings_load();
    interface_scale_set(a.setting_interface_scale.ToReal());
    // The language list belongs to the languages' own start-up; without it
    // the English texts already loaded stay the only language.
    CallWhenBuilt("languages_load", {});
    CallWhenBuilt("languages_add_builtin", {});
    interface_update_instant();
}

ZB_SCRIPT(settings_startup);
ZB_SCRIPT(settings_assets_version);

}  // namespace CppProject
