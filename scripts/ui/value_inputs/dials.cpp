// The round angle inputs: the wheel, the sky wheel with its two handles and
// typed value, and the background wind dial. All three turn with the
// pointer's turning about their centre, so whole turns count.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <cmath>

namespace CppProject {

using namespace ValueInputs;

namespace {

// The pointer's turning about (x, y) since the previous step, in -180..180,
// counter-clockwise positive.
double PointerTurn(double x, double y) {
    const app& a = App();
    return angle_difference_fix(point_direction(x, y, a.mouse_x.ToReal(), a.mouse_y.ToReal()),
                                point_direction(x, y, a.mouse_previous_x.ToReal(), a.mouse_previous_y.ToReal()));
}

double PointerDirection(double x, double y) {
    const app& a = App();
    return point_direction(x, y, a.mouse_x.ToReal(), a.mouse_y.ToReal());
}

void Image(const VarType& sprite, double x, double y, double scale, int64_t colour, double alpha, double rotation) {
    Call("draw_image", {sprite, VarType(int64_t(0)), VarType(x), VarType(y), VarType(scale), VarType(scale),
                        VarType(colour), VarType(alpha), VarType(rotation)});
}

// The dial face and the accent dash pointing along `direction`.
void FaceAndDash(const VarType& sprite, double x, double y, int64_t dashColour, double direction) {
    Image(sprite, x, y, 1, color_border, alpha_border, 0);
    gpu_set_tex_filter(true);
    Image(VarType(AssetIndex("spr_dial_dash")), x, y, 0.5, dashColour, 1, direction + 45);
    gpu_set_tex_filter(false);
}

void EndDragOnRelease() {
    if (App().mouse_left) return;
    SetBusy(QString());
    MouseClear();
}

}  // namespace

double draw_wheel(const StringType& name, double x, double y, int64_t colour, const VarType& value, double value_min,
                  double value_max, const VarType& value_default, double snap_step, const VarType& tbx,
                  int64_t script, double size, const VarType& sprite) {
    (void)tbx;
    app& a = App();
    const QString key = name.ToQString();
    if (OutsideContent(x - size, y - size, 2 * size, 2 * size)) return 0;
    const VarType face = sprite.type == VarType::TUndefined ? VarType(AssetIndex("spr_control_dial")) : sprite;
    Call("context_menu_area", {VarType(x - size), VarType(y - size), VarType(2 * size), VarType(2 * size),
                               VarType("contextmenuvalue"), value, VarType(int64_t(1)), VarType(script),
                               value_default});
    FaceAndDash(face, x, y, colour, value.ToReal());

    if (BusyIs(key)) {
        a.mouse_cursor = -21;
        a.dial_drag_value += PointerTurn(x, y) * a.drag_multiplier;
        const double next = SnapClamp(a.dial_drag_value, snap_step, value_min, value_max);
        Report(VarType(script), VarType(next - value.ToReal()), true);
        EndDragOnRelease();
    }
    if (MouseIn(x - size, y - size, 2 * size, 2 * size) && ContentMouse()) {
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0) {
            const double v = value.ToReal();
            const double pressed = median(
                value_min, snap(VarType(v + angle_difference_fix(PointerDirection(x, y), v)), snap_step).ToReal(),
                value_max);
            Report(VarType(script), VarType(pressed - v), true);
            SetFocus(key);
            SetBusy(key);
            a.dial_drag_value = pressed;
        }
    }
    return 0;
}

