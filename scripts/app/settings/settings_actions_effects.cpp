// The settings actions that do more than store a value: the interface scale,
// theme and accent; the language; returning home; settings that ask first or
// need a restart or a reload; the viewports; the navigation presets; the
// exclusive editor modes; the user's sound and watermark files, mod block
// packs and the folder buttons.
#include "runtime/app/encoder.h"
#include "runtime/app/font_fallback.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/files/user_files.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/settings/settings_actions.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/ui/language/language_files.h"
#include "scripts/ui/toast/toast.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

void KeepAwakeAndUpdate(app& a) {
    a.theme_fade_until = current_time() + 10000;
    a.theme_changed = true;
}

bool Ask(const char* textId) { return CallOnApp("question", {SettingsText(textId)}, "settings action") > VarType(0.0); }

VarType TextWith(const char* id, const VarType& value) {
    VarType args[] = {VarType(id), value};
    return text_get(VarArgs(args, args + 2));
}

template <class T>
std::vector<int64_t> Instances() {
    return InstanceList::Ids(InstanceList::Find(T::TypeNumber, false));
}

double RoundHalfAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

// The file a stored user-file value stands for, when it is that setting's
// own copy in the data folder: stem + one of the user-file extensions. A
// stored value naming any other data file (the settings file, a language)
// gives "", so a reset never deletes it.
QString OwnUserFile(const VarType& stored, const QString& stem) {
    const QString path = user_file_find(stored.ToStr()).ToQString();
    if (path.isEmpty() || user_file_save_name(StringType::FromQString(path)).ToQString() == path) return QString();
    const QString name = filename_name(StringType::FromQString(path)).ToQString().toLower();
    for (const char* ext : {".png", ".jpg", ".jpeg", ".mp3", ".wav", ".ogg", ".flac", ".wma", ".m4a"})
        if (name == stem + QLatin1String(ext)) return path;
    return QString();
}

}  // namespace

// ---- Interface scale, theme and accent -------------------------------------
void action_setting_interface_scale(const VarType& value) {
    app& a = SettingsApp("action_setting_interface_scale");
    if (value.ToReal() <= 0) {
        a.setting_interface_scale_auto = 1;
        a.setting_interface_scale = VarType(InterfaceScaleDefault());
    } else {
        a.setting_interface_scale_auto = 0;
        a.setting_interface_scale = value;
    }
    interface_scale_set(a.setting_interface_scale.ToReal());
    settings_save();
}

void action_setting_interface_scale_auto(const VarType& value) {
    app& a = SettingsApp("action_setting_interface_scale_auto");
    action_setting_interface_scale(value.ToReal() > 0 ? VarType(0.0) : VarType(a.setting_interface_scale.ToReal()));
}

void action_setting_theme(const VarType& value) {
    app& a = SettingsApp("action_setting_theme");
    a.setting_theme = value.ToInt();
    KeepAwakeAndUpdate(a);
}

void action_setting_accent_custom(const VarType& colour) {
    app& a = SettingsApp("action_setting_accent_custom");
    a.setting_accent = 9;
    a.setting_accent_custom = colour;
    KeepAwakeAndUpdate(a);
}

// ---- Language ---------------------------------------------------------------
void action_setting_language_load(const VarType& file) {
    app& a = SettingsApp("action_setting_language_load");
    if (lib_file_exists(file.ToStr().ToQString()) != 1) return;
    a.setting_language_filename = file;
    language_load(file.ToStr(), languageMaps.current, false);
    VarType cjk("");
    CallWhenBuilt("language_cjk_code", {}, &cjk);
    FontFallbackScripts::font_fallback_language(cjk.ToStr());
    for (int64_t id : Instances<obj_template>())
        CallScriptNamedOn("temp_update_display_name", id, {}, "action_setting_language_load");
    for (int64_t id : Instances<obj_timeline>())
        CallScriptNamedOn("tl_update_type_name", id, {}, "action_setting_language_load");
    for (int64_t id : Instances<obj_popup>()) {
        auto* popup = static_cast<obj_popup*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_popup::TypeNumber)));
        if (!popup) continue;
        VarType captionId(VarType::AddStr(popup->name, StringType::FromQString(QStringLiteral("caption"))));
        popup->caption = text_get(VarArgs(&captionId, &captionId + 1));
    }
    settings_save();
}

