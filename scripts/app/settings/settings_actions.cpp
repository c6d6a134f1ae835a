// The settings actions that store a value and at most redraw or restart a
// timer: set (the new value), step (value, add: old x add + value), percent
// steps, toggles and fixed values.
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/settings/settings_support.h"

#include <algorithm>

namespace CppProject {

namespace {

double Step(double old, const VarType& value, const VarType& add) { return old * add.ToReal() + value.ToReal(); }
// old x add + value / 100 within low..high: a meter's percentage.
double PercentStep(double old, const VarType& value, const VarType& add, double low, double high) {
    return std::clamp(old * add.ToReal() + value.ToReal() / 100, low, high);
}
double Toggled(double old) { return old > 0 ? 0 : 1; }
// The viewport's high-quality preview starts its samples again.
void RestartPreview() { render_samples_done = false; }

}  // namespace

void action_setting_backup(const VarType& value) {
    SettingsApp("action_setting_backup").setting_backup = value.ToBool();
    CallOnApp("project_reset_backup", {}, "action_setting_backup");
}
void action_setting_backup_amount(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_backup_amount");
    a.setting_backup_amount = Step(a.setting_backup_amount, value, add);
}
void action_setting_backup_time(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_backup_time");
    a.setting_backup_time = Step(a.setting_backup_time, value, add);
    CallOnApp("project_reset_backup", {}, "action_setting_backup_time");
}
void action_setting_cam_work_pov(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_cam_work_pov");
    a.setting_cam_work_pov = Step(a.setting_cam_work_pov, value, add);
    RestartPreview();
}
void action_setting_edu_tips(const VarType& value) { SettingsApp("action_setting_edu_tips").setting_edu_tips = value.ToBool(); }
void action_setting_env_time_control(const VarType& value) {
    SettingsApp("action_setting_env_time_control").setting_env_time_control = double(value.ToInt());
}
void action_setting_fast_modifier(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_fast_modifier");
    a.setting_fast_modifier = Step(a.setting_fast_modifier, value, add);
}
void action_setting_focus_to_timeline_cam(const VarType& value) {
    SettingsApp("action_setting_focus_to_timeline_cam").setting_focus_to_timeline_cam = value;
}
void action_setting_gizmos_size(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_gizmos_size");
    a.setting_gizmos_size = Step(a.setting_gizmos_size, value, add);
    RestartPreview();
}
void action_setting_graph_list_right() {
    app& a = SettingsApp("action_setting_graph_list_right");
    a.setting_graph_list_right = Toggled(a.setting_graph_list_right);
}
void action_setting_interface_compact(const VarType& value) {
    SettingsApp("action_setting_interface_compact").setting_interface_compact = value.ToReal();
}
void action_setting_look_sensitivity(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_look_sensitivity");
    a.setting_look_sensitivity = Step(a.setting_look_sensitivity, value, add);
}
void action_setting_model_edit_studio(const VarType& value) {
    app& a = SettingsApp("action_setting_model_edit_studio");
    a.setting_model_edit_studio = value;
    a.render_unchanged_frames = 0;
    RestartPreview();
}
void action_setting_move_speed(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_move_speed");
    a.setting_move_speed = Step(a.setting_move_speed, value, add);
}
void action_setting_onion_alpha(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_onion_alpha");
    a.setting_onion_alpha = std::clamp((a.setting_onion_alpha * 100 * add.ToReal() + value.ToReal()) / 100, 0.05, 1.0);
}
void action_setting_overlay_nav_gizmo(const VarType& value) {
    SettingsApp("action_setting_overlay_nav_gizmo").setting_overlay_nav_gizmo = value;
}
void action_setting_overlay_show_bones(const VarType& value) {
    app& a = SettingsApp("action_setting_overlay_show_bones");
    a.setting_overlay_show_bones = value;
    a.render_unchanged_frames = 0;
}
void action_setting_overlay_show_guides(const VarType& value) {
    SettingsApp("action_setting_overlay_show_guides").setting_overlay_show_guides = value;
}
void action_setting_overlay_show_light(const VarType& value) {
    SettingsApp("action_setting_overlay_show_light").setting_overlay_show_light = value;
}
void action_setting_overlay_show_particle(const VarType& value) {
    SettingsApp("action_setting_overlay_show_particle").setting_overlay_show_particle = value;
}
void action_setting_overlay_show_path(const VarType& value) {
    SettingsApp("action_setting_overlay_show_path").setting_overlay_show_path = value;
}
void action_setting_place_new(const VarType& value) { SettingsApp("action_setting_place_new").setting_place_new = value.ToBool(); }
void action_setting_program_mode(const VarType& value) {
    SettingsApp("action_setting_program_mode").setting_advanced_mode = value.ToBool() ? 1 : 0;
}
void action_setting_project_folder(const VarType& value) {
    SettingsApp("action_setting_project_folder").setting_project_folder = value.ToStr();
}
void action_setting_reduced_motion(const VarType& value) {
    SettingsApp("action_setting_reduced_motion").setting_reduced_motion = value.ToReal();
}
void action_setting_render_fast_preview(const VarType& value) {
    SettingsApp("action_setting_render_fast_preview").setting_render_fast_preview = value.ToBool();
}
void action_setting_rotate_trackball(const VarType& value) {
    SettingsApp("action_setting_rotate_trackball").setting_rotate_trackball = value;
}
void action_setting_scaling(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_scaling");
    a.setting_view_scaling = Step(a.setting_view_scaling, value, add);
}
void action_setting_shortcuts_bar() {
    app& a = SettingsApp("action_setting_shortcuts_bar");
    a.setting_show_shortcuts_bar = !a.setting_show_shortcuts_bar;
}
void action_setting_show_welcome(const VarType& value) {
    SettingsApp("action_setting_show_welcome").setting_show_welcome = value.ToBool();
    settings_save();
}
void action_setting_slow_modifier(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_slow_modifier");
    a.setting_slow_modifier = Step(a.setting_slow_modifier, value, add);
}
void action_setting_snap_absolute(const VarType& value) {
    SettingsApp("action_setting_snap_absolute").setting_snap_absolute = value;
}
void action_setting_snap_size_position(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_snap_size_position");
    a.setting_snap_size_position = Step(a.setting_snap_size_position, value, add);
}
void action_setting_snap_size_rotation(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_snap_size_rotation");
    a.setting_snap_size_rotation = Step(a.setting_snap_size_rotation, value, add);
}
void action_setting_snap_size_scale(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_snap_size_scale");
    a.setting_snap_size_scale = Step(a.setting_snap_size_scale, value, add);
}
void action_setting_sound_done(const VarType& value) { SettingsApp("action_setting_sound_done").setting_sound_done = value; }
void action_setting_sound_done_volume(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_sound_done_volume");
    a.setting_sound_done_volume = PercentStep(a.setting_sound_done_volume, value, add, 0, 1);
}
void action_setting_sound_startup(const VarType& value) {
    SettingsApp("action_setting_sound_startup").setting_sound_startup = value;
}
void action_setting_sound_startup_volume(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_sound_startup_volume");
    a.setting_sound_startup_volume = PercentStep(a.setting_sound_startup_volume, value, add, 0, 1);
}
void action_setting_spawn_cameras(const VarType& value) {
    SettingsApp("action_setting_spawn_cameras").setting_spawn_cameras = value;
}
void action_setting_timeline_autoscroll(const VarType& value) {
    SettingsApp("action_setting_timeline_autoscroll").setting_timeline_autoscroll = value;
}
void action_setting_timeline_compact() {
    app& a = SettingsApp("action_setting_timeline_compact");
    a.setting_timeline_compact = Toggled(a.setting_timeline_compact);
}
void action_setting_timeline_display_frames() {
    SettingsApp("action_setting_timeline_display_frames").timeline_show_frames = 1;
}
void action_setting_timeline_display_time() { SettingsApp("action_setting_timeline_display_time").timeline_show_frames = 0; }
void action_setting_timeline_frame_snap(const VarType& value) {
    SettingsApp("action_setting_timeline_frame_snap").setting_timeline_frame_snap = value.ToBool();
}
void action_setting_timeline_hide_ghosts(const VarType& value) {
    SettingsApp("action_setting_timeline_hide_ghosts").setting_timeline_hide_ghosts = value;
    CallOnApp("tl_update_list", {}, "action_setting_timeline_hide_ghosts");
}
void action_setting_timeline_select_jump(const VarType& value) {
    SettingsApp("action_setting_timeline_select_jump").setting_timeline_select_jump = value;
}
void action_setting_timeline_show_markers() {
    app& a = SettingsApp("action_setting_timeline_show_markers");
    a.setting_timeline_show_markers = !a.setting_timeline_show_markers;
}
void action_setting_view_nav_box(const VarType& value) {
    SettingsApp("action_setting_view_nav_box").setting_view_nav_box = value.ToReal();
}
void action_setting_view_nav_modeling_ws(const VarType& value) {
    SettingsApp("action_setting_view_nav_modeling_ws").setting_view_nav_modeling_workspace = value.ToBool();
}
void action_setting_view_nav_orbit(const VarType& value) {
    SettingsApp("action_setting_view_nav_orbit").setting_view_nav_orbit = value.ToReal();
}
void action_setting_view_nav_pan(const VarType& value) {
    SettingsApp("action_setting_view_nav_pan").setting_view_nav_pan = value.ToReal();
}
void action_setting_view_nav_zoom(const VarType& value) {
    SettingsApp("action_setting_view_nav_zoom").setting_view_nav_zoom = value.ToReal();
}
void action_setting_view_preview_res(const VarType& value) {
    app& a = SettingsApp("action_setting_view_preview_res");
    a.setting_view_preview_res = value.ToReal();
    a.render_unchanged_frames = 0;
}
void action_setting_viewport_grab_menu(const VarType& value) {
    SettingsApp("action_setting_viewport_grab_menu").setting_viewport_grab_menu = value;
}
void action_setting_watermark_custom(const VarType& value) {
    SettingsApp("action_setting_watermark_custom").setting_watermark_custom = value;
}
void action_setting_watermark_halign(const VarType& value) {
    SettingsApp("action_setting_watermark_halign").setting_watermark_halign = value;
}
void action_setting_watermark_valign(const VarType& value) {
    SettingsApp("action_setting_watermark_valign").setting_watermark_valign = value;
}
// The watermark's fractions are not clamped: the renderer takes them as set.
void action_setting_watermark_opacity(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_watermark_opacity");
    a.setting_watermark_opacity = VarType(a.setting_watermark_opacity.ToReal() * add.ToReal() + value.ToReal() / 100);
}
void action_setting_watermark_padding(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_watermark_padding");
    a.setting_watermark_padding = VarType(a.setting_watermark_padding.ToReal() * add.ToReal() + value.ToReal() / 100);
}
void action_setting_watermark_scale(const VarType& value, const VarType& add) {
    app& a = SettingsApp("action_setting_watermark_scale");
    a.setting_watermark_scale = VarType(a.setting_watermark_scale.ToReal() * add.ToReal() + value.ToReal() / 100);
}
void action_setting_z_is_up(const VarType& value) { SettingsApp("action_setting_z_is_up").setting_z_is_up = value.ToReal(); }

ZB_SCRIPT(action_setting_backup);
ZB_SCRIPT(action_setting_backup_amount);
ZB_SCRIPT(action_setting_backup_time);
ZB_SCRIPT(action_setting_cam_work_pov);
ZB_SCRIPT(action_setting_edu_tips);
ZB_SCRIPT(action_setting_env_time_control);
ZB_SCRIPT(action_setting_fast_modifier);
ZB_SCRIPT(action_setting_focus_to_timeline_cam);
ZB_SCRIPT(action_setting_gizmos_size);
ZB_SCRIPT(action_setting_graph_list_right);
ZB_SCRIPT(action_setting_interface_compact);
ZB_SCRIPT(action_setting_look_sensitivity);
ZB_SCRIPT(action_setting_model_edit_studio);
ZB_SCRIPT(action_setting_move_speed);
ZB_SCRIPT(action_setting_onion_alpha);
ZB_SCRIPT(action_setting_overlay_nav_gizmo);
ZB_SCRIPT(action_setting_overlay_show_bones);
ZB_SCRIPT(action_setting_overlay_show_guides);
ZB_SCRIPT(action_setting_overlay_show_light);
ZB_SCRIPT(action_setting_overlay_show_particle);
ZB_SCRIPT(action_setting_overlay_show_path);
ZB_SCRIPT(action_setting_place_new);
ZB_SCRIPT(action_setting_program_mode);
ZB_SCRIPT(action_setting_project_folder);
ZB_SCRIPT(action_setting_reduced_motion);
ZB_SCRIPT(action_setting_render_fast_preview);
ZB_SCRIPT(action_setting_rotate_trackball);
ZB_SCRIPT(action_setting_scaling);
ZB_SCRIPT(action_setting_shortcuts_bar);
ZB_SCRIPT(action_setting_show_welcome);
ZB_SCRIPT(action_setting_slow_modifier);
ZB_SCRIPT(action_setting_snap_absolute);
ZB_SCRIPT(action_setting_snap_size_position);
ZB_SCRIPT(action_setting_snap_size_rotation);
ZB_SCRIPT(action_setting_snap_size_scale);
ZB_SCRIPT(action_setting_sound_done);
ZB_SCRIPT(action_setting_sound_done_volume);
ZB_SCRIPT(action_setting_sound_startup);
ZB_SCRIPT(action_setting_sound_startup_volume);
ZB_SCRIPT(action_setting_spawn_cameras);
ZB_SCRIPT(action_setting_timeline_autoscroll);
ZB_SCRIPT(action_setting_timeline_compact);
ZB_SCRIPT(action_setting_timeline_display_frames);
ZB_SCRIPT(action_setting_timeline_display_time);
ZB_SCRIPT(action_setting_timeline_frame_snap);
ZB_SCRIPT(action_setting_timeline_hide_ghosts);
ZB_SCRIPT(action_setting_timeline_select_jump);
ZB_SCRIPT(action_setting_timeline_show_markers);
ZB_SCRIPT(action_setting_view_nav_box);
ZB_SCRIPT(action_setting_view_nav_modeling_ws);
ZB_SCRIPT(action_setting_view_nav_orbit);
ZB_SCRIPT(action_setting_view_nav_pan);
ZB_SCRIPT(action_setting_view_nav_zoom);
ZB_SCRIPT(action_setting_view_preview_res);
ZB_SCRIPT(action_setting_viewport_grab_menu);
ZB_SCRIPT(action_setting_watermark_custom);
ZB_SCRIPT(action_setting_watermark_halign);
ZB_SCRIPT(action_setting_watermark_valign);
ZB_SCRIPT(action_setting_watermark_opacity);
ZB_SCRIPT(action_setting_watermark_padding);
ZB_SCRIPT(action_setting_watermark_scale);
ZB_SCRIPT(action_setting_z_is_up);

}  // namespace CppProject
