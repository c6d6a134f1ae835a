// The program page of the settings tab, with its watermark, sound and mod
// block sections, and the file path page.
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_page_kit.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

using namespace SettingsPage;

namespace {

bool IsStartup(const VarType& type) { return type.ToStr().ToQString() == QLatin1String("startup"); }
int64_t Textbox(const obj_category* c, int64_t obj_category::*member) { return c ? c->*member : -4; }
bool Clicked(const VarType& result) { return result.ToBool(); }

void IconButton(const VarType& name, double x, double y, int64_t icon, const char* tip, bool disabled,
                VarType* clicked) {
    *clicked = Ui("draw_button_icon", {name, VarType(x), VarType(y), VarType(int64_t(24)), VarType(int64_t(24)),
                                       VarType(false), VarType(icon), VarType(int64_t(-4)), VarType(disabled),
                                       VarType(tip)});
}

void WatermarkSection(app& a, const obj_category* c) {
    const QString fn = a.setting_watermark_fn.ToStr().ToQString();
    const VarType shown =
        fn.isEmpty() ? Text("settingswatermarknone")
                     : VarType(StringType::FromQString(
                           QStringLiteral("../") + Ui("directory_name", {a.setting_watermark_fn}).ToStr().ToQString() +
                           filename_name(a.setting_watermark_fn.ToStr()).ToQString()));
    Ui("tab_control", {VarType(int64_t(40))});
    Ui("draw_label_value", {a.layout_x, a.layout_y, VarType(a.layout_width.ToReal() - 56), VarType(int64_t(40)),
                            Text("settingswatermarkimagelocation"), shown, VarType(true)});
    const double x = a.layout_x.ToReal(), w = a.layout_width.ToReal(), y = a.layout_y.ToReal() + 8;
    VarType clicked;
    IconButton(VarType("settingswatermarkimport"), x + w - 52, y, 14, "tooltipimportwatermarkimage", false, &clicked);
    if (Clicked(clicked)) Ui("action_setting_watermark_import", {});
    IconButton(VarType("settingswatermarkreset"), x + w - 24, y, 286, "tooltipresetwatermarkimage", fn.isEmpty(),
               &clicked);
    if (Clicked(clicked)) Ui("action_setting_watermark_reset", {});
    Ui("tab_next", {});

    Heading(a, "settingswatermarkalignment", 15);
    const VarType savedX = a.layout_x, savedWidth = a.layout_width;
    a.layout_width = VarType(std::floor(savedWidth.ToReal() / 2 - 4));
    Ui("tab_control_togglebutton", {});
    struct Option {
        const char* textId;
        int64_t icon;
        const char* value;
    };
    const auto group = [&](const char* name, const Option (&options)[3], const VarType& current, const char* action) {
        for (const Option& o : options)
            Ui("togglebutton_add", {VarType(o.textId), VarType(o.icon), VarType(o.value),
                                    VarType(current == VarType(o.value)), ScriptRef(action)});
        Ui("draw_togglebutton", {VarType(name), a.layout_x, a.layout_y, VarType(false), VarType(true)});
    };
    group("settingswatermarkhalign",
          {{"settingswatermarkleft", 1, "left"}, {"settingswatermarkcenter", 3, "center"}, {"settingswatermarkright", 4, "right"}},
          a.setting_watermark_halign, "action_setting_watermark_halign");
    a.layout_x = VarType(a.layout_x.ToReal() + a.layout_width.ToReal() + 8);
    group("settingswatermarkvalign",
          {{"settingswatermarktop", 5, "top"}, {"settingswatermarkcenter", 2, "center"}, {"settingswatermarkbottom", 0, "bottom"}},
          a.setting_watermark_valign, "action_setting_watermark_valign");
    Ui("tab_next", {});
    a.layout_x = savedX;
    a.layout_width = savedWidth;

    PercentMeterRow(a, "settingswatermarkpadding", a.setting_watermark_padding, 0,
                    Textbox(c, &obj_category::tbx_watermark_padding), "action_setting_watermark_padding");
    PercentMeterRow(a, "settingswatermarkscale", a.setting_watermark_scale, 33,
                    Textbox(c, &obj_category::tbx_watermark_scale), "action_setting_watermark_scale");
    PercentMeterRow(a, "settingswatermarkopacity", a.setting_watermark_opacity, 100,
                    Textbox(c, &obj_category::tbx_watermark_opacity), "action_setting_watermark_opacity");
}

}  // namespace

