// The settings reader: takes every value it finds in the settings file over
// the defaults, tolerating missing sections and keys and values of the wrong
// kind. It never writes the file and never shows anything.
#include "runtime/natives/files/file_ops.h"
#include "runtime/app/font_fallback.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/ui/language/language_files.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

VarType load_format;
extern bool settings_keep_previous_file;

namespace {

// One object of the document: its scalar values, nested objects and lists.
// Nested objects and lists are told apart from numbers by their entries'
// markers, so a number never passes for a map or a list.
class Section {
  public:
    explicit Section(Map* map) : map_(map) {}
    bool Valid() const { return map_ != nullptr; }
    Map* map() const { return map_; }

    // The value of a plain key; Undefined when missing or nested.
    VarType Scalar(const char* key) const {
        const DsEntry* e = Entry(key);
        return e && e->marker == DsMarker::Plain ? e->value : VarType();
    }
    Section Object(const char* key) const {
        const DsEntry* e = Entry(key);
        return Section(e && e->marker == DsMarker::NestedMap ? DsFindMap(e->value) : nullptr);
    }
    List* ListAt(const char* key) const {
        const DsEntry* e = Entry(key);
        return e && e->marker == DsMarker::NestedList ? DsFindList(e->value) : nullptr;
    }

    // The general rule: the member's value is the default.
    void Real(const char* key, double& member) const { member = value_get_real(Scalar(key), VarType(member)).ToReal(); }
    void Integer(const char* key, int64_t& member) const {
        member = value_get_real(Scalar(key), VarType(member)).ToInt();
    }
    void Boolean(const char* key, bool& member) const { member = IsOn(value_get_real(Scalar(key), VarType(member))); }
    void Variant(const char* key, VarType& member) const { member = value_get_real(Scalar(key), member); }
    void Text(const char* key, VarType& member) const { member = value_get_string(Scalar(key), member); }
    void Text(const char* key, StringType& member) const {
        member = value_get_string(Scalar(key), VarType(member)).ToStr();
    }
    void Colour(const char* key, VarType& member) const { member = value_get_color(Scalar(key), member); }
    void Array(const char* key, ArrType& member) const {
        if (List* list = ListAt(key)) member = ListArray(*list);
    }

    static bool IsOn(const VarType& v) { return v.type == VarType::TBoolean ? v.ToBool() : v.ToReal() > 0; }
    static ArrType ListArray(const List& list) {
        ArrType out;
        for (const DsEntry& e : list.entries) out.Push(e.value);
        return out;
    }

