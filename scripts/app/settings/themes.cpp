// The colour themes (made once at start-up from the theme table) and the
// update that copies the chosen theme and accent into the interface colours.
//
// The interface colours of ui_draw.h hold these roles: color_level_top the
// raised background, color_level_middle the background, color_text_main,
// color_text_secondary, color_text_tertiary (muted), color_border and
// color_overlay the five text roles, color_accent_text (at alpha_accent_text)
// the text on the accent, color_accent the accent, color_accent_hover its
// light and color_accent_pressed its dark copy, color_accent_overlay (at
// 0.45) the hover and color_selection (at 0.1) the selection copy.
#include "generated/project/objects/object_types.h"
#include "generated/scripts/app/settings/settings_tables.h"
#include "runtime/log/log.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/settings/settings.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

int64_t theme_dark = -4, theme_darker = -4;  // theme_light stands with the theme colours
int64_t ui_background_sunken = 0, ui_background_spare_1 = 0, ui_background_spare_2 = 0;
int64_t ui_error = 0, ui_warning = 0, ui_success = 0, ui_axis_x = 0, ui_axis_y = 0, ui_axis_z = 0;
int64_t ui_control_color_1 = 0, ui_control_color_2 = 0, ui_control_color_3 = 0, ui_control_color_4 = 0;
double ui_alpha_shade = 0;
int64_t gizmo_axis_x = 0, gizmo_axis_y = 0, gizmo_axis_z = 0, gizmo_color_2 = 0, gizmo_color_3 = 0,
        gizmo_color_4 = 0, gizmo_scale_all = 0;

namespace {

VarType Colour(const char* hex) { return VarType(HexTextToColor(StringType::FromQString(QString::fromLatin1(hex)))); }

int64_t MakeTheme(const SettingsTables::Theme& d) {
    auto* t = new obj_theme();
    t->name = StringType::FromQString(QString::fromUtf8(d.name));
    t->dark = d.dark;
    t->theme_value = d.reserved;
    ArrType accents;
    for (const char* accent : d.accent_list) accents.Push(Colour(accent));
    t->accents = accents;
    t->background_1 = Colour(d.background_raised);
    t->background_2 = Colour(d.background);
    t->background_3 = Colour(d.background_sunken);
    t->background_4 = Colour(d.background_spare_1);
    t->background_5 = Colour(d.background_spare_2);
    t->text_color = Colour(d.text);
    t->text_color_b = t->text_color;
    t->text_color_c = t->text_color;
    t->text_color_d = t->text_color;
    t->text_color_e = t->text_color;
    t->contrast = Colour(d.text_on_accent);
    t->alpha_a = d.text_on_accent_alpha;
    t->alpha_b = d.shade_alpha;
    t->red_alt = Colour(d.error);
    t->yellow_alt = Colour(d.warning);
    t->green_alt = Colour(d.success);
    t->red = Colour(d.axis_x);
    t->green = Colour(d.axis_y);
    t->blue = Colour(d.axis_z);
    t->pink = Colour(d.control_color_1);
    t->cyan = Colour(d.control_color_2);
    t->yellow = Colour(d.control_color_3);
    t->magenta = Colour(d.control_color_4);
    ArrType labels;
    for (const char* label : d.label_colors) labels.Push(Colour(label));
    t->theme_colors = labels;
    return t->id;
}

int64_t ThemeNamed(const char* name) {
    for (int i = 0; i < SettingsTables::ThemeCount; ++i)
        if (QLatin1String(SettingsTables::themes[i].name) == QLatin1String(name)) return i;
    FatalError(QStringLiteral("The theme table has no theme \"%1\"").arg(QLatin1String(name)));
}

}  // namespace

obj_theme* ThemeOf(int64_t id) {
    return static_cast<obj_theme*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_theme::TypeNumber)));
}

void app_startup_themes() {
    if (app* a = AppInstance) {
        a->theme_fade_until = current_time();
        a->theme_changed = false;
    }
    alpha_accent = 1;
    alpha_accent_hover = 1;
    alpha_accent_pressed = 1;
    alpha_accent_overlay = 0.45;
    alpha_selection = 0.1;
    alpha_text_main = 0.9;
    alpha_text_secondary = 0.6;
    alpha_text_tertiary = 0.35;
    alpha_border = 0.15;
    alpha_overlay = 0.05;

    int64_t made[SettingsTables::ThemeCount];
    for (int i = 0; i < SettingsTables::ThemeCount; ++i) made[i] = MakeTheme(SettingsTables::themes[i]);
    theme_light = made[ThemeNamed("light")];
    theme_dark = made[ThemeNamed("dark")];
    theme_darker = made[ThemeNamed("darker")];

    // Controls over the 3D view keep the vivid colours whatever the theme.
    const obj_theme* darker = ThemeOf(theme_darker);
    gizmo_axis_x = darker->red.ToInt();
    gizmo_axis_y = darker->green.ToInt();
    gizmo_axis_z = darker->blue.ToInt();
    gizmo_color_2 = darker->cyan.ToInt();
    gizmo_color_3 = darker->yellow.ToInt();
    gizmo_color_4 = darker->magenta.ToInt();
    gizmo_scale_all = ThemeOf(theme_light)->background_2.ToInt();
}

void interface_update_accent() {
    color_accent_hover = merge_color(color_accent, make_color_rgb(255, 255, 255), 0.2);
    color_accent_pressed = merge_color(color_accent, 0, 0.2);
    color_selection = color_accent;
    color_accent_overlay = color_accent;
}

void interface_update_instant() {
    app* a = AppInstance;
    if (!a) FatalError(QStringLiteral("interface_update_instant: the app object does not exist"));
    const obj_theme* t = ThemeOf(a->setting_theme);
    if (!t) FatalError(QStringLiteral("interface_update_instant: the chosen theme does not exist"));
    color_level_top = t->background_1.ToInt();
    color_level_middle = t->background_2.ToInt();
    ui_background_sunken = t->background_3.ToInt();
    ui_background_spare_1 = t->background_4.ToInt();
    ui_background_spare_2 = t->background_5.ToInt();
    color_text_main = t->text_color.ToInt();
    color_text_secondary = t->text_color_b.ToInt();
    color_text_tertiary = t->text_color_c.ToInt();
    color_border = t->text_color_d.ToInt();
    color_overlay = t->text_color_e.ToInt();
    color_accent_text = t->contrast.ToInt();
    alpha_accent_text = t->alpha_a;
    ui_alpha_shade = t->alpha_b;
    ui_error = t->red_alt.ToInt();
    ui_warning = t->yellow_alt.ToInt();
    ui_success = t->green_alt.ToInt();
    ui_axis_x = t->red.ToInt();
    ui_axis_y = t->green.ToInt();
    ui_axis_z = t->blue.ToInt();
    ui_control_color_1 = t->pink.ToInt();
    ui_control_color_2 = t->cyan.ToInt();
    ui_control_color_3 = t->yellow.ToInt();
    ui_control_color_4 = t->magenta.ToInt();
    // The loader keeps accents within 0 to 9; anything else reads as the
    // theme's first accent rather than past the list.
    const int64_t accent = a->setting_accent;
    color_accent = accent == 9 ? a->setting_accent_custom.ToInt()
                               : ArrayElement(VarType(t->accents), accent >= 0 && accent < 9 ? accent : 0).ToInt();
    interface_update_accent();
}

ZB_SCRIPT(app_startup_themes);
ZB_SCRIPT(interface_update_instant);
ZB_SCRIPT(interface_update_accent);

}  // namespace CppProject