void tab_settings_program_sound(const VarType& type) {
    app& a = SettingsApp("tab_settings_program_sound");
    const bool startup = IsStartup(type);
    const VarType& file = startup ? a.setting_sound_startup_fn : a.setting_sound_done_fn;
    const double volume = startup ? a.setting_sound_startup_volume : a.setting_sound_done_volume;
    const QString fn = file.ToStr().ToQString();
    const VarType shown = fn.isEmpty() ? Text("settingssounddefault") : VarType(filename_name(file.ToStr()));
    Ui("tab_control", {VarType(int64_t(40))});
    Ui("draw_label_value", {a.layout_x, a.layout_y, VarType(a.layout_width.ToReal() - 84), VarType(int64_t(40)),
                            Text("settingssoundfile"), shown, VarType(true)});
    const double x = a.layout_x.ToReal(), w = a.layout_width.ToReal(), y = a.layout_y.ToReal() + 8;
    const auto name = [&](const char* action) {
        return VarType(VarType::AddStr(VarType::AddStr(VarType("settingssound"), type.ToStr()),
                                       StringType::FromQString(QLatin1String(action))));
    };
    VarType clicked;
    IconButton(name("play"), x + w - 80, y, 265, "tooltipplaysound", false, &clicked);
    if (Clicked(clicked)) Ui("setting_sound_play", {type});
    IconButton(name("import"), x + w - 52, y, 14, "tooltipimportsound", false, &clicked);
    if (Clicked(clicked)) Ui("action_setting_sound_import", {type});
    IconButton(name("reset"), x + w - 24, y, 286, "tooltipresetsound", fn.isEmpty(), &clicked);
    if (Clicked(clicked)) Ui("action_setting_sound_reset", {type});
    Ui("tab_next", {});

    const obj_category* c = SettingsCategory(a, 0);
    Ui("tab_control_meter", {});
    Ui("draw_meter", {VarType(startup ? "settingssoundstartupvolume" : "settingssounddonevolume"), a.layout_x,
                      a.layout_y, a.layout_width, VarType(std::round(volume * 100)), VarType(0.0), VarType(100.0),
                      VarType(100.0), VarType(1.0),
                      VarType(Textbox(c, startup ? &obj_category::tbx_sound_startup_volume
                                                 : &obj_category::tbx_sound_done_volume)),
                      ScriptRef(startup ? "action_setting_sound_startup_volume" : "action_setting_sound_done_volume"),
                      VarType(""), VarType(false)});
    Ui("tab_next", {});
}

