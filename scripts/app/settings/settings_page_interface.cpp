// The interface and controls pages of the settings tab.
#include "generated/scripts/app/settings/settings_tables.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/app/settings/settings_page_kit.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

using namespace SettingsPage;

namespace {

struct SwitchSpec {
    const char* textId;
    VarType value;
    const char* action;
    const char* tip;
};

void Switches(app& a, std::initializer_list<SwitchSpec> rows) {
    for (const SwitchSpec& r : rows) SwitchRow(a, r.textId, r.value, r.action, r.tip, true);
}

// A row of toggle buttons: options (text id, value) without icons, the one
// equal to `current` lit.
void Toggles(app& a, const char* name, std::initializer_list<std::pair<const char*, VarType>> options,
             const VarType& current, const char* action, const char* tip = "") {
    Ui("tab_control_togglebutton", {});
    for (const auto& [textId, value] : options)
        Ui("togglebutton_add", {VarType(textId), VarType(int64_t(-4)), value, VarType(current == value), ScriptRef(action)});
    Ui("draw_togglebutton", {VarType(name), a.layout_x, a.layout_y, VarType(true), VarType(true), VarType(true),
                             VarType(tip)});
    Ui("tab_next", {VarType(true)});
}

void AccentRow(app& a) {
    const double h = a.layout_compact_override > 0 ? 24 : 48;
    const double w = (a.layout_width.ToReal() - 28) / 5;
    double x = a.layout_x.ToReal(), y = a.layout_y.ToReal() + 22;
    Ui("tab_control", {VarType(2 * h + 7 + 22)});
    VarType caption[] = {Text("settingsaccentcolor"), a.layout_x, VarType(y - 7), VarType(int64_t(0)),
                         VarType(int64_t(2)), VarType(color_text_secondary), VarType(alpha_text_secondary),
                         VarType(a.font_medium_large)};
    draw_label(VarArgs(caption, caption + 8));
    for (int64_t index = 0; index <= 9; ++index) {
        const bool clicked =
            Ui("draw_button_accent", {VarType(x), VarType(y), VarType(w), VarType(h), VarType(index)}).ToBool();
        if (clicked && index == 9) {
            Ui("colorpicker_show", {VarType("settingsaccentcolor"), a.setting_accent_custom, a.setting_accent_custom,
                                    ScriptRef("action_setting_accent_custom"), VarType(x), VarType(y), VarType(w),
                                    VarType(h)});
            a.theme_fade_until = current_time() + 10000;
            a.theme_changed = true;
        }
        x += w + 7;
        if (index == 4) {
            x = a.layout_x.ToReal();
            y += h + 7;
        }
    }
    Ui("tab_next", {VarType(true)});
    a.layout_y = VarType(a.layout_y.ToReal() + 5);
}

void ScaleMenu(app& a) {
    const VarType scaleText(interface_scale_text(VarType(interface_scale_get())));
    VarType shown = scaleText;
    if (a.setting_interface_scale_auto > 0) {
        VarType args[] = {VarType("settingsinterfacescaleautomatic"), scaleText};
        shown = text_get(VarArgs(args, args + 2));
    }
    const VarType captionAbove = Ui("tab_control_menu_caption", {VarType("settingsinterfacescale")});
    const auto* tab = static_cast<obj_tab*>(Asset::Find(a.settings_tab, AssetKey(AssetKind::Object, obj_tab::TypeNumber)));
    const auto* scroll =
        tab ? static_cast<obj_scrollbar*>(Asset::Find(tab->scroll, AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)))
            : nullptr;
    a.settings_scale_menu_y = a.layout_y.ToReal() + (scroll ? scroll->value.ToReal() : 0) - a.content_y.ToReal();
    const VarType value = a.setting_interface_scale_auto > 0 ? VarType(int64_t(0)) : a.setting_interface_scale;
    Ui("draw_button_menu", {VarType("settingsinterfacescale"), VarType(int64_t(0)), a.layout_x, a.layout_y,
                            a.layout_width, VarType(int64_t(24)), value, shown, ScriptRef("action_setting_interface_scale"),
                            VarType(false), VarType(int64_t(-4)), VarType(int64_t(-4)), VarType(""), VarType(int64_t(-4)),
                            VarType(int64_t(-4)), VarType(int64_t(-4)), captionAbove});
    Ui("tab_next", {VarType(true)});
}

}  // namespace