double draw_wheel_sky(const StringType& name, double x, double y, const VarType& value, double value_default,
                      int64_t script, const VarType& tbx, double time_mode) {
    app& a = App();
    const QString key = name.ToQString(), tbxText = IdText(tbx);
    const bool timeMode = time_mode > 0;
    constexpr double Radius = 49;
    TabRecord(tbx, VarType(y));
    if (OutsideContent(x - Radius, y - Radius, 2 * Radius, 2 * Radius)) return 0;

    const bool ring = MouseIn(x - Radius, y - Radius, 2 * Radius, 2 * Radius) && ContentMouse();
    Call("context_menu_area", {VarType(x - 59), VarType(y - 59), VarType(118.0), VarType(118.0),
                               VarType("contextmenuvalue"), value, VarType(int64_t(timeMode ? 5 : 1)),
                               VarType(script), VarType(value_default)});
    const bool firstDrag = BusyIs(key) && !a.wheel_sky_second_handle;
    const bool secondDrag = BusyIs(key) && a.wheel_sky_second_handle;
    microani_set(VarType(name), VarType(script), VarType(ring), VarType(firstDrag), VarType(FocusIs(tbxText)),
                 VarType(int64_t(secondDrag ? 1 : 0)), VarType(1.5), VarType(int64_t(0)), VarType(int64_t(0)));
    const double hv = Amount(0), press = Amount(2), act = Amount(3), second = Amount(4);
    const double lit = std::min(1.0, press + act + second), t = std::min(1.0, hv + lit);

    Image(VarType(AssetIndex("spr_circle_96")), x, y, 1, merge_color(color_text_tertiary, color_text_secondary, t),
          lerp(alpha_text_tertiary, alpha_text_secondary, t), 0);
    Label(Text(VarType(name)).ToStr(), x, y - 4, 1, 2, merge_color(CaptionColour(hv, 0, 0), color_accent, lit),
          lerp(lerp(alpha_text_secondary, alpha_text_main, hv), 1, lit), a.font_bold);

    bool handleHover[2];
    for (int k = 0; k < 2; ++k) {
        const double dir = value.ToReal() + (k == 0 ? 90 : -90);
        const double hx = std::floor(x + lengthdir_x(Radius, dir)), hy = std::floor(y + lengthdir_y(Radius, dir));
        handleHover[k] = MouseIn(hx - 10, hy - 10, 20, 20) && ContentMouse();
        const double amount = k == 0 ? press : second;
        Call("draw_circle_ext", {VarType(hx), VarType(hy), VarType(14.0), VarType(false), VarType(int64_t(16)),
                                 VarType(color_level_middle), VarType(1.0)});
        Call("draw_image", {VarType(uiSprites.icons), VarType(int64_t(k == 0 ? 336 : 217)), VarType(hx),
                            VarType(hy), VarType(int64_t(1)), VarType(int64_t(1)),
                            VarType(merge_color(merge_color(color_text_secondary, color_text_main, amount),
                                                color_accent, amount)),
                            VarType(lerp(lerp(alpha_text_secondary, alpha_text_main, amount), 1, amount))});
    }
    Call("microani_update", {VarType(ring || handleHover[0] || handleHover[1]), VarType(firstDrag),
                             VarType(FocusIs(tbxText)), VarType(secondDrag)});

    if (handleHover[0] || handleHover[1]) {
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0) {
            SetFocus(key);
            SetBusy(key);
            a.wheel_sky_second_handle = handleHover[1];
            if (!a.wheel_sky_second_handle)
                Report(VarType(script), VarType(angle_difference_fix(PointerDirection(x, y) - 90, value.ToReal())),
                       true);
        }
    }
    if (BusyIs(key)) {
        a.mouse_cursor = -21;
        Report(VarType(script), VarType(PointerTurn(x, y)), true);
        EndDragOnRelease();
    }

    draw_set_font(a.font_regular);
    const bool typing = FocusIs(tbxText);
    obj_textbox& box = TextBox(tbx);
    const VarType shown = typing     ? box.text
                          : timeMode ? VarType(rotation_get_time(value.ToReal()))
                                     : VarType(string(value)) + box.suffix;
    const double tw = double(string_width(shown.ToStr())), tx = x - tw / 2;
    if (typing) {
        if (Call("textbox_draw", {tbx, VarType(tx), VarType(y + 4), VarType(tw), VarType(int64_t(18)), VarType(true),
                                  VarType(false)})
                .ToBool()) {
            const VarType text = TextBox(tbx).text;
            if (timeMode)
                Report(VarType(script), Call("time_get_rotation", {text}), false);
            else
                ReportTypedNumber(script, text);
        }
    } else {
        Label(shown.ToStr(), tx, y + 4, 0, 0, color_text_main, alpha_text_main, a.font_regular);
    }
    if (MouseIn(tx, y + 4, tw, 16)) {
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0) {
            SetText(tbx, timeMode ? VarType(rotation_get_time(value.ToReal())) : VarType(string(value)));
            SetFocus(tbxText);
        }
    }
    return 0;
}

double draw_wind_dial(const StringType& name, double x, double y, const VarType& value, double value_default,
                      const VarType& tbx) {
    (void)tbx;
    app& a = App();
    const QString key = name.ToQString();
    constexpr double Radius = 24;
    if (OutsideContent(x - Radius, y - Radius, 2 * Radius, 2 * Radius)) return 0;
    const VarType windAction(AssetIndex("action_background_wind_direction"));
    Call("context_menu_area", {VarType(x - Radius), VarType(y - Radius), VarType(48.0), VarType(48.0),
                               VarType("contextmenuvalue"), value, VarType(int64_t(1)), windAction,
                               VarType(value_default)});
    const double screenAngle = 90 - value.ToReal();
    const double s = a.drag_snap > 0 ? a.setting_snap_size_rotation : 1;

    FaceAndDash(VarType(AssetIndex("spr_control_dial")), x, y, color_accent, screenAngle);
    Call("wind_dial_tick", {VarType(x), VarType(y), VarType(Radius), VarType(90.0), VarType(color_axis_y)});
    Call("wind_dial_tick", {VarType(x), VarType(y), VarType(Radius), VarType(0.0), VarType(color_axis_x)});
    Call("wind_dial_arrow", {VarType(x), VarType(y), VarType(screenAngle), VarType(17.0),
                             VarType(BusyIs(key) ? color_accent : color_text_main), VarType(1.0)});

    if (BusyIs(key)) {
        a.mouse_cursor = -21;
        a.dial_drag_value -= PointerTurn(x, y) * a.drag_multiplier;
        const double next = snap(VarType(a.dial_drag_value), s).ToReal();
        if (next != value.ToReal())
            Call("action_background_wind_direction", {VarType(next - value.ToReal()), VarType(true)});
        EndDragOnRelease();
    }
    if (MouseIn(x - Radius, y - Radius, 2 * Radius, 2 * Radius) && ContentMouse()) {
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0 && !BusyIs(key)) {
            a.dial_drag_value = Call("action_wind_dial", {VarType(PointerDirection(x, y)), VarType(s)}).ToReal();
            SetFocus(key);
            SetBusy(key);
        }
    }
    return 0;
}

ZB_SCRIPT(draw_wheel, 24.0, ScriptUndefined);
ZB_SCRIPT(draw_wheel_sky);
ZB_SCRIPT(draw_wind_dial);

}  // namespace CppProject