void tab_settings_program_mod_blocks() {
    app& a = SettingsApp("tab_settings_program_mod_blocks");
    const VarType packs = VarType(a.mod_blocks_packs);
    Heading(a, "settingsmodblocks", 13);
    const int64_t count = packs.type == VarType::TArray ? packs.Arr()->length : 0;
    for (int64_t i = 0; i < count; ++i) {
        const VarType pack = ArrayElement(packs, i);
        const VarType unsupported = ArrayElement(pack, 4);
        const int64_t unsupportedCount = unsupported.type == VarType::TArray ? unsupported.Arr()->length : 0;
        VarType blocksArgs[] = {VarType("settingsmodblocksblocks"), VarType(ArrayElement(pack, 3).ToStr())};
        QString status = text_get(VarArgs(blocksArgs, blocksArgs + 2)).ToStr().ToQString();
        if (unsupportedCount > 0) {
            VarType args[] = {VarType("settingsmodblocksnotsupported"),
                              VarType(StringType::FromQString(QString::number(unsupportedCount)))};
            status += QStringLiteral(", ") + text_get(VarArgs(args, args + 2)).ToStr().ToQString();
        }
        if (!ArrayElement(pack, 5).ToBool())
            status += QStringLiteral(" ") + Text("settingsmodblockspending").ToStr().ToQString();
        Ui("tab_control", {VarType(int64_t(36))});
        const double x = a.layout_x.ToReal(), y = a.layout_y.ToReal(), w = a.layout_width.ToReal();
        VarType name[] = {Ui("string_limit", {ArrayElement(pack, 1), VarType(w - 40), VarType("...")}), VarType(x),
                          VarType(y + 10), VarType(int64_t(0)), VarType(int64_t(1)), VarType(color_text_main),
                          VarType(alpha_text_main), VarType(a.font_regular)};
        draw_label(VarArgs(name, name + 8));
        VarType line[] = {Ui("string_limit", {VarType(StringType::FromQString(status)), VarType(w - 40), VarType("...")}),
                          VarType(x), VarType(y + 27), VarType(int64_t(0)), VarType(int64_t(1)),
                          VarType(color_text_secondary), VarType(alpha_text_secondary), VarType(a.font_regular_small)};
        draw_label(VarArgs(line, line + 8));
        if (unsupportedCount > 0) {
            QStringList names;
            for (int64_t b = 0; b < std::min<int64_t>(unsupportedCount, 6); ++b)
                names << Ui("minecraft_asset_get_name", {VarType("block"), ArrayElement(ArrayElement(unsupported, b), 0)})
                             .ToStr()
                             .ToQString();
            QString list = names.join(QStringLiteral(", "));
            if (unsupportedCount > 6) list += QStringLiteral("...");
            VarType tip[] = {VarType("settingsmodblocksnotsupportedtip"), VarType(StringType::FromQString(list))};
            Ui("tip_set", {text_get(VarArgs(tip, tip + 2)), VarType(x), VarType(y), VarType(w - 32),
                           VarType(int64_t(36)), VarType(false)});
        }
        VarType clicked;
        IconButton(VarType::AddStr(VarType("settingsmodblocksremove"), ArrayElement(pack, 0).ToStr()), x + w - 24,
                   y + 6, 89, "tooltipmodblocksremove", false, &clicked);
        if (Clicked(clicked)) Ui("action_setting_mod_blocks_remove", {ArrayElement(pack, 0)});
        Ui("tab_next", {});
    }
    if (count == 0)
        Ui("draw_tooltip_label", {VarType("settingsmodblocksnone"), VarType(int64_t(166)), VarType(int64_t(0))});
    if (a.mod_blocks_restart)
        Ui("draw_tooltip_label", {VarType("settingsmodblocksrestartnote"), VarType(int64_t(166)), VarType(int64_t(2))});
    Ui("tab_control_button_label", {});
    Ui("draw_button_label", {VarType("settingsmodblocksadd"), a.layout_x, a.layout_y, a.layout_width,
                             VarType(int64_t(14)), VarType(int64_t(1)), ScriptRef("action_setting_mod_blocks_add"),
                             VarType(false), VarType(false), VarType("")});
    Ui("tip_set", {Text("settingsmodblocksaddtip"), a.layout_x, a.layout_y, a.layout_width, VarType(int64_t(32)),
                   VarType(false)});
    Ui("tab_next", {});
}