void tab_settings_interface() {
    app& a = SettingsApp("tab_settings_interface");
    Heading(a, "settingsappearance", 15);
    Toggles(a, "settingstheme",
            {{"settingsthemelight", VarType(theme_light)}, {"settingsthemedark", VarType(theme_dark)},
             {"settingsthemedarker", VarType(theme_darker)}},
            VarType(a.setting_theme), "action_setting_theme");
    AccentRow(a);

    Ui("tab_control_menu", {});
    Ui("draw_button_menu", {VarType("settingslanguage"), VarType(int64_t(0)), a.layout_x, a.layout_y, a.layout_width,
                            VarType(int64_t(24)), a.setting_language_filename, Text("filelanguage"),
                            VarType(int64_t(-4)), VarType(false), VarType(int64_t(-4)), VarType(int64_t(-4)),
                            Text("filelocale")});
    Ui("tab_next", {VarType(true)});
    Ui("tab_control", {VarType(int64_t(24))});
    if (Ui("draw_button_icon", {VarType("settingslanguagefolder"), a.layout_x, a.layout_y, VarType(int64_t(24)),
                                VarType(int64_t(24)), VarType(false), VarType(int64_t(136)), VarType(int64_t(-4)),
                                VarType(false), VarType("tooltiplanguagefolder")})
            .ToBool())
        Ui("action_filepath_language", {});
    Ui("draw_button_icon", {VarType("settingslanguageadd"), VarType(a.layout_x.ToReal() + 28), a.layout_y,
                            VarType(int64_t(24)), VarType(int64_t(24)), VarType(false), VarType(int64_t(267)),
                            ScriptRef("language_add"), VarType(false), VarType("tooltiplanguageadd")});
    Ui("tab_next", {VarType(true)});
    SwitchRow(a, "settingsinterfaceedutips", VarType(a.setting_edu_tips), "action_setting_edu_tips",
              "settingsinterfaceedutipstip", true);
    ScaleMenu(a);
    Switches(a, {{"settingscompact", VarType(a.setting_interface_compact), "action_setting_interface_compact", ""},
                 {"settingscompacttimeline", VarType(a.setting_timeline_compact), "action_setting_timeline_compact", ""},
                 {"settingsgraphlistright", VarType(a.setting_graph_list_right), "action_setting_graph_list_right",
                  "settingsgraphlistrighttip"},
                 {"settingsreducedmotion", VarType(a.setting_reduced_motion), "action_setting_reduced_motion", ""},
                 {"settingsfocustotimelinecam", a.setting_focus_to_timeline_cam, "action_setting_focus_to_timeline_cam",
                  "settingsfocustotimelinecamtip"}});
    Toggles(a, "settingsenvtimecontrol",
            {{"settingsenvtimecontrolauto", VarType(0.0)}, {"settingsenvtimecontroldials", VarType(1.0)},
             {"settingsenvtimecontrolfields", VarType(2.0)}},
            VarType(a.setting_env_time_control), "action_setting_env_time_control");

    Heading(a, "settingstimeline", 21);
    Switches(a, {{"settingstimelineautoscroll", a.setting_timeline_autoscroll, "action_setting_timeline_autoscroll", ""},
                 {"settingstimelineselectjump", a.setting_timeline_select_jump, "action_setting_timeline_select_jump", ""},
                 {"settingstimelineframesnap", VarType(a.setting_timeline_frame_snap), "action_setting_timeline_frame_snap",
                  "settingstimelineframesnaptip"}});
    Toggles(a, "settingstimelinekeyedit",
            {{"settingstimelinekeyeditselected", VarType(0.0)}, {"settingstimelinekeyeditmarker", VarType(1.0)}},
            a.setting_key_edit_selected, "action_setting_key_edit_selected", "settingstimelinekeyedittip");

    Heading(a, "settingstools", 15);
    Switches(a, {{"settingszisup", VarType(a.setting_z_is_up), "action_setting_z_is_up", ""},
                 {"settingsseparatetoolmodes", VarType(a.setting_separate_tool_modes),
                  "action_setting_separate_tool_modes", "settingsseparatetoolmodestip"}});

    Heading(a, "settingsviewport", 15);
    Switches(a, {{"settingsgizmosfacecamera", a.setting_gizmos_face_camera, "action_setting_gizmos_face_camera", ""},
                 {"settingsfadegizmos", a.setting_fade_gizmos, "action_setting_fade_gizmos", ""},
                 {"settingsrotatetrackball", a.setting_rotate_trackball, "action_setting_rotate_trackball",
                  "settingsrotatetrackballtip"},
                 {"settingsrenderfastpreview", VarType(a.setting_render_fast_preview),
                  "action_setting_render_fast_preview", "settingsrenderfastpreviewtip"},
                 {"settingscameralockmouse", a.setting_camera_lock_mouse, "action_setting_camera_lock_mouse", ""},
                 {"settingsplacenew", VarType(a.setting_place_new), "action_setting_place_new", ""}});
}