  private:
    const DsEntry* Entry(const char* key) const {
        if (!map_) return nullptr;
        const VarType k(key);
        if (!map_->Exists(k)) return nullptr;
        return &map_->GetEntryRef(k);
    }
    Map* map_;
};

double Median(double value, double low, double high) { return std::max(low, std::min(value, high)); }
double RoundHalfAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

bool IsNumber(const VarType& v) { return v.type == VarType::TReal || v.type == VarType::TInteger || v.type == VarType::TBoolean; }

// A window rectangle: a list of at least four numbers; null otherwise.
List* RectList(const Section& window) {
    List* rect = window.ListAt("rect");
    if (!rect || rect->entries.size() < 4) return nullptr;
    for (int i = 0; i < 4; ++i)
        if (!IsNumber(rect->entries[i].value)) return nullptr;
    return rect;
}

void RestoreWindow(const Section& window, int64_t number) {
    if (window.Valid() && RectList(window)) window_state_restore(number, VarType(window.map()->id));
}

void ReadAssets(app& a, const Section& s) {
    if (!s.Valid()) return;
    VarType versionDefault("26.2"), version("");
    s.Text("version_default", versionDefault);
    s.Text("version", version);
    a.setting_minecraft_assets_version = settings_assets_version(version, versionDefault);
    a.setting_minecraft_assets_setup = Section::IsOn(value_get_real(s.Scalar("setup"), VarType(false)));
    const Section announced = s.Object("new");
    if (!announced.Valid()) return;
    VarType newVersion(""), format(int64_t(-4)), changes(""), image("");
    announced.Text("version", newVersion);
    announced.Variant("format", format);
    announced.Text("changes", changes);
    announced.Text("image", image);
    a.setting_minecraft_assets_new = newVersion;
    a.setting_minecraft_assets_format = format;
    a.setting_minecraft_assets_changes = changes;
    a.setting_minecraft_assets_image = image;
}

void ReadProgram(app& a, const Section& s) {
    if (!s.Valid()) return;
    s.Real("advanced_mode", a.setting_advanced_mode);
    s.Text("project_folder", a.setting_project_folder);
    if (lib_directory_exists(a.setting_project_folder) != 1)
        a.setting_project_folder = StringType::FromQString(working_directory.ToQString() + QStringLiteral("Projects/"));
    s.Real("cam_work_pov", a.setting_cam_work_pov);
    s.Real("gizmos_size", a.setting_gizmos_size);
    s.Boolean("backup", a.setting_backup);
    s.Real("backup_time", a.setting_backup_time);
    s.Real("backup_amount", a.setting_backup_amount);
    s.Variant("spawn_cameras", a.setting_spawn_cameras);
    s.Real("unlimited_values", a.setting_unlimited_values);
    // Written on every save, so read back too rather than reset every run.
    s.Variant("scenery_remove_edges", a.setting_scenery_remove_edges);
    s.Variant("viewport_optimization", a.setting_viewport_optimization);
    s.Variant("unstable_features", a.setting_unstable_features);
    s.Variant("watermark_custom", a.setting_watermark_custom);
    s.Text("watermark_fn", a.setting_watermark_fn);
    s.Text("watermark_halign", a.setting_watermark_halign);
    s.Text("watermark_valign", a.setting_watermark_valign);
    s.Variant("watermark_padding", a.setting_watermark_padding);
    s.Variant("watermark_scale", a.setting_watermark_scale);
    s.Variant("watermark_opacity", a.setting_watermark_opacity);
    if (!a.setting_watermark_fn.ToStr().ToQString().isEmpty()) setting_watermark_load();
    s.Variant("sound_startup", a.setting_sound_startup);
    s.Real("sound_startup_volume", a.setting_sound_startup_volume);
    s.Text("sound_startup_fn", a.setting_sound_startup_fn);
    s.Variant("sound_done", a.setting_sound_done);
    s.Real("sound_done_volume", a.setting_sound_done_volume);
    s.Text("sound_done_fn", a.setting_sound_done_fn);
    s.Text("update_url", a.setting_update_url);
    s.Variant("update_check", a.setting_update_check);
    s.Boolean("update_beta", a.setting_update_beta);
    s.Real("update_auto", a.setting_update_auto);
    s.Boolean("update_backup", a.setting_update_backup);
    s.Text("update_news_seen", a.setting_update_news_seen);
    s.Boolean("show_welcome", a.setting_show_welcome);
}

void ReadLanguage(app& a, const Section& s) {
    const QString english = working_directory.ToQString() + QStringLiteral("Data/Languages/english.zblanguage");
    s.Text("language_filename", a.setting_language_filename);
    if (lib_file_exists(a.setting_language_filename.ToStr()) != 1)
        a.setting_language_filename = VarType(StringType::FromQString(english));
    if (a.setting_language_filename.ToStr().ToQString() != english)
        language_load(a.setting_language_filename.ToStr(), languageMaps.current, false);
    VarType cjk("");
    CallWhenBuilt("language_cjk_code", {}, &cjk);
    FontFallbackScripts::font_fallback_language(cjk.ToStr());
}

void ReadTheme(app& a, const Section& s) {
    VarType name("light");
    s.Text("theme", name);
    for (int64_t id : {theme_light, theme_dark, theme_darker})
        if (const obj_theme* t = ThemeOf(id); t && VarType(t->name) == name) a.setting_theme = id;
}

void ReadInterface(app& a, const Section& s) {
    if (!s.Valid()) return;
    ReadLanguage(a, s);
    ReadTheme(a, s);
    // Only the accents there are: 0 to 8 of the theme's list, 9 the custom
    // one; any other stored value keeps the default.
    const VarType accent = value_get_real(s.Scalar("accent"), VarType());
    if (IsNumber(accent) && accent.ToInt() >= 0 && accent.ToInt() <= 9) a.setting_accent = accent.ToInt();
    s.Colour("accent_custom", a.setting_accent_custom);
    s.Variant("timeline_autoscroll", a.setting_timeline_autoscroll);
    s.Boolean("timeline_show_markers", a.setting_timeline_show_markers);
    s.Real("interface_compact", a.setting_interface_compact);
    s.Real("timeline_compact", a.setting_timeline_compact);
    s.Real("graph_list_right", a.setting_graph_list_right);
    s.Real("reduced_motion", a.setting_reduced_motion);
    s.Variant("timeline_select_jump", a.setting_timeline_select_jump);
    s.Variant("timeline_hide_ghosts", a.setting_timeline_hide_ghosts);
    s.Boolean("timeline_frame_snap", a.setting_timeline_frame_snap);
    s.Real("z_is_up", a.setting_z_is_up);
    s.Real("separate_tool_modes", a.setting_separate_tool_modes);
    if (a.setting_separate_tool_modes > 0) {
        CallOnApp("action_tools_disable_all", {}, "settings_load");
        a.setting_tool_select = 1;
    }
    s.Boolean("show_shortcuts_bar", a.setting_show_shortcuts_bar);
    s.Variant("gizmos_face_camera", a.setting_gizmos_face_camera);
    s.Real("rotate_space", a.setting_rotate_space);
    a.setting_rotate_space = Median(a.setting_rotate_space, 0, 2);
    s.Variant("model_edit_studio", a.setting_model_edit_studio);
    s.Boolean("model_edit_bones", a.setting_model_edit_bones);
    s.Variant("fade_gizmos", a.setting_fade_gizmos);
    s.Variant("rotate_trackball", a.setting_rotate_trackball);
    s.Boolean("render_fast_preview", a.setting_render_fast_preview);
    s.Variant("camera_lock_mouse", a.setting_camera_lock_mouse);
    window_mouse_set_permission(Section::IsOn(a.setting_camera_lock_mouse));
    s.Boolean("place_new", a.setting_place_new);
    s.Real("scale_auto", a.setting_interface_scale_auto);
    if (a.setting_interface_scale_auto > 0)
        a.setting_interface_scale = VarType(InterfaceScaleDefault());
    else
        s.Variant("scale", a.setting_interface_scale);
    interface_scale_set(a.setting_interface_scale.ToReal());
    s.Boolean("edu_tips", a.setting_edu_tips);
    a.setting_env_time_control =
        Median(RoundHalfAway(value_get_real(s.Scalar("env_time_control"), VarType(0.0)).ToReal()), 0, 2);
    a.setting_key_edit_selected =
        VarType(Median(RoundHalfAway(value_get_real(s.Scalar("key_edit_selected"), VarType(0.0)).ToReal()), 0, 1));
    s.Text("workspace", a.setting_workspace);
    s.Real("onion_alpha", a.setting_onion_alpha);
    CallWhenBuilt("drawing_settings_load", {VarType(s.map()->id)});
    s.Variant("panel_left_bottom_size", a.setting_panel_left_bottom_size);
    s.Variant("panel_right_bottom_size", a.setting_panel_right_bottom_size);
    s.Variant("panel_bottom_size", a.setting_panel_bottom_size);
    s.Variant("panel_top_size", a.setting_panel_top_size);
    s.Variant("panel_left_top_size", a.setting_panel_left_top_size);
    s.Variant("panel_right_top_size", a.setting_panel_right_top_size);
    s.Real("view_scaling", a.setting_view_scaling);
    const std::pair<const char*, VarType*> locations[] = {
        {"properties_location", &a.setting_properties_location},
        {"ground_editor_location", &a.setting_ground_editor_location},
        {"template_editor_location", &a.setting_template_editor_location},
        {"timeline_editor_location", &a.setting_timeline_editor_location},
        {"frame_editor_location", &a.setting_frame_editor_location},
        {"settings_location", &a.setting_settings_location}};
    for (const auto& [key, member] : locations) *member = settings_load_location(s.Scalar(key), *member);
    if (!(a.phys_test_active > 0)) CallWhenBuilt("tab_window_state_load", {VarType(s.map()->id)});
    s.Array("timeline_editor_category_order", a.setting_timeline_editor_category_order);
    s.Array("frame_editor_category_order", a.setting_frame_editor_category_order);
    RestoreWindow(s.Object("timeline_window"), 2);
    s.Variant("view_split", a.setting_view_split);
    s.Variant("view_main_overlays", a.setting_view_main_overlays);
    s.Variant("view_main_aspect_ratio", a.setting_view_main_aspect_ratio);
    s.Variant("view_main_grid", a.setting_view_main_grid);
    s.Variant("view_main_gizmos", a.setting_view_main_gizmos);
    s.Variant("view_main_fog", a.setting_view_main_fog);
    s.Variant("view_main_effects", a.setting_view_main_effects);
    s.Variant("view_main_particles", a.setting_view_main_particles);
    s.Text("view_main_location", a.setting_view_main_location);
    s.Variant("view_second_show", a.setting_view_second_show);
    s.Variant("view_second_overlays", a.setting_view_second_overlays);
    s.Variant("view_second_aspect_ratio", a.setting_view_second_aspect_ratio);
    s.Variant("view_second_grid", a.setting_view_second_grid);
    s.Variant("view_second_gizmos", a.setting_view_second_gizmos);
    s.Variant("view_second_fog", a.setting_view_second_fog);
    s.Variant("view_second_effects", a.setting_view_second_effects);
    s.Variant("view_second_particles", a.setting_view_second_particles);
    s.Text("view_second_location", a.setting_view_second_location);
    s.Variant("view_second_width", a.setting_view_second_width);
    s.Variant("view_second_height", a.setting_view_second_height);
    RestoreWindow(s.Object("view_second_window"), 1);
    s.Real("snap", a.setting_snap);
    s.Variant("snap_absolute", a.setting_snap_absolute);
    s.Real("snap_size_position", a.setting_snap_size_position);
    s.Real("snap_size_rotation", a.setting_snap_size_rotation);
    s.Real("snap_size_scale", a.setting_snap_size_scale);
    s.Variant("pelkwork_popup_hidden", a.setting_pelkwork_popup_hidden);
}

// A keybind combination from the file: a list of four numbers (the key and
// the three modifiers); anything else keeps the keybind as it is.
void ReadKeybind(obj_keybind& k, const Section& s) {
    List* list = s.ListAt(k.name.ToStr().ToQString().toUtf8().constData());
    if (!list || list->entries.size() != 4) return;
    for (const DsEntry& e : list->entries)
        if (!IsNumber(e.value)) return;
    k.keybind = VarType(Section::ListArray(*list));
}

void ReadControls(app& a, const Section& s) {
    if (!s.Valid()) return;
    for (int64_t slot = 0; slot < KeybindSlots; ++slot)
        if (obj_keybind* k = KeybindAt(slot)) ReadKeybind(*k, s);
    s.Real("move_speed", a.setting_move_speed);
    s.Real("look_sensitivity", a.setting_look_sensitivity);
    s.Real("fast_modifier", a.setting_fast_modifier);
    s.Real("slow_modifier", a.setting_slow_modifier);
    s.Real("view_nav_preset", a.setting_view_nav_preset);
    s.Real("view_nav_orbit", a.setting_view_nav_orbit);
    s.Real("view_nav_pan", a.setting_view_nav_pan);
    s.Real("view_nav_zoom", a.setting_view_nav_zoom);
    s.Real("view_nav_box", a.setting_view_nav_box);
    s.Boolean("view_nav_modeling_workspace", a.setting_view_nav_modeling_workspace);
    s.Variant("view_nav_trackball", a.setting_view_nav_trackball);
    keybinds_update_match();
}

void ReadExport(app& a, const Section& s) {
    if (!s.Valid()) return;
    s.Text("exportmovie_format", a.setting_exportmovie_format);
    s.Variant("exportmovie_legacy_format", a.setting_exportmovie_legacy_format);
    s.Variant("exportmovie_frame_rate", a.setting_exportmovie_frame_rate);
    s.Variant("exportmovie_framespersecond", a.setting_exportmovie_framespersecond);
    s.Variant("exportmovie_bit_rate", a.setting_exportmovie_bit_rate);
    s.Variant("exportmovie_colortype", a.setting_exportmovie_colortype);
    s.Variant("exportmovie_include_audio", a.setting_exportmovie_include_audio);
    s.Variant("exportmovie_remove_background", a.setting_exportmovie_remove_background);
    s.Variant("exportmovie_include_hidden", a.setting_exportmovie_include_hidden);
    s.Variant("exportmovie_high_quality", a.setting_exportmovie_high_quality);
    s.Variant("exportimage_remove_background", a.setting_exportimage_remove_background);
    s.Variant("exportimage_include_hidden", a.setting_exportimage_include_hidden);
    s.Variant("exportimage_high_quality", a.setting_exportimage_high_quality);
    if (!Section::IsOn(value_get_real(s.Scalar("watermark_chosen"), VarType(false)))) return;
    s.Variant("exportmovie_watermark", a.setting_exportmovie_watermark);
    s.Variant("exportimage_watermark", a.setting_exportimage_watermark);
}

void ReadCollapse(const app& a, const Section& s) {
    if (!s.Valid() || !ds_exists(VarType(collapse_map), 1)) return;
    for (VarType key = ds_map_find_first(collapse_map); key.type != VarType::TUndefined;
         key = ds_map_find_next(collapse_map, key)) {
        const QByteArray name = key.ToStr().ToQString().toUtf8();
        DsFindMap(VarType(collapse_map))
            ->Set(key, DsEntry(value_get_real(s.Scalar(name.constData()), ds_map_find_value(collapse_map, key))));
    }
}

void ReadMainWindow(app& a, const Section& s) {
    if (!s.Valid()) return;
    List* rect = RectList(s);
    if (!rect) return;
    ArrType r;
    for (int i = 0; i < 4; ++i) r.Push(rect->entries[i].value);
    a.setting_main_window_rect = VarType(std::move(r));
    // The writer stores whether the window was maximized; a window that was
    // not opens as it was (a file without the key opens maximized).
    a.setting_main_window_maximized =
        VarType(Section::IsOn(value_get_real(s.Scalar("maximized"), VarType(true))));
}

void ReadWorldImport(app& a, const Section& s) {
    if (!s.Valid()) return;
    s.Boolean("filter_enabled", a.setting_world_import_filter_enabled);
    s.Variant("filter_mode", a.setting_world_import_filter_mode);
    List* filter = DsFindList(VarType(a.setting_world_import_filter_list));
    if (List* list = s.ListAt("filter_list"); list && filter)
        for (const DsEntry& e : list->entries) filter->Append(e.value);
    s.Variant("unload_regions", a.setting_world_import_unload_regions);
    s.Real("schematic", a.setting_world_import_schematic);
    s.Variant("objects", a.setting_world_import_objects);
    s.Variant("objects_group", a.setting_world_import_objects_group);
    if (a.setting_world_import_objects_group.IsNumeric())
        a.setting_world_import_objects_group = VarType(Median(a.setting_world_import_objects_group.ToReal(), 0, 2));
    s.Real("objects_limit", a.setting_world_import_objects_limit);
    a.setting_world_import_objects_limit = std::max(1.0, a.setting_world_import_objects_limit);
}

}  // namespace

