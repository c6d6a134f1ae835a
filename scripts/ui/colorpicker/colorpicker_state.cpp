// The colour picker's state: opening it for an owner, the component setters
// and the update that keeps the colour integer, the components and the seven
// text fields in step.
#include "scripts/ui/colorpicker/colorpicker.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/log/log.h"
#include "scripts/ui/colorpicker/colorpicker_kit.h"
#include "scripts/ui/controls/controls.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

// The picker's width: the panel and the room kept at the window's right edge.
constexpr double PickerWidth = 192;

int64_t Whole(const VarType& v) { return v.IsNumeric() ? int64_t(v.ToReal()) : 0; }

void SetField(int64_t textbox, const VarType& value) {
    auto* box = static_cast<obj_textbox*>(Asset::Find(textbox, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    if (box && box->IsLive()) box->text = VarType(string(value));
}

// One component set or moved, kept in 0..255 both ways: a negative value
// would spill into the neighbouring channel of the packed colour.
double Component(const VarType& current, double value, double add) {
    const double now = current.IsNumeric() ? current.ToReal() : 0;
    return std::clamp(now * add + value, 0.0, 255.0);
}

void FromRgb(obj_colorpicker& p) {
    colorpicker_update(VarType(int64_t(-4)), VarType(make_color_rgb(Whole(p.red), Whole(p.green), Whole(p.blue))),
                       true);
}

void FromHsv(obj_colorpicker& p) {
    colorpicker_update(VarType(int64_t(-4)),
                       VarType(make_color_hsv(Whole(p.hue), Whole(p.saturation), Whole(p.brightness))), false);
}

}  // namespace

StringType ColorHex(int64_t colour) {
    return CallScriptNamed("color_to_hex", {VarType(colour)}, "CppProject::colorpicker").ToStr();
}

obj_colorpicker& ColorPicker(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    auto* p = static_cast<obj_colorpicker*>(
        Asset::Find(AppInstance->colorpicker, AssetKey(AssetKind::Object, obj_colorpicker::TypeNumber)));
    if (!p || !p->IsLive())
        FatalError(QStringLiteral("%1: the colour picker does not exist (colorpicker_startup has not run)")
                       .arg(QLatin1String(script)));
    return *p;
}

void colorpicker_show(const VarType& owner, const VarType& colour, const VarType& colourDefault,
                      const VarType& script, double x, double y, double width, double height) {
    obj_colorpicker& p = ColorPicker("colorpicker_show");
    app& a = *AppInstance;
    if (a.settings_menu_name == ZB_LIT("colorpicker") && script.IsNumeric() && script.ToInt() == p.callback) {
        a.settings_menu_ani = VarType(int64_t(1));
        a.settings_menu_ani_type = ZB_LIT("hide");
        a.interface_busy = VarType(ZB_LIT("settingsmenu"));
        a.window_focus = VarType(StringType());
        return;
    }
    a.settings_menu_busy_prev = a.interface_busy;
    a.interface_busy = VarType(ZB_LIT("settingsmenu"));
    a.window_focus = VarType(StringType());
    app_mouse_clear();
    a.settings_menu_window = window_get_current();
    a.settings_menu_name = ZB_LIT("colorpicker");
    a.settings_menu_ani = VarType(int64_t(0));
    a.settings_menu_ani_type = ZB_LIT("show");
    a.settings_menu_center = false;

    double left = x < 0 ? x + width + 8 : x;
    if (left + PickerWidth > a.window_width) left = a.window_width - PickerWidth;
    a.settings_menu_x = VarType(left);
    a.settings_menu_y = VarType(y);
    a.settings_menu_height = VarType(int64_t(-4));
    a.settings_menu_button_height = height;
    a.marker_editor_new = false;
    a.settings_menu_frames = 0;
    a.settings_menu_script = Asset::IndexByName(QStringLiteral("colorpicker_draw"));

    p.value_name = owner;
    p.callback = script.IsNumeric() ? script.ToInt() : -4;
    p.color_mode = ZB_LIT("rgb");
    p.default_color = colourDefault;
    p.color = colour;
    const int64_t c = Whole(colour);
    p.red = VarType(color_get_red(c));
    p.green = VarType(color_get_green(c));
    p.blue = VarType(color_get_blue(c));
    p.hue = VarType(color_get_hue(c));
    p.saturation = VarType(color_get_saturation(c));
    p.brightness = VarType(color_get_value(c));
    SetField(p.tbx_red, p.red);
    SetField(p.tbx_green, p.green);
    SetField(p.tbx_blue, p.blue);
    SetField(p.tbx_hex, ColorHex(c));
}

void colorpicker_set_mode(const VarType& mode) { ColorPicker("colorpicker_set_mode").color_mode = string(mode); }

namespace {

// One setter: the component set or moved, then the colour rebuilt from its
// family.
void SetComponent(const char* script, VarType obj_colorpicker::*component, double value, double add, bool rgb) {
    obj_colorpicker& p = ColorPicker(script);
    p.*component = VarType(Component(p.*component, value, add));
    rgb ? FromRgb(p) : FromHsv(p);
}

}  // namespace

void colorpicker_red(double value, double add) { SetComponent("colorpicker_red", &obj_colorpicker::red, value, add, true); }
void colorpicker_green(double value, double add) {
    SetComponent("colorpicker_green", &obj_colorpicker::green, value, add, true);
}
void colorpicker_blue(double value, double add) {
    SetComponent("colorpicker_blue", &obj_colorpicker::blue, value, add, true);
}
void colorpicker_hue(double value, double add) { SetComponent("colorpicker_hue", &obj_colorpicker::hue, value, add, false); }
void colorpicker_saturation(double value, double add) {
    SetComponent("colorpicker_saturation", &obj_colorpicker::saturation, value, add, false);
}
void colorpicker_brightness(double value, double add) {
    SetComponent("colorpicker_brightness", &obj_colorpicker::brightness, value, add, false);
}

void colorpicker_update(const VarType& skip, const VarType& colour, bool fromRgb) {
    obj_colorpicker& p = ColorPicker("colorpicker_update");
    p.color = colour;
    const int64_t c = Whole(colour);
    if (fromRgb) {
        p.hue = VarType(double(color_get_hue(c)));
        p.saturation = VarType(double(color_get_saturation(c)));
        p.brightness = VarType(double(color_get_value(c)));
    } else {
        for (VarType* v : {&p.hue, &p.saturation, &p.brightness})
            *v = VarType(std::floor(std::min(255.0, v->IsNumeric() ? v->ToReal() : 0.0)));
    }
    const int64_t skipped = skip.IsNumeric() ? skip.ToInt() : -4;
    auto field = [&](int64_t box, const VarType& text) {
        if (box != skipped) SetField(box, text);
    };
    if (p.tbx_red != skipped) p.red = VarType(color_get_red(c)), SetField(p.tbx_red, p.red);
    if (p.tbx_green != skipped) p.green = VarType(color_get_green(c)), SetField(p.tbx_green, p.green);
    if (p.tbx_blue != skipped) p.blue = VarType(color_get_blue(c)), SetField(p.tbx_blue, p.blue);
    field(p.tbx_color_correction_hue, p.hue);
    field(p.tbx_saturation, p.saturation);
    field(p.tbx_color_correction_brightness, p.brightness);
    field(p.tbx_hex, ColorHex(c));
    // A script index that names no script does nothing.
    RunScript(ScriptScope(AppInstance, -4), VarType(p.callback), {p.color});
}

ZB_SCRIPT(colorpicker_show);
ZB_SCRIPT(colorpicker_set_mode);
ZB_SCRIPT(colorpicker_red);
ZB_SCRIPT(colorpicker_green);
ZB_SCRIPT(colorpicker_blue);
ZB_SCRIPT(colorpicker_hue);
ZB_SCRIPT(colorpicker_saturation);
ZB_SCRIPT(colorpicker_brightness);
ZB_SCRIPT(colorpicker_update);

}  // namespace CppProject
