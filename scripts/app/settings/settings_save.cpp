// The settings writer: the whole settings file from the current state, in
// the file's fixed key order, through the JSON writer (atomic save).
//
// Values that belong to interface parts (panels, tabs, the export dialogs,
// the drawing tools, pop-out windows) come from those parts when they exist
// and from the settings members they were made from otherwise.
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/json/json_writer.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/app/window/window_state.h"

namespace CppProject {

// Set by the reader when the file on disk could not be taken (unreadable or
// of a newer format): the next save keeps that file as ".backup0".
bool settings_keep_previous_file = false;

namespace {

void Var(const char* key, const VarType& value) { json_save_var(VarType(key), value); }
void Bool(const char* key, const VarType& value) { json_save_var_bool(VarType(key), value); }
void Bool(const char* key, bool value) { json_save_var_bool(VarType(key), VarType(value)); }
void Number(const char* key, double value) { json_save_var(VarType(key), VarType(value)); }
void JsonText(const char* key, const VarType& value) { json_save_var(VarType(key), VarType(value.ToStr())); }

void ObjectStart(const char* key) {
    VarType name(key);
    json_save_object_start(VarArgs(&name, &name + 1));
}
void RootStart() { json_save_object_start(VarArgs()); }

// An array written element by element; a missing list gives an empty one.
void ListArray(const char* key, int64_t list) {
    VarType name(key);
    json_save_array_start(VarArgs(&name, &name + 1));
    const int64_t n = ds_list_size(list);
    for (int64_t i = 0; i < n; ++i) json_save_array_value(ds_list_find_value(list, i));
    json_save_array_done();
}

template <class T>
T* Instance(const VarType& id) {
    if (!id.IsPlainNumber()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

// The size of the panel of that name, or the setting it starts from.
VarType PanelSize(const app& a, const char* name, const VarType& setting) {
    if (ds_exists(VarType(a.panel_map), 1 /* map */))
        if (auto* panel = Instance<obj_panel>(ds_map_find_value(a.panel_map, VarType(name)))) return panel->size;
    return setting;
}

// The location of a tab's panel, or, before the tab exists, the setting it
// starts from.
VarType TabLocation(const VarType& tab, const VarType& setting) {
    VarType location;
    if (tab.IsPlainNumber() && Instance<obj_tab>(tab) && CallWhenBuilt("tab_location_get", {tab}, &location))
        return location;
    return setting;
}

bool WindowOpen(int64_t number) {
    VarType open;
    return CallWhenBuilt("window_exists", {VarType(number)}, &open) && open.ToReal() != 0;
}

void WindowObject(const char* key, int64_t number) {
    ObjectStart(key);
    window_state_save(number);
    json_save_object_done();
}

void WriteAssets(const app& a) {
    ObjectStart("assets");
    Var("version", a.setting_minecraft_assets_version);
    JsonText("version_default", VarType(AssetsVersionDefault));
    if (a.setting_minecraft_assets_setup) Bool("setup", true);
    if (!(a.setting_minecraft_assets_new.ToStr().ToQString().isEmpty())) {
        ObjectStart("new");
        Var("version", a.setting_minecraft_assets_new);
        Var("format", a.setting_minecraft_assets_format);
        JsonText("changes", a.setting_minecraft_assets_changes);
        JsonText("image", a.setting_minecraft_assets_image);
        json_save_object_done();
    }
    json_save_object_done();
}

void WriteProgram(const app& a) {
    ObjectStart("program");
    if (a.setting_advanced_mode > 0) Number("advanced_mode", a.setting_advanced_mode);
    Var("fps", VarType(target_frame_rate));
    Var("project_folder", VarType(a.setting_project_folder));
    Number("cam_work_pov", a.setting_cam_work_pov);
    Number("gizmos_size", a.setting_gizmos_size);
    Bool("backup", a.setting_backup);
    Number("backup_time", a.setting_backup_time);
    Number("backup_amount", a.setting_backup_amount);
    Bool("spawn_cameras", a.setting_spawn_cameras);
    Bool("unlimited_values", VarType(a.setting_unlimited_values));
    Bool("scenery_remove_edges", a.setting_scenery_remove_edges);
    Bool("viewport_optimization", a.setting_viewport_optimization);
    Bool("unstable_features", a.setting_unstable_features);
    Bool("watermark_custom", a.setting_watermark_custom);
    JsonText("watermark_fn", a.setting_watermark_fn);
    Var("watermark_halign", a.setting_watermark_halign);
    Var("watermark_valign", a.setting_watermark_valign);
    Var("watermark_padding", a.setting_watermark_padding);
    Var("watermark_scale", a.setting_watermark_scale);
    Var("watermark_opacity", a.setting_watermark_opacity);
    Bool("sound_startup", a.setting_sound_startup);
    Number("sound_startup_volume", a.setting_sound_startup_volume);
    JsonText("sound_startup_fn", a.setting_sound_startup_fn);
    Bool("sound_done", a.setting_sound_done);
    Number("sound_done_volume", a.setting_sound_done_volume);
    JsonText("sound_done_fn", a.setting_sound_done_fn);
    Var("update_url", VarType(a.setting_update_url));
    Bool("update_check", a.setting_update_check);
    Bool("update_beta", a.setting_update_beta);
    Bool("update_auto", VarType(a.setting_update_auto));
    Bool("update_backup", a.setting_update_backup);
    JsonText("update_news_seen", a.setting_update_news_seen);
    Bool("show_welcome", a.setting_show_welcome);
    json_save_object_done();
}

void WriteViewport(const app& a) {
    ObjectStart("viewport");
    Bool("overlay_show_light", a.setting_overlay_show_light);
    Bool("overlay_show_bones", a.setting_overlay_show_bones);
    Bool("overlay_show_particle", a.setting_overlay_show_particle);
    Bool("overlay_show_path", a.setting_overlay_show_path);
    Bool("overlay_show_guides", a.setting_overlay_show_guides);
    Bool("overlay_nav_gizmo", a.setting_overlay_nav_gizmo);
    Number("preview_res", a.setting_view_preview_res);
    Bool("focus_to_timeline_cam", a.setting_focus_to_timeline_cam);
    Bool("grab_menu", a.setting_viewport_grab_menu);
    json_save_object_done();
}

// The two views' switches, place and size; before the views are made, the
// settings they will start from.
void WriteViews(const app& a) {
    const obj_view* main = Instance<obj_view>(VarType(a.view_main));
    const obj_view* second = Instance<obj_view>(VarType(a.view_second));
    Bool("view_main_overlays", main ? main->overlays : a.setting_view_main_overlays);
    Bool("view_main_aspect_ratio", main ? VarType(main->aspect_ratio) : a.setting_view_main_aspect_ratio);
    Bool("view_main_grid", main ? VarType(main->grid) : a.setting_view_main_grid);
    Bool("view_main_gizmos", main ? VarType(main->gizmos) : a.setting_view_main_gizmos);
    Bool("view_main_effects", main ? VarType(main->effects) : a.setting_view_main_effects);
    Bool("view_main_particles", main ? main->particles : a.setting_view_main_particles);
    JsonText("view_main_location", main ? VarType(main->location) : a.setting_view_main_location);
    Bool("view_second_show", second ? VarType(second->show) : a.setting_view_second_show);
    Bool("view_second_overlays", second ? second->overlays : a.setting_view_second_overlays);
    Bool("view_second_aspect_ratio", second ? VarType(second->aspect_ratio) : a.setting_view_second_aspect_ratio);
    Bool("view_second_grid", second ? VarType(second->grid) : a.setting_view_second_grid);
    Bool("view_second_gizmos", second ? VarType(second->gizmos) : a.setting_view_second_gizmos);
    Bool("view_second_effects", second ? VarType(second->effects) : a.setting_view_second_effects);
    Bool("view_second_particles", second ? second->particles : a.setting_view_second_particles);
    JsonText("view_second_location", second ? VarType(second->location) : a.setting_view_second_location);
    Var("view_second_width", second ? second->width : a.setting_view_second_width);
    Var("view_second_height", second ? second->height : a.setting_view_second_height);
}

void WriteInterface(const app& a) {
    ObjectStart("interface");
    const obj_theme* theme = ThemeOf(a.setting_theme);
    JsonText("language_filename", a.setting_language_filename);
    Var("theme", VarType(theme ? theme->name : StringType()));
    Number("accent", double(a.setting_accent));
    json_save_var_color(VarType("accent_custom"), a.setting_accent_custom);
    Bool("timeline_autoscroll", a.setting_timeline_autoscroll);
    Bool("timeline_show_markers", a.setting_timeline_show_markers);
    Bool("interface_compact", VarType(a.setting_interface_compact));
    Bool("timeline_compact", VarType(a.setting_timeline_compact));
    Bool("graph_list_right", VarType(a.setting_graph_list_right));
    Bool("reduced_motion", VarType(a.setting_reduced_motion));
    Bool("timeline_select_jump", a.setting_timeline_select_jump);
    Bool("timeline_hide_ghosts", a.setting_timeline_hide_ghosts);
    Bool("timeline_frame_snap", a.setting_timeline_frame_snap);
    Bool("z_is_up", VarType(a.setting_z_is_up));
    Bool("separate_tool_modes", VarType(a.setting_separate_tool_modes));
    Bool("show_shortcuts_bar", a.setting_show_shortcuts_bar);
    Bool("gizmos_face_camera", a.setting_gizmos_face_camera);
    Number("rotate_space", a.setting_rotate_space);
    Bool("model_edit_studio", a.setting_model_edit_studio);
    Bool("model_edit_bones", a.setting_model_edit_bones);
    Bool("fade_gizmos", a.setting_fade_gizmos);
    Bool("rotate_trackball", a.setting_rotate_trackball);
    Bool("render_fast_preview", a.setting_render_fast_preview);
    Bool("camera_lock_mouse", a.setting_camera_lock_mouse);
    Bool("place_new", a.setting_place_new);
    Var("scale", a.setting_interface_scale);
    Bool("scale_auto", VarType(a.setting_interface_scale_auto));
    Bool("edu_tips", a.setting_edu_tips);
    Number("env_time_control", a.setting_env_time_control);
    Var("key_edit_selected", a.setting_key_edit_selected);
    Var("workspace", VarType(a.setting_workspace));
    Number("onion_alpha", a.setting_onion_alpha);
    CallWhenBuilt("drawing_settings_save", {});
    Var("panel_left_bottom_size", PanelSize(a, "left_secondary", a.setting_panel_left_bottom_size));
    Var("panel_right_bottom_size", PanelSize(a, "right_secondary", a.setting_panel_right_bottom_size));
    Var("panel_bottom_size", PanelSize(a, "bottom", a.setting_panel_bottom_size));
    Var("panel_top_size", PanelSize(a, "top", a.setting_panel_top_size));
    Var("panel_left_top_size", PanelSize(a, "left", a.setting_panel_left_top_size));
    Var("panel_right_top_size", PanelSize(a, "right", a.setting_panel_right_top_size));
    Number("view_scaling", a.setting_view_scaling);
    JsonText("properties_location", TabLocation(VarType(a.properties_tab), a.setting_properties_location));
    JsonText("ground_editor_location", TabLocation(VarType(a.ground_editor_tab), a.setting_ground_editor_location));
    JsonText("template_editor_location",
         TabLocation(VarType(a.template_editor_tab), a.setting_template_editor_location));
    JsonText("timeline_location", TabLocation(a.timeline_tab, VarType("bottom")));
    JsonText("timeline_editor_location",
         TabLocation(VarType(a.timeline_editor_tab), a.setting_timeline_editor_location));
    JsonText("frame_editor_location", TabLocation(VarType(a.frame_editor_tab), a.setting_frame_editor_location));
    JsonText("settings_location", TabLocation(VarType(a.settings_tab), a.setting_settings_location));
    CallWhenBuilt("tab_window_state_save", {});
    if (a.setting_timeline_editor_category_order.length > 0)
        Var("timeline_editor_category_order", VarType(a.setting_timeline_editor_category_order));
    if (a.setting_frame_editor_category_order.length > 0)
        Var("frame_editor_category_order", VarType(a.setting_frame_editor_category_order));
    if (WindowOpen(2)) WindowObject("timeline_window", 2);
    Number("view_split", Instance<obj_view>(VarType(a.view_main)) ? a.view_split : a.setting_view_split.ToReal());
    WriteViews(a);
    if (WindowOpen(1)) WindowObject("view_second_window", 1);
    Bool("snap", VarType(a.setting_snap));
    Bool("snap_absolute", a.setting_snap_absolute);
    Number("snap_size_position", a.setting_snap_size_position);
    Number("snap_size_rotation", a.setting_snap_size_rotation);
    Number("snap_size_scale", a.setting_snap_size_scale);
    // The model editor suggestion's choice lives in its popup once start-up made it.
    const obj_popup* pelkwork = Instance<obj_popup>(VarType(a.popup_pelkwork));
    Bool("pelkwork_popup_hidden", pelkwork ? VarType(pelkwork->pelkwork_hidden) : a.setting_pelkwork_popup_hidden);
    json_save_object_done();
}

void WriteControls(const app& a) {
    ObjectStart("controls");
    for (int64_t slot = 0; slot < KeybindSlots; ++slot)
        if (obj_keybind* k = KeybindAt(slot)) json_save_var(k->name, k->keybind);
    Number("move_speed", a.setting_move_speed);
    Number("look_sensitivity", a.setting_look_sensitivity);
    Number("fast_modifier", a.setting_fast_modifier);
    Number("slow_modifier", a.setting_slow_modifier);
    Number("view_nav_preset", a.setting_view_nav_preset);
    Number("view_nav_orbit", a.setting_view_nav_orbit);
    Number("view_nav_pan", a.setting_view_nav_pan);
    Number("view_nav_zoom", a.setting_view_nav_zoom);
    Number("view_nav_box", a.setting_view_nav_box);
    Bool("view_nav_modeling_workspace", a.setting_view_nav_modeling_workspace);
    Bool("view_nav_trackball", a.setting_view_nav_trackball);
    json_save_object_done();
}

// The export dialogs' current values; before the dialogs are made, the
// settings they will start from.
void WriteExport(const app& a) {
    ObjectStart("export");
    const obj_popup* movie = Instance<obj_popup>(VarType(a.popup_exportmovie));
    const obj_popup* image = Instance<obj_popup>(VarType(a.popup_exportimage));
    Var("exportmovie_format", movie ? movie->movie_format : a.setting_exportmovie_format);
    Bool("exportmovie_legacy_format", movie ? movie->movie_legacy_format : a.setting_exportmovie_legacy_format);
    Var("exportmovie_frame_rate", movie ? movie->movie_frame_rate : a.setting_exportmovie_frame_rate);
    Var("exportmovie_framespersecond", movie ? movie->movie_fps : a.setting_exportmovie_framespersecond);
    Var("exportmovie_bit_rate", movie ? movie->bit_rate : a.setting_exportmovie_bit_rate);
    Bool("exportmovie_colortype", movie ? movie->movie_colortype : a.setting_exportmovie_colortype);
    Bool("exportmovie_include_audio", movie ? movie->movie_include_audio : a.setting_exportmovie_include_audio);
    Bool("exportmovie_remove_background",
         movie ? movie->remove_background : a.setting_exportmovie_remove_background);
    Bool("exportmovie_include_hidden", movie ? movie->include_hidden : a.setting_exportmovie_include_hidden);
    Bool("exportmovie_high_quality", movie ? movie->high_quality : a.setting_exportmovie_high_quality);
    Bool("exportmovie_watermark", movie ? movie->watermark : a.setting_exportmovie_watermark);
    Bool("exportimage_remove_background",
         image ? image->remove_background : a.setting_exportimage_remove_background);
    Bool("exportimage_include_hidden", image ? image->include_hidden : a.setting_exportimage_include_hidden);
    Bool("exportimage_high_quality", image ? image->high_quality : a.setting_exportimage_high_quality);
    Bool("exportimage_watermark", image ? image->watermark : a.setting_exportimage_watermark);
    Bool("watermark_chosen", true);
    json_save_object_done();
}

void WriteCollapse(const app& a) {
    ObjectStart("collapse");
    if (ds_exists(VarType(collapse_map), 1 /* map */)) {
        for (VarType key = ds_map_find_first(collapse_map); key.type != VarType::TUndefined;
             key = ds_map_find_next(collapse_map, key))
            json_save_var_bool(key, ds_map_find_value(collapse_map, key));
    }
    json_save_object_done();
}

void WriteWorldImport(const app& a) {
    ObjectStart("world_import");
    Bool("filter_enabled", a.setting_world_import_filter_enabled);
    Var("filter_mode", a.setting_world_import_filter_mode);
    ListArray("filter_list", a.setting_world_import_filter_list);
    Bool("unload_regions", a.setting_world_import_unload_regions);
    Bool("schematic", VarType(a.setting_world_import_schematic));
    Bool("objects", a.setting_world_import_objects);
    Var("objects_group", a.setting_world_import_objects_group);
    Bool("objects_physics", a.setting_world_import_objects_physics);
    Var("objects_limit", VarType(a.setting_world_import_objects_limit));
    json_save_object_done();
}

}  // namespace

QString SettingsPath() { return DataFolder() + QStringLiteral("settings.zbdata"); }

void settings_save() {
    app& a = SettingsApp("settings_save");
    const VarType path(StringType::FromQString(SettingsPath()));
    VarType line[] = {VarType("Saving settings"), path};
    log(VarArgs(line, line + 2));
    CallWhenBuilt("workspace_save_begin", {});
    json_save_start(path);
    RootStart();
    Var("format", VarType(SettingsFormat));
    WriteAssets(a);
    ListArray("closed_toasts", a.closed_toasts);
    WriteProgram(a);
    WriteViewport(a);
    WriteInterface(a);
    WriteControls(a);
    WriteExport(a);
    WriteCollapse(a);
    ObjectStart("main_window");
    window_state_save(0);
    json_save_object_done();
    WriteWorldImport(a);
    json_save_object_done();
    // A file this run could not read (broken, or from a newer version) is
    // kept as ".backup0" by the first save instead of being lost.
    json_save_done(VarType(settings_keep_previous_file));
    settings_keep_previous_file = false;
    CallWhenBuilt("workspace_save_end", {});
}

ZB_SCRIPT(settings_save);

}  // namespace CppProject