VarType settings_load_location(const VarType& value, const VarType& fallback) {
    return value.type == VarType::TString && !value.ToStr().ToQString().isEmpty() ? value : fallback;
}

void settings_load_viewport(int64_t map) {
    app& a = SettingsApp("settings_load_viewport");
    const Section s(DsFindMap(VarType(map)));
    if (!s.Valid()) return;
    s.Variant("overlay_show_light", a.setting_overlay_show_light);
    s.Variant("overlay_show_bones", a.setting_overlay_show_bones);
    s.Variant("overlay_show_particle", a.setting_overlay_show_particle);
    s.Variant("overlay_show_path", a.setting_overlay_show_path);
    s.Variant("overlay_show_guides", a.setting_overlay_show_guides);
    s.Variant("overlay_nav_gizmo", a.setting_overlay_nav_gizmo);
    s.Real("preview_res", a.setting_view_preview_res);
    a.setting_view_preview_res = Median(a.setting_view_preview_res, 0.25, 1);
    s.Variant("focus_to_timeline_cam", a.setting_focus_to_timeline_cam);
    s.Variant("grab_menu", a.setting_viewport_grab_menu);
}

void settings_load() {
    app& a = SettingsApp("settings_load");
    const StringType path = StringType::FromQString(SettingsPath());
    if (lib_file_exists(path) != 1) return;
    VarType line[] = {VarType("Loading settings"), VarType(path)};
    log(VarArgs(line, line + 2));

    // A file that cannot be taken (unreadable, no format, or a newer format)
    // is kept aside by the next save instead of being overwritten.
    settings_keep_previous_file = true;
    const int64_t root = json_load(path, VarType());
    const Section doc(root >= 0 ? DsFindMap(VarType(root)) : nullptr);
    if (!doc.Valid()) return;
    const VarType format = doc.Scalar("format");
    if (format.type != VarType::TReal && format.type != VarType::TInteger) {
        ds_map_destroy(root);
        return;
    }
    load_format = format;
    if (format.ToReal() > SettingsFormat) {
        ds_map_destroy(root);
        return;
    }
    settings_keep_previous_file = false;
    VarType formatLine[] = {VarType("load_format"), format};
    log(VarArgs(formatLine, formatLine + 2));

    ReadAssets(a, doc.Object("assets"));
    if (List* closed = doc.ListAt("closed_toasts")) ds_list_copy(a.closed_toasts, closed->id);
    ReadProgram(a, doc.Object("program"));
    ReadInterface(a, doc.Object("interface"));
    if (const Section viewport = doc.Object("viewport"); viewport.Valid()) settings_load_viewport(viewport.map()->id);
    ReadControls(a, doc.Object("controls"));
    ReadExport(a, doc.Object("export"));
    ReadCollapse(a, doc.Object("collapse"));
    ReadMainWindow(a, doc.Object("main_window"));
    ReadWorldImport(a, doc.Object("world_import"));
    ds_map_destroy(root);
}

ZB_SCRIPT(settings_load);
ZB_SCRIPT(settings_load_location);
ZB_SCRIPT(settings_load_viewport);

}  // namespace CppProject
