// The dragger: a caption and a short number field that is dragged sideways,
// typed into as an expression, or reset from the value context menu; and the
// sky variant of the background tab.
#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <cmath>

namespace CppProject {

using namespace ValueInputs;

namespace {

// The press and drag states shared by both draggers. A press released over
// the field gives it the typing focus; released elsewhere it ends, so a later
// press anywhere cannot drag this value. `rewriteOnRelease` is false for the
// time field, whose text already shows the time.
void PressStep(const QString& name, const VarType& tbx, double fx, double y, double w, double h,
               const VarType& value, bool disabled, bool rewriteOnRelease) {
    app& a = App();
    if (!FocusIs(name + "press")) return;
    a.mouse_cursor = -9;
    if (!a.mouse_left) {
        SetBusy(QString());
        MouseClear();
        if (MouseIn(fx, y, w, h) && !disabled) {
            if (rewriteOnRelease) SetText(tbx, Decimals(value.ToReal()));
            SetFocus(IdText(tbx));
            SetBusy(QString());
        } else {
            SetFocus(QString());
        }
    } else if (a.mouse_move_x != 0) {
        a.drag_value = value.ToReal();
        SetBusy(name + "drag");
        SetFocus(QString());
    }
}

// One frame of a running drag: the movement since the press point, times the
// value per unit and the Shift factor, is added up unsnapped; `next` gives the
// value to report from it and `shown` writes it into the field. The pointer
// goes back to the press point, so a drag never runs out of the screen.
template <class Next, class Shown>
void DragStep(const QString& name, const VarType& tbx, const VarType& value, int64_t script, double perUnit,
              Next next, Shown shown) {
    app& a = App();
    if (!BusyIs(name + "drag")) return;
    a.mouse_cursor = -1;
    a.drag_value += (a.mouse_x.ToReal() - a.mouse_click_x) * perUnit * a.drag_multiplier;
    window_mouse_set(int64_t(a.mouse_click_x), int64_t(a.mouse_click_y));
    const double delta = next(a.drag_value) - value.ToReal();
    if (delta != 0) {
        Report(VarType(script), VarType(delta), true);
        SetText(tbx, shown(value.ToReal() + delta));
    }
    if (!a.mouse_left) {
        SetBusy(QString());
        MouseClear();
    }
}

}  // namespace

double draw_dragger(const StringType& name, double x, double y, double w, const VarType& value, double value_mul,
                    double value_min, const VarType& value_max, const VarType& value_default, double snap_step,
                    const VarType& tbx, int64_t script, double caption_width, bool show_caption, bool disabled,
                    const VarType& help) {
    app& a = App();
    const QString key = name.ToQString();
    const double h = a.layout_row_height, maxValue = value_max.ToReal();
    const double layoutWidth = a.layout_width.ToReal();
    const double cw = show_caption ? (caption_width == -4 ? layoutWidth - w : caption_width) : 0;
    draw_set_font(a.font_bold);

    if (OutsideContent(x, y, w + cw, h)) {
        TabRecord(tbx, VarType(y));
        return 0;
    }
    const double limit = cw > 0 ? std::min(cw, layoutWidth - w) : layoutWidth - w;
    const VarType caption = string_limit(Text(VarType(name)), VarType(limit), StringType::FromQString("..."));

    if (!disabled)
        Call("context_menu_area", {VarType(x), VarType(y), VarType(w + cw), VarType(h), VarType("contextmenuvalue"),
                                   value, VarType(int64_t(1)), VarType(script), value_default});

    const double fx = x + cw;
    const QString tbxText = IdText(tbx);
    const bool hovered = MouseIn(fx, y, w, h) && ContentMouse() && !FocusIs(tbxText) && !disabled;
    if (hovered && a.mouse_left_pressed > 0) SetFocus(key + "press");
    PressStep(key, tbx, fx, y, w, h, value, disabled, true);

    DragStep(key, tbx, value, script, value_mul,
             [&](double dragged) { return SnapClamp(dragged, snap_step, value_min, maxValue); },
             [](double v) { return Decimals(v); });

    if (show_caption && !disabled && script != -4) {
        const VarType id(StringType::FromQString("drag:" + key));
        TestSeen(id);
        if (TestPress(id))
            Call("phys_crawl_drag", {value, VarType(value_min), value_max, VarType(snap_step), VarType(value_mul),
                                     VarType(script)});
    }

    const VarType edited =
        Call("draw_inputbox", {VarType(name), VarType(fx), VarType(y), VarType(w), VarType(h),
                               VarType(value_default.ToStr()), tbx, VarType(int64_t(-4)), VarType(disabled),
                               VarType(false), VarType(a.font_mono), VarType(int64_t(1))});
    double typed = 0;
    if (edited.ToReal() == 1 && script != -4 && TypedValue(tbx, value_default, typed))
        Report(VarType(script), VarType(SnapClamp(typed, snap_step, value_min, maxValue)), false);

    const bool number = value.type == VarType::TReal || value.type == VarType::TInteger;
    if (number && value_min <= value.ToReal() && value.ToReal() <= maxValue) {
        if (std::abs(maxValue) + std::abs(value_min) < 100000)
            draw_box(fx, y, w * percent(value.ToReal(), value_min, maxValue, true), h, false, VarType(color_accent_hover),
                     0.1);
    } else {
        draw_box(fx, y, w, h, false, VarType(color_error), 0.1);
    }

    if (BusyIs(key + "drag")) MicroActive(true);
    if (hovered) a.mouse_cursor = -9;

    if (show_caption) {
        const double hv = Amount(0), act = Amount(3), dis = Amount(4);
        Label(caption.ToStr(), x, y + h / 2, 0, 1, CaptionColour(hv, act, dis), CaptionAlpha(hv, act, dis), a.font_bold);
        const double captionWidth = double(string_width(caption.ToStr()));
        if (x + captionWidth + 28 < fx)
            Call("draw_help_circle",
                 {help, VarType(x + captionWidth + 4), VarType(y + h / 2 - 10), VarType(disabled), VarType(name)});
    }

    if (!BusyIs(key + "drag") && !FocusIs(tbxText)) SetText(tbx, Decimals(value.ToReal()));
    return 0;
}

double draw_dragger_sky(const StringType& name, double x, double y, const VarType& value, double value_default,
                        int64_t script, const VarType& tbx, double time_mode) {
    app& a = App();
    const QString key = name.ToQString();
    const bool timeMode = time_mode > 0;
    const double h = a.layout_row_height, layoutWidth = a.layout_width.ToReal(), w = 74;
    const double fx = x + layoutWidth - w;
    auto shown = [&](double v) { return timeMode ? VarType(rotation_get_time(v)) : Decimals(v); };
    draw_set_font(a.font_bold);

    if (OutsideContent(x, y, layoutWidth, h)) {
        TabRecord(tbx, VarType(y));
        return 0;
    }
    const VarType caption = string_limit(Text(VarType(name)), VarType(layoutWidth - w), StringType::FromQString("..."));
    Call("context_menu_area", {VarType(x), VarType(y), VarType(layoutWidth), VarType(h), VarType("contextmenuvalue"),
                               value, VarType(int64_t(timeMode ? 5 : 1)), VarType(script), VarType(value_default)});

    const QString tbxText = IdText(tbx);
    const bool hovered = MouseIn(fx, y, w, h) && ContentMouse() && !FocusIs(tbxText);
    if (hovered && a.mouse_left_pressed > 0) SetFocus(key + "press");
    PressStep(key, tbx, fx, y, w, h, value, false, !timeMode);

    DragStep(key, tbx, value, script, 1, [](double dragged) { return snap(VarType(dragged), 1).ToReal(); }, shown);

    const VarType edited = Call("draw_inputbox", {VarType(name), VarType(fx), VarType(y), VarType(w), VarType(h),
                                                  VarType(VarType(value_default).ToStr()), tbx, VarType(int64_t(-4)),
                                                  VarType(false), VarType(false), VarType(a.font_mono),
                                                  VarType(int64_t(1))});
    if (edited.ToReal() == 1 && script != -4) {
        const VarType text = TextBox(tbx).text;
        if (timeMode)
            Report(VarType(script), Call("time_get_rotation", {text}), false);
        else
            ReportTypedNumber(script, text);
    }

    if (BusyIs(key + "drag")) MicroActive(true);
    if (hovered) a.mouse_cursor = -9;

    const double hv = Amount(0), act = Amount(3), dis = Amount(4);
    Label(caption.ToStr(), x, y + h / 2, 0, 1, CaptionColour(hv, act, dis), CaptionAlpha(hv, act, dis), a.font_bold);

    if (!BusyIs(key + "drag") && !FocusIs(tbxText)) SetText(tbx, shown(value.ToReal()));
    return 0;
}

ZB_SCRIPT(draw_dragger, -4, true, false, "");
ZB_SCRIPT(draw_dragger_sky);

}  // namespace CppProject