// ---- Home screen --------------------------------------------------------------
void action_setting_home_screen() {
    app& a = SettingsApp("action_setting_home_screen");
    if (a.project_changed > 0) {
        const int64_t answer = show_message_ext(
            StringType::FromQString(QStringLiteral("Tav Razezud")),
            TextWith("questionconfirmhome", a.project_name).ToStr(), SettingsText("questionsave").ToStr(),
            SettingsText("questiondontsave").ToStr(), SettingsText("questioncancel").ToStr());
        if (answer == 0)
            CallOnApp("project_save", {}, "action_setting_home_screen");
        else if (answer != 1)
            return;
    }
    VarType line(StringType::FromQString(QStringLiteral("Returning to home screen")));
    log(VarArgs(&line, &line + 1));
    a.current_screen = StringType::FromQString(QStringLiteral("startup"));
    a.interface_busy = VarType("");
    a.settings_menu_ani = VarType(int64_t(0));
    a.settings_menu_ani_type = StringType();
    CallOnApp("context_menu_close", {}, "action_setting_home_screen");
    CallOnApp("popup_close", {}, "action_setting_home_screen");
    CallOnApp("recent_search_clear", {}, "action_setting_home_screen");
    CallOnApp("recent_load", {VarType(false)}, "action_setting_home_screen");
    CallOnApp("recent_scan", {}, "action_setting_home_screen");
}

// ---- Confirmation, restart, reload ------------------------------------------
void action_setting_unlimited_values(const VarType& value) {
    app& a = SettingsApp("action_setting_unlimited_values");
    if (value > VarType(0.0) && !Ask("questionunlimitedvalues")) return;
    a.setting_unlimited_values = value.ToReal();
}

void action_setting_unstable_features(const VarType& value) {
    app& a = SettingsApp("action_setting_unstable_features");
    if (value > VarType(0.0) && !Ask("questionunstablefeatures")) return;
    a.setting_unstable_features = value;
}

void action_setting_minecraft_assets_version(const VarType& version) {
    app& a = SettingsApp("action_setting_minecraft_assets_version");
    if (version == a.setting_minecraft_assets_version) return;
    a.setting_minecraft_assets_version = version;
    const VarType found = CallOnApp("minecraft_assets_find", {version}, "action_setting_minecraft_assets_version");
    const bool none = found.type != VarType::TArray || found.Arr()->length == 0;
    a.setting_minecraft_assets_setup = none || !(ArrayElement(found, 0) == version);
    toast_new(VarType(int64_t(3)), SettingsText("alertrestartprogram"));
}

void action_setting_minecraft_assets_setup() {
    SettingsApp("action_setting_minecraft_assets_setup").setting_minecraft_assets_setup = true;
    toast_new(VarType(int64_t(3)), SettingsText("alertrestartprogram"));
}

void action_setting_scenery_remove_edges(const VarType& value) {
    SettingsApp("action_setting_scenery_remove_edges").setting_scenery_remove_edges = value;
    toast_new(VarType(int64_t(2)), SettingsText("alertreloadobjects"));
}

// ---- Viewports -------------------------------------------------------------------
void action_setting_viewport_optimization(const VarType& value) {
    app& a = SettingsApp("action_setting_viewport_optimization");
    a.setting_viewport_optimization = value;
    a.render_unchanged_frames = 0;
    for (int64_t id : Instances<obj_timeline>()) {
        auto* tl = static_cast<obj_timeline*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
        if (!tl || tl->model_shape_vbuffer_map == VarType(int64_t(-4))) continue;
        const int64_t map = tl->model_shape_vbuffer_map.ToInt();
        for (VarType key = ds_map_find_first(map); key.type != VarType::TUndefined; key = ds_map_find_next(map, key))
            CallOnApp("vbuffer_destroy", {ds_map_find_value(map, key)}, "action_setting_viewport_optimization");
        ds_map_destroy(map);
        if (tl->model_shape_alpha_map != -4) ds_map_destroy(tl->model_shape_alpha_map);
        tl->model_shape_vbuffer_map = VarType(int64_t(-4));
        tl->model_shape_alpha_map = -4;
        CallScriptNamedOn("tl_update_model_shape", id, {}, "action_setting_viewport_optimization");
    }
}

void action_setting_secondary_view() {
    app& a = SettingsApp("action_setting_secondary_view");
    auto* view = static_cast<obj_view*>(Asset::Find(a.view_second, AssetKey(AssetKind::Object, obj_view::TypeNumber)));
    if (!view) FatalError(QStringLiteral("action_setting_secondary_view: the secondary view does not exist"));
    view->show = view->show > 0 ? 0 : 1;
    if (view->show > 0)
        view->location = view->location_last;
    else
        window_close(1);
}

