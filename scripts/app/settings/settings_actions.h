// Settings actions: each applies a new value to one setting member of the
// program state at once, records no undo entry and returns nothing. A set
// action takes the new value; a step action takes (value, add) and stores
// old x add + value (a percent step: value / 100); a toggle flips the
// setting. The actions of the sounds, the watermark image and the mod packs
// ask for a file or a confirmation first; the folder actions open a folder.
// The settings pages draw the settings tab's categories every frame.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"
#include "scripts/app/settings/settings.h"

namespace CppProject {

void action_filepath_language();
void action_filepath_mctemp();
void action_filepath_program();
void action_filepath_project();
void action_setting_accent_custom(const VarType& colour);
void action_setting_backup(const VarType& value);
void action_setting_backup_amount(const VarType& value, const VarType& add);
void action_setting_backup_time(const VarType& value, const VarType& add);
void action_setting_cam_work_pov(const VarType& value, const VarType& add);
void action_setting_camera_lock_mouse(const VarType& value);
void action_setting_edu_tips(const VarType& value);
void action_setting_env_time_control(const VarType& value);
void action_setting_fade_gizmos(const VarType& value);
void action_setting_fast_modifier(const VarType& value, const VarType& add);
void action_setting_focus_to_timeline_cam(const VarType& value);
void action_setting_gizmos_face_camera(const VarType& value);
void action_setting_gizmos_size(const VarType& value, const VarType& add);
void action_setting_graph_list_right();
void action_setting_home_screen();
void action_setting_interface_compact(const VarType& value);
void action_setting_interface_scale(const VarType& value);
void action_setting_interface_scale_auto(const VarType& value);
void action_setting_language_load(const VarType& file);
void action_setting_look_sensitivity(const VarType& value, const VarType& add);
void action_setting_minecraft_assets_setup();
void action_setting_minecraft_assets_version(const VarType& version);
void action_setting_mod_blocks_add();
void action_setting_mod_blocks_remove(const VarType& pack);
void action_setting_model_edit_bones(const VarType& value);
void action_setting_model_edit_studio(const VarType& value);
void action_setting_move_speed(const VarType& value, const VarType& add);
void action_setting_onion_alpha(const VarType& value, const VarType& add);
void action_setting_overlay_nav_gizmo(const VarType& value);
void action_setting_overlay_show_bones(const VarType& value);
void action_setting_overlay_show_guides(const VarType& value);
void action_setting_overlay_show_light(const VarType& value);
void action_setting_overlay_show_particle(const VarType& value);
void action_setting_overlay_show_path(const VarType& value);
void action_setting_place_new(const VarType& value);
void action_setting_program_mode(const VarType& value);
void action_setting_project_folder(const VarType& value);
void action_setting_reduced_motion(const VarType& value);
void action_setting_render_fast_preview(const VarType& value);
void action_setting_rotate_space(const VarType& value);
void action_setting_rotate_trackball(const VarType& value);
void action_setting_scaling(const VarType& value, const VarType& add);
void action_setting_scenery_remove_edges(const VarType& value);
void action_setting_secondary_view();
void action_setting_separate_tool_modes(const VarType& value);
void action_setting_shortcuts_bar();
void action_setting_show_welcome(const VarType& value);
void action_setting_slow_modifier(const VarType& value, const VarType& add);
void action_setting_snap_absolute(const VarType& value);
void action_setting_snap_size_position(const VarType& value, const VarType& add);
void action_setting_snap_size_rotation(const VarType& value, const VarType& add);
void action_setting_snap_size_scale(const VarType& value, const VarType& add);
void action_setting_sound_done(const VarType& value);
void action_setting_sound_done_volume(const VarType& value, const VarType& add);
void action_setting_sound_import(const VarType& type);
void action_setting_sound_reset(const VarType& type);
void action_setting_sound_startup(const VarType& value);
void action_setting_sound_startup_volume(const VarType& value, const VarType& add);
void action_setting_spawn_cameras(const VarType& value);
void action_setting_theme(const VarType& value);
void action_setting_timeline_autoscroll(const VarType& value);
void action_setting_timeline_compact();
void action_setting_timeline_display_frames();
void action_setting_timeline_display_time();
void action_setting_timeline_frame_snap(const VarType& value);
void action_setting_timeline_hide_ghosts(const VarType& value);
void action_setting_timeline_select_jump(const VarType& value);
void action_setting_timeline_show_markers();
void action_setting_unlimited_values(const VarType& value);
void action_setting_unstable_features(const VarType& value);
void action_setting_view_nav_box(const VarType& value);
void action_setting_view_nav_modeling_ws(const VarType& value);
void action_setting_view_nav_orbit(const VarType& value);
void action_setting_view_nav_pan(const VarType& value);
void action_setting_view_nav_preset(const VarType& value);
void action_setting_view_nav_trackball(const VarType& value);
void action_setting_view_nav_zoom(const VarType& value);
void action_setting_view_preview_res(const VarType& value);
void action_setting_viewport_grab_menu(const VarType& value);
void action_setting_viewport_optimization(const VarType& value);
void action_setting_watermark_custom(const VarType& value);
void action_setting_watermark_halign(const VarType& value);
void action_setting_watermark_import();
void action_setting_watermark_opacity(const VarType& value, const VarType& add);
void action_setting_watermark_padding(const VarType& value, const VarType& add);
void action_setting_watermark_reset();
void action_setting_watermark_scale(const VarType& value, const VarType& add);
void action_setting_watermark_valign(const VarType& value);
void action_setting_z_is_up(const VarType& value);

// The settings tab's pages ("type" of the sound section: "startup", or any
// other value for the render-done sound).
void tab_settings_program_sound(const VarType& type);
void tab_settings_program_mod_blocks();
void tab_settings_program();
void tab_settings_filepath();
void tab_settings_interface();
void tab_settings_controls();

}  // namespace CppProject
