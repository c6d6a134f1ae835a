// The colour picker's panel, drawn inside the settings menu's box: the
// saturation/brightness square, the hue bar, the mode switch and the fields
// of the mode. Every change goes through colorpicker_update.
#include "scripts/ui/colorpicker/colorpicker.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/colorpicker/colorpicker_kit.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

constexpr double Side = 192;      // the square, and the panel's width
constexpr double HueSpan = 160;   // the hue scale inside the 176-wide bar
constexpr const char* Where = "CppProject::colorpicker_draw";

int64_t Whole(const VarType& v) { return v.IsNumeric() ? int64_t(v.ToReal()) : 0; }

double Median01(double v) { return std::clamp(v, 0.0, 1.0); }

bool BusyIs(const app& a, const char* state) { return a.interface_busy == VarType(StringType::FromCStr(state)); }

int64_t Sprite(const char* name) { return Asset::IndexByName(QLatin1String(name)); }

VarType TextOf(int64_t textbox) {
    auto* box = static_cast<obj_textbox*>(Asset::Find(textbox, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    return box ? box->text : VarType(StringType());
}

// A typed component: a plain number, 0 otherwise, cut to 255.
double Typed(int64_t textbox) {
    const double v = CallScriptNamed("string_get_real", {TextOf(textbox), VarType(int64_t(0))}, Where).ToReal();
    return std::min(255.0, v);
}

void Field(const char* name, int64_t value, int64_t valueDefault, const char* script, int64_t component,
           int64_t textbox) {
    CallScriptNamed("textfield_group_add",
                    {VarType(name), VarType(value), VarType(valueDefault), VarType(Asset::IndexByName(QLatin1String(script))),
                     VarType(component), VarType(textbox)},
                    Where);
}

VarType Fields(const char* name, double x, double y, int64_t colouring) {
    return CallScriptNamed("draw_textfield_group",
                           {VarType(name), VarType(x), VarType(y), VarType(176.0), VarType(int64_t(1)),
                            VarType(int64_t(0)), VarType(int64_t(255)), VarType(int64_t(1)), VarType(false),
                            VarType(false), VarType(colouring), VarType(true), VarType(false), VarType(StringType())},
                           Where);
}

}  // namespace

void ColorPickerTyped(int64_t box) {
    obj_colorpicker& p = ColorPicker("colorpicker_draw");
    if (box == p.tbx_red || box == p.tbx_green || box == p.tbx_blue) {
        // Every RGB field is rewritten from the new colour, the typed one too.
        p.red = VarType(Typed(p.tbx_red));
        p.green = VarType(Typed(p.tbx_green));
        p.blue = VarType(Typed(p.tbx_blue));
        colorpicker_update(VarType(int64_t(-4)), VarType(make_color_rgb(Whole(p.red), Whole(p.green), Whole(p.blue))),
                           true);
        return;
    }
    VarType* component = box == p.tbx_color_correction_hue          ? &p.hue
                         : box == p.tbx_saturation                  ? &p.saturation
                         : box == p.tbx_color_correction_brightness ? &p.brightness
                                                                    : nullptr;
    if (component) {
        // The field being typed in keeps its text.
        *component = VarType(Typed(box));
        colorpicker_update(VarType(box), VarType(make_color_hsv(Whole(p.hue), Whole(p.saturation), Whole(p.brightness))),
                           false);
        return;
    }
    if (box == p.tbx_hex) {
        const VarType text = TextOf(p.tbx_hex);
        const bool empty = text.type != VarType::TString || text.Str()->Length() == 0;
        colorpicker_update(VarType(p.tbx_hex), empty ? p.default_color : VarType(hex_to_color(text).ToInt()), true);
    }
}

void colorpicker_draw() {
    obj_colorpicker& p = ColorPicker("colorpicker_draw");
    app& a = *AppInstance;
    const double X = a.layout_x.ToReal() - 12, Y = a.layout_y.ToReal() - 12;
    const StringType none;

    // The square: saturation to the right, brightness upwards.
    if (app_mouse_box(X, Y, Side, Side, VarType(none))) {
        a.mouse_cursor = CursorHand;
        if (a.mouse_left) a.interface_busy = VarType(ZB_LIT("colorpickersatbripick"));
    }
    if (BusyIs(a, "colorpickersatbripick")) {
        if (!a.mouse_left) {
            a.interface_busy = VarType(none);
            a.window_focus = VarType(none);
            app_mouse_clear();
        }
        a.mouse_cursor = CursorHand;
        p.saturation = VarType(std::floor(Median01((a.mouse_x.ToReal() - X) / Side) * 255));
        p.brightness = VarType(std::floor(Median01(1 - (a.mouse_y.ToReal() - Y) / Side) * 255));
        colorpicker_update(VarType(int64_t(-4)),
                           VarType(make_color_hsv(Whole(p.hue), Whole(p.saturation), Whole(p.brightness))), false);
    }
    const int64_t cursor = Sprite("spr_colorpicker_cursor");
    draw_box(X, Y, Side, Side, false, VarType(White), 1);
    draw_gradient(X, Y, Side, Side, make_color_hsv(Whole(p.hue), 255, 255), 0, 1, 1, 0);
    draw_gradient(X, Y, Side, Side, Black, 0, 0, 1, 1);
    Image(cursor, 0, X + p.saturation.ToReal() / 255 * Side, Y + (1 - p.brightness.ToReal() / 255) * Side, 1, 1,
          White, 1);

    // The hue bar, with 8 units of margin at each end of its scale.
    a.layout_y = VarType(Y + Side + 8);
    a.layout_x = VarType(a.layout_x.ToReal() - 4);
    a.layout_width = VarType(176.0);
    const double H = a.layout_x.ToReal() + 8, B = a.layout_y.ToReal();
    if (app_mouse_box(H - 8, B, 176, 16, VarType(none))) {
        a.mouse_cursor = CursorHand;
        if (a.mouse_left) a.interface_busy = VarType(ZB_LIT("colorpickerhuepick"));
    }
    if (BusyIs(a, "colorpickerhuepick")) {
        if (!a.mouse_left) {
            a.interface_busy = VarType(none);
            app_mouse_clear();
        }
        a.mouse_cursor = CursorHand;
        p.hue = VarType(std::floor(Median01((a.mouse_x.ToReal() - H) / HueSpan) * 255));
        colorpicker_update(VarType(int64_t(-4)),
                           VarType(make_color_hsv(Whole(p.hue), Whole(p.saturation), Whole(p.brightness))), false);
    }
    Image(Sprite("spr_colorpicker_hue"), 0, a.layout_x.ToReal(), B, 1, 1, White, 1);
    draw_outline(a.layout_x.ToReal(), B, 176, 16, 1, VarType(color_border), alpha_border, true);
    Image(cursor, 1, H + p.hue.ToReal() / 255 * HueSpan, B + 8, 1, 1, White, 1);
    a.layout_y = VarType(B + 24);

    // The mode switch.
    CallScriptNamed("tab_control", {VarType(a.button_height)}, Where);
    const VarType setMode(Asset::IndexByName(QStringLiteral("colorpicker_set_mode")));
    for (const char* mode : {"rgb", "hsv", "hex"}) {
        const StringType m = StringType::FromCStr(mode);
        togglebutton_add(VarType(StringType::FromCStr("colorpicker") + m), VarType(int64_t(-4)), VarType(m),
                         VarType(p.color_mode == m), setMode, VarType(int64_t(0)));
    }
    draw_togglebutton(ScriptScope(&a, -4), VarType(ZB_LIT("colorpickermode")), a.layout_x.ToReal(),
                      a.layout_y.ToReal(), 1, false, true, VarType(none));
    CallScriptNamed("tab_next", {VarType(int64_t(1))}, Where);

    // The fields of the mode.
    const int64_t c = Whole(p.color), d = Whole(p.default_color);
    const double fx = a.layout_x.ToReal(), fy = a.layout_y.ToReal();
    if (p.color_mode == ZB_LIT("rgb")) {
        Field("colorpickerr", color_get_red(c), color_get_red(d), "colorpicker_red", 0, p.tbx_red);
        Field("colorpickerg", color_get_green(c), color_get_green(d), "colorpicker_green", 1, p.tbx_green);
        Field("colorpickerb", color_get_blue(c), color_get_blue(d), "colorpicker_blue", 2, p.tbx_blue);
        const VarType r = Fields("colorpickerrgb", fx, fy, 3);
        if (r.IsNumeric() && r.ToReal() > 0) ColorPickerTyped(p.tbx_red);
    } else if (p.color_mode == ZB_LIT("hsv")) {
        Field("colorpickerh", color_get_hue(c), color_get_hue(d), "colorpicker_hue", 0, p.tbx_color_correction_hue);
        Field("colorpickers", color_get_saturation(c), color_get_saturation(d), "colorpicker_saturation", 0,
              p.tbx_saturation);
        Field("colorpickerv", color_get_value(c), color_get_value(d), "colorpicker_brightness", 0,
              p.tbx_color_correction_brightness);
        const VarType r = Fields("colorpickerhsv", fx, fy, 0);
        if (r.IsNumeric()) ColorPickerTyped(r.ToInt());
    } else if (p.color_mode == ZB_LIT("hex")) {
        const VarType changed = CallScriptNamed(
            "draw_inputbox",
            {VarType(ZB_LIT("colorpickerhex")), VarType(fx), VarType(fy), VarType(176.0), VarType(24.0),
             VarType(ColorHex(d)), VarType(p.tbx_hex), VarType(int64_t(-4))},
            Where);
        if (changed.IsNumeric() && changed.ToReal() != 0) ColorPickerTyped(p.tbx_hex);
        const VarType text = TextOf(p.tbx_hex);
        const VarType& focus = a.window_focus;
        const bool noFocus = focus.type == VarType::TString ? focus.Str()->Length() == 0 : !focus.IsNumeric();
        if (text.type == VarType::TString && text.Str()->Length() == 0 && noFocus) {
            auto* box =
                static_cast<obj_textbox*>(Asset::Find(p.tbx_hex, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
            if (box) box->text = VarType(ZB_LIT("000000"));
        }
    }
    a.layout_y = VarType(a.layout_y.ToReal() + a.control_height + 4);
    a.settings_menu_width = VarType(Side);
}

ZB_SCRIPT(colorpicker_draw);

}  // namespace CppProject