void action_setting_camera_lock_mouse(const VarType& value) {
    SettingsApp("action_setting_camera_lock_mouse").setting_camera_lock_mouse = value;
    window_mouse_set_permission(value.ToBool());
    if (value > VarType(0.0)) display_mouse_set(display_mouse_get_x() + 1, display_mouse_get_y());
}

// ---- Navigation presets -------------------------------------------------------
void action_setting_view_nav_preset(const VarType& value) {
    app& a = SettingsApp("action_setting_view_nav_preset");
    const double chosen = std::clamp(RoundHalfAway(value.ToReal()), 0.0, 3.0);
    const double old = std::clamp(RoundHalfAway(a.setting_view_nav_preset), 0.0, 3.0);
    if (chosen == 3 && old != 3) {
        const std::pair<const char*, double*> custom[] = {{"orbit", &a.setting_view_nav_orbit},
                                                           {"pan", &a.setting_view_nav_pan},
                                                           {"zoom", &a.setting_view_nav_zoom},
                                                           {"box", &a.setting_view_nav_box}};
        for (const auto& [name, member] : custom) {
            const VarType bindings =
                CallOnApp("view_nav_preset_bindings", {VarType(old), VarType(name)}, "action_setting_view_nav_preset");
            const bool empty = bindings.type != VarType::TArray || bindings.Arr()->length == 0;
            *member = empty ? 0 : ArrayElement(bindings, 0).ToReal();
        }
    }
    a.setting_view_nav_preset = chosen;
}

void action_setting_view_nav_trackball(const VarType& value) {
    app& a = SettingsApp("action_setting_view_nav_trackball");
    a.setting_view_nav_trackball = VarType(value.ToBool());
    if (!value.ToBool()) a.cam_work_roll = VarType(int64_t(0));
}

// ---- Exclusive editor modes ---------------------------------------------------------
void action_setting_model_edit_bones(const VarType& value) {
    app& a = SettingsApp("action_setting_model_edit_bones");
    const bool on = value.ToBool();
    a.setting_model_edit_bones = on;
    if (a.interface_busy.type == VarType::TString && a.interface_busy.ToStr().ToQString() == QLatin1String("modeleditorbone"))
        a.interface_busy = VarType("");
    a.model_edit_bone_hover = -1;
    a.render_unchanged_frames = 0;
    if (on) a.model_edit_verts_on = false;
}

void action_setting_separate_tool_modes(const VarType& value) {
    app& a = SettingsApp("action_setting_separate_tool_modes");
    a.setting_separate_tool_modes = value.ToReal();
    CallOnApp("action_tools_disable_all", {}, "action_setting_separate_tool_modes");
    a.setting_tool_select = a.setting_separate_tool_modes;
}

// ---- Sounds and the watermark image ----------------------------------------------
namespace {
VarType& SoundFile(app& a, const VarType& type) {
    return type.ToStr().ToQString() == QLatin1String("startup") ? a.setting_sound_startup_fn : a.setting_sound_done_fn;
}
QString SoundStem(const VarType& type) {
    return type.ToStr().ToQString() == QLatin1String("startup") ? QStringLiteral("sound_startup")
                                                                 : QStringLiteral("sound_done");
}
}  // namespace

void action_setting_sound_import(const VarType& type) {
    app& a = SettingsApp("action_setting_sound_import");
    const VarType chosen = CallOnApp("file_dialog_open_sound", {}, "action_setting_sound_import");
    if (chosen.ToStr().ToQString().isEmpty()) return;
    // The copy is named after the sound it serves; any other type name is
    // the render-done sound, as everywhere else.
    SoundFile(a, type) = VarType(user_file_import(chosen.ToStr(), StringType::FromQString(SoundStem(type))));
    settings_save();
    setting_sound_play(type);
}

void action_setting_sound_reset(const VarType& type) {
    app& a = SettingsApp("action_setting_sound_reset");
    const QString own = OwnUserFile(SoundFile(a, type), SoundStem(type));
    if (!own.isEmpty()) lib_file_delete(own);
    SoundFile(a, type) = VarType("");
    settings_save();
}

void action_setting_watermark_import() {
    app& a = SettingsApp("action_setting_watermark_import");
    const VarType chosen = CallOnApp("file_dialog_open_image", {}, "action_setting_watermark_import");
    if (chosen.ToStr().ToQString().isEmpty()) return;
    a.setting_watermark_fn =
        VarType(user_file_import(chosen.ToStr(), StringType::FromQString(QStringLiteral("watermark"))));
    setting_watermark_load();
    settings_save();
}

