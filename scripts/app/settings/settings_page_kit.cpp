// The row helpers the settings pages share.
#include "scripts/app/settings/settings_page_kit.h"
#include "scripts/ui/tab/layout_cursor.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_support.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject::SettingsPage {

VarType Ui(const char* name, std::initializer_list<VarType> args) { return CallOnApp(name, args, "settings page"); }

VarType ScriptRef(const char* name) {
    const CppProject::Script* script = ScriptByName(name);
    if (!script) FatalError(QStringLiteral("Script not found: %1").arg(QLatin1String(name)));
    return VarType(script->index);
}

VarType Text(const char* id) { return SettingsText(id); }

void Heading(app& a, const char* textId, double gap) {
    a.layout_y = VarType(a.layout_y.ToReal() + gap);
    VarType label[] = {Text(textId), a.layout_x, a.layout_y, VarType(int64_t(0)), VarType(int64_t(2)),
                       VarType(color_text_tertiary), VarType(alpha_text_tertiary), VarType(a.font_medium_large)};
    draw_label(VarArgs(label, label + 8));
    a.layout_y = VarType(a.layout_y.ToReal() + 8);
}

void SwitchRow(app& a, const char* textId, const VarType& value, const char* action, const char* tip, bool spacing) {
    Ui("tab_control_switch", {});
    Ui("draw_switch", {VarType(textId), a.layout_x, a.layout_y, value, ScriptRef(action), VarType(tip), VarType(false),
                       VarType(""), VarType(true)});
    Ui("tab_next", {VarType(spacing)});
}

void DraggerRow(app& a, const char* textId, double value, double multiplier, double min, double max, double def,
                double snap, int64_t textbox, const char* action, bool spacing) {
    Ui("tab_control_dragger", {});
    Ui("draw_dragger", {VarType(textId), a.layout_x, a.layout_y, VarType(int64_t(74)), VarType(value),
                        VarType(multiplier), VarType(min), VarType(max), VarType(def), VarType(snap), VarType(textbox),
                        ScriptRef(action), VarType(int64_t(-4)), VarType(true), VarType(false), VarType("")});
    Ui("tab_next", {VarType(spacing)});
}

void PercentMeterRow(app& a, const char* name, const VarType& fraction, double def, int64_t textbox,
                     const char* action) {
    Ui("tab_control_meter", {});
    Ui("draw_meter", {VarType(name), a.layout_x, a.layout_y, a.layout_width, VarType(std::round(fraction.ToReal() * 100)),
                      VarType(0.0), VarType(100.0), VarType(def), VarType(1.0), VarType(textbox), ScriptRef(action),
                      VarType(""), VarType(false)});
    Ui("tab_next", {});
}

bool CollapsibleSwitch(app& a, const char* key, const VarType& value, const char* action, const char* textId) {
    Ui("tab_control_switch", {});
    const VarType open = ds_map_find_value(collapse_map, VarType(key));
    Ui("draw_button_collapse", {VarType(key), open, ScriptRef(action), value, VarType(textId), VarType("")});
    Ui("tab_next", {});
    return value > VarType(0.0) && ds_map_find_value(collapse_map, VarType(key)) > VarType(0.0);
}

void Note(app& a, const VarType& text, int64_t colour) {
    const VarType wrapped = Ui("string_wrap", {text, VarType(a.layout_width.ToReal() - 28)});
    const int64_t lines = wrapped.ToStr().ToQString().count(QLatin1Char('\n'));
    a.layout_y = VarType(a.layout_y.ToReal() - 8);
    const double height = 14.0 * double(lines) + 24;
    Ui("tab_control", {VarType(height)});
    const obj_theme* theme = ThemeOf(a.setting_theme);
    const VarType tint = theme ? theme->theme_colors.Get(colour) : VarType(color_text_main);
    const double middle = a.layout_y.ToReal() + height / 2;
    Ui("draw_image", {VarType(SprIcons), VarType(int64_t(166)), VarType(a.layout_x.ToReal() + 12), VarType(middle),
                      VarType(1.0), VarType(1.0), tint, VarType(1.0)});
    VarType label[] = {wrapped, VarType(a.layout_x.ToReal() + 32), VarType(middle), VarType(int64_t(0)),
                       VarType(int64_t(1)), VarType(color_text_secondary), VarType(alpha_text_secondary),
                       VarType(a.font_regular_small)};
    draw_label(VarArgs(label, label + 8));
    Ui("tab_next", {});
}

obj_category* SettingsCategory(const app& a, int which) {
    auto* tab = static_cast<obj_tab*>(Asset::Find(a.settings_tab, AssetKey(AssetKind::Object, obj_tab::TypeNumber)));
    if (!tab) return nullptr;
    const int64_t id = which == 0 ? tab->program : which == 1 ? tab->interface : tab->controls;
    return static_cast<obj_category*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_category::TypeNumber)));
}

}  // namespace CppProject::SettingsPage