void tab_settings_controls() {
    app& a = SettingsApp("tab_settings_controls");
    // The navigation settings belong to the viewport controls; the page
    // shows them once that script is part of the program.
    CallWhenBuilt("view_nav_draw_settings", {});
    a.layout_y = VarType(a.layout_y.ToReal() + 8);

    Ui("tab_control", {VarType(int64_t(20))});
    VarType caption[] = {VarType::AddStr(Text("settingscontrolskeybinds"), StringType::FromQString(QStringLiteral(":"))),
                         a.layout_x, VarType(a.layout_y.ToReal() + 10), VarType(int64_t(0)), VarType(int64_t(1)),
                         VarType(color_text_tertiary), VarType(alpha_text_tertiary), VarType(a.font_medium_large)};
    draw_label(VarArgs(caption, caption + 8));
    Ui("tab_next", {VarType(true)});

    for (const SettingsTables::ControlsGroup& group : SettingsTables::controlsGroups) {
        Ui("tab_control_switch", {});
        Ui("draw_button_collapse", {VarType(group.collapseKey), ds_map_find_value(collapse_map, VarType(group.collapseKey)),
                                    VarType(int64_t(-4)), VarType(true), VarType(group.caption), VarType("")});
        Ui("tab_next", {VarType(true)});
        if (!(ds_map_find_value(collapse_map, VarType(group.collapseKey)) > VarType(0.0))) continue;
        Ui("tab_collapse_start", {});
        for (int i = 0; i < group.count; ++i)
            Ui("draw_keybind", {VarType(int64_t(group.slots[i])), a.layout_x, a.layout_y});
        a.layout_y = VarType(a.layout_y.ToReal() + 8);
        Ui("tab_collapse_end", {VarType(true)});
    }

    const obj_category* c = SettingsCategory(a, 2);
    const std::tuple<const char*, double, double, int64_t obj_category::*, const char*> draggers[] = {
        {"settingsmovespeed", a.setting_move_speed, 1, &obj_category::tbx_move_speed, "action_setting_move_speed"},
        {"settingslooksensitivity", a.setting_look_sensitivity, 1, &obj_category::tbx_look_sensitivity,
         "action_setting_look_sensitivity"},
        {"settingsfastmodifier", a.setting_fast_modifier, 3, &obj_category::tbx_fast_modifier,
         "action_setting_fast_modifier"},
        {"settingsslowmodifier", a.setting_slow_modifier, 0.25, &obj_category::tbx_slow_modifier,
         "action_setting_slow_modifier"}};
    for (const auto& [textId, value, def, box, action] : draggers)
        DraggerRow(a, textId, value, 0.01, 0, 100000000, def, 0, c ? c->*box : -4, action, true);

    Ui("tab_control_button_label", {});
    Ui("draw_button_label", {VarType("settingscontrolsrestoredefaults"),
                             VarType(a.layout_x.ToReal() + a.layout_width.ToReal() * 0.5), a.layout_y,
                             VarType(int64_t(-4)), VarType(int64_t(286)), VarType(int64_t(0)),
                             ScriptRef("action_restore_controls"), VarType(true), VarType(false), VarType("")});
    Ui("tab_next", {VarType(true)});
}

ZB_SCRIPT(tab_settings_interface);
ZB_SCRIPT(tab_settings_controls);

}  // namespace CppProject