void action_setting_watermark_reset() {
    app& a = SettingsApp("action_setting_watermark_reset");
    const QString own = OwnUserFile(a.setting_watermark_fn, QStringLiteral("watermark"));
    if (!own.isEmpty()) lib_file_delete(own);
    a.setting_watermark_fn = VarType("");
    if (a.watermark_sprite != -4) sprite_delete(a.watermark_sprite);
    a.watermark_sprite = -4;
    settings_save();
}

// ---- Mod block packs -------------------------------------------------------------------
void action_setting_mod_blocks_add() {
    const VarType filter = VarType::AddStr(SettingsText("filedialogopenmod"),
                                           StringType::FromQString(QStringLiteral(" (*.jar; *.zip)|*.jar;*.zip;")));
    const VarType path = CallOnApp("file_dialog_open", {filter, VarType(""), VarType(""), SettingsText("filedialogopenmodcaption")},
                                   "action_setting_mod_blocks_add");
    if (path.ToStr().ToQString().isEmpty()) return;
    CallOnApp("mod_blocks_add_file", {path}, "action_setting_mod_blocks_add");
}

void action_setting_mod_blocks_remove(const VarType& pack) {
    const VarType found = CallOnApp("mod_blocks_pack_find", {pack}, "action_setting_mod_blocks_remove");
    if (found == VarType(int64_t(-4))) return;
    const VarType name = ArrayElement(found, 1);
    if (!(CallOnApp("question", {TextWith("settingsmodblocksremovequestion", name)}, "action_setting_mod_blocks_remove") >
          VarType(0.0)))
        return;
    CallOnApp("mod_blocks_remove", {pack}, "action_setting_mod_blocks_remove");
    toast_new(VarType(int64_t(0)), TextWith("settingsmodblocksremoved", name));
}

// ---- Folder buttons ------------------------------------------------------------------------
void action_filepath_project() {
    CallOnApp("open_url", {VarType(SettingsApp("action_filepath_project").project_folder)}, "action_filepath_project");
}
void action_filepath_program() { CallOnApp("open_url", {VarType(working_directory)}, "action_filepath_program"); }
void action_filepath_language() {
    CallOnApp("open_url", {VarType(StringType::FromQString(working_directory.ToQString() + QStringLiteral("Data/Languages/")))},
              "action_filepath_language");
}
void action_filepath_mctemp() {
    CallOnApp("open_url",
              {VarType(StringType::FromQString(file_directory_shared().ToQString() + QStringLiteral("Minecraft_unzip/")))},
              "action_filepath_mctemp");
}

ZB_SCRIPT(action_setting_interface_scale);
ZB_SCRIPT(action_setting_interface_scale_auto);
ZB_SCRIPT(action_setting_theme);
ZB_SCRIPT(action_setting_accent_custom);
ZB_SCRIPT(action_setting_language_load);
ZB_SCRIPT(action_setting_home_screen);
ZB_SCRIPT(action_setting_unlimited_values);
ZB_SCRIPT(action_setting_unstable_features);
ZB_SCRIPT(action_setting_minecraft_assets_version);
ZB_SCRIPT(action_setting_minecraft_assets_setup);
ZB_SCRIPT(action_setting_scenery_remove_edges);
ZB_SCRIPT(action_setting_viewport_optimization);
ZB_SCRIPT(action_setting_secondary_view);
ZB_SCRIPT(action_setting_camera_lock_mouse);
ZB_SCRIPT(action_setting_view_nav_preset);
ZB_SCRIPT(action_setting_view_nav_trackball);
ZB_SCRIPT(action_setting_model_edit_bones);
ZB_SCRIPT(action_setting_separate_tool_modes);
ZB_SCRIPT(action_setting_sound_import);
ZB_SCRIPT(action_setting_sound_reset);
ZB_SCRIPT(action_setting_watermark_import);
ZB_SCRIPT(action_setting_watermark_reset);
ZB_SCRIPT(action_setting_mod_blocks_add);
ZB_SCRIPT(action_setting_mod_blocks_remove);
ZB_SCRIPT(action_filepath_project);
ZB_SCRIPT(action_filepath_program);
ZB_SCRIPT(action_filepath_language);
ZB_SCRIPT(action_filepath_mctemp);

}  // namespace CppProject