void tab_settings_program() {
    app& a = SettingsApp("tab_settings_program");
    const obj_category* c = SettingsCategory(a, 0);
    const bool advanced = a.setting_advanced_mode > 0;

    Ui("tab_control_togglebutton", {});
    Ui("togglebutton_add", {VarType("settingsmodesimple"), VarType(int64_t(-4)), VarType(false), VarType(!advanced),
                            ScriptRef("action_setting_program_mode")});
    Ui("togglebutton_add", {VarType("settingsmodeadvanced"), VarType(int64_t(-4)), VarType(true), VarType(advanced),
                            ScriptRef("action_setting_program_mode")});
    Ui("draw_togglebutton", {VarType("settingsmode"), a.layout_x, a.layout_y, VarType(true), VarType(true),
                             VarType(true), VarType("")});
    Ui("tab_next", {});
    Ui("draw_tooltip_label",
       {VarType(advanced ? "settingsmodeadvancedtip" : "settingsmodesimpletip"), VarType(int64_t(166)), VarType(int64_t(0))});

    DraggerRow(a, "settingscamworkpov", a.setting_cam_work_pov, 1, 20, 110, 50, 1,
               Textbox(c, &obj_category::tbx_cam_work_pov), "action_setting_cam_work_pov");
    DraggerRow(a, "settingsgizmossize", a.setting_gizmos_size, 0.005, 0.5, 3, 1, 0,
               Textbox(c, &obj_category::tbx_gizmos_size), "action_setting_gizmos_size");
    if (CollapsibleSwitch(a, "backup", VarType(a.setting_backup), "action_setting_backup", "settingsbackup")) {
        Ui("tab_collapse_start", {});
        if (auto* box = static_cast<obj_textbox*>(Asset::Find(Textbox(c, &obj_category::tbx_backup_time),
                                                              AssetKey(AssetKind::Object, obj_textbox::TypeNumber))))
            box->suffix = Text("settingsbackuptimeminutes");
        DraggerRow(a, "settingsbackuptime", a.setting_backup_time, 0.1, 1, 120, 3, 1,
                   Textbox(c, &obj_category::tbx_backup_time), "action_setting_backup_time");
        DraggerRow(a, "settingsbackupamount", a.setting_backup_amount, 0.1, 1, 20, 5, 1,
                   Textbox(c, &obj_category::tbx_backup_amount), "action_setting_backup_amount");
        Ui("tab_collapse_end", {});
    }
    if (CollapsibleSwitch(a, "watermark", a.setting_watermark_custom, "action_setting_watermark_custom",
                          "settingswatermark")) {
        Ui("tab_collapse_start", {});
        WatermarkSection(a, c);
        Ui("tab_collapse_end", {});
    }
    const std::tuple<const char*, const VarType*, const char*, const char*, const char*> sounds[] = {
        {"soundstartup", &a.setting_sound_startup, "action_setting_sound_startup", "settingssoundstartup", "startup"},
        {"sounddone", &a.setting_sound_done, "action_setting_sound_done", "settingssounddone", "done"}};
    for (const auto& [key, value, action, textId, type] : sounds) {
        if (!CollapsibleSwitch(a, key, *value, action, textId)) continue;
        Ui("tab_collapse_start", {});
        tab_settings_program_sound(VarType(type));
        Ui("tab_collapse_end", {});
    }
    SwitchRow(a, "settingsspawncameras", a.setting_spawn_cameras, "action_setting_spawn_cameras", "");

    a.layout_y = VarType(a.layout_y.ToReal() + 12);
    Ui("draw_minecraft_heading", {});
    Ui("tab_control_menu", {});
    Ui("draw_button_menu", {VarType("settingsminecraftversion"), VarType(int64_t(0)), a.layout_x, a.layout_y,
                            a.layout_width, VarType(int64_t(24)), a.setting_minecraft_assets_version,
                            a.setting_minecraft_assets_version, ScriptRef("action_setting_minecraft_assets_version")});
    Ui("tab_next", {});
    const VarType info = Ui("minecraft_assets_info", {});
    if (!info.ToStr().ToQString().isEmpty()) Note(a, info, 0);
    Ui("tab_control_button_label", {});
    Ui("draw_button_label", {VarType("settingsminecraftassetssetup"), a.layout_x, a.layout_y, a.layout_width,
                             VarType(int64_t(136)), VarType(int64_t(1)), ScriptRef("action_setting_minecraft_assets_setup"),
                             VarType(false), VarType(false), VarType("")});
    Ui("tab_next", {});
    tab_settings_program_mod_blocks();
    SwitchRow(a, "settingssceneryremoveedges", a.setting_scenery_remove_edges, "action_setting_scenery_remove_edges",
              "");

    a.layout_y = VarType(a.layout_y.ToReal() + 21);
    VarType heading[] = {Text("settingsadvanced"), a.layout_x, a.layout_y, VarType(int64_t(0)), VarType(int64_t(2)),
                         VarType(color_text_tertiary), VarType(alpha_text_tertiary), VarType(a.font_medium_large)};
    draw_label(VarArgs(heading, heading + 8));
    a.layout_y = VarType(a.layout_y.ToReal() + 8);
    if (advanced)
        SwitchRow(a, "settingsunlimitedvalues", VarType(a.setting_unlimited_values), "action_setting_unlimited_values",
                  "");
    SwitchRow(a, "settingsviewportoptimization", a.setting_viewport_optimization,
              "action_setting_viewport_optimization", "");
    SwitchRow(a, "settingsunstablefeatures", a.setting_unstable_features, "action_setting_unstable_features", "");
    // The update section belongs to the updater; the page shows it once the
    // updater's page script is part of the program.
    CallWhenBuilt("tab_settings_program_update", {});
}

void tab_settings_filepath() {
    app& a = SettingsApp("tab_settings_filepath");
    const std::pair<const char*, const char*> buttons[] = {{"settingsfilepathproject", "action_filepath_project"},
                                                           {"settingsfilepathzorbite", "action_filepath_program"},
                                                           {"settingsfilepathlanguage", "action_filepath_language"},
                                                           {"settingsfilepathmctemp", "action_filepath_mctemp"}};
    for (const auto& [textId, action] : buttons) {
        Ui("draw_button_label", {VarType(textId), a.layout_x, a.layout_y, a.layout_width, VarType(int64_t(136)),
                                 VarType(int64_t(1)), ScriptRef(action), VarType(false), VarType(false), VarType("")});
        Ui("tab_next", {});
    }
}

ZB_SCRIPT(tab_settings_program);
ZB_SCRIPT(tab_settings_program_sound);
ZB_SCRIPT(tab_settings_program_mod_blocks);
ZB_SCRIPT(tab_settings_filepath);

}  // namespace CppProject
