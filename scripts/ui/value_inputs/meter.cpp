// The meter, a slider with a typed field in its caption row, and the meter
// range, whose two handles edit a low and a high end that never cross.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/step/app_step.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

using namespace ValueInputs;

namespace {

constexpr double MeterHeight = 44, CaptionRow = 24, FieldWidth = 74, RangeFieldsWidth = 128;

bool Compact() {
    const app& a = App();
    return a.compact_layout > 0 || a.interface_compact_alt > 0;
}

// The value under the mouse on a meter's track: the whole width from x maps
// to a span of at least 1, clamped to the limits unless values are
// unlimited.
double TrackValue(double x, double w, double lo, double hi) {
    const double v = lo + (App().mouse_x.ToReal() - x) * std::max(1.0, hi - lo) / w;
    return Unlimited() ? v : median(lo, v, hi);
}

// A handle: backing, accent body blended by hover and press, bevel and
// highlight.
void DrawHandle(double hx, double top, double hover, double press, double active, double disabled) {
    draw_box(hx, top, 12, 20, false, VarType(color_level_middle), 1);
    int64_t c = merge_color(color_accent, color_accent_hover, hover);
    c = merge_color(c, color_accent_pressed, std::max(active, press));
    c = merge_color(c, color_text_tertiary, disabled);
    draw_box(hx, top, 12, 20, false, VarType(c), lerp(1.0, 0.35, disabled));
    Call("draw_box_bevel", {VarType(hx), VarType(top), VarType(12.0), VarType(20.0), VarType(1.0), VarType(false)});
    Call("draw_box_hover", {VarType(hx), VarType(top), VarType(12.0), VarType(20.0), VarType(active)});
}

int64_t RestColour(double amount, double disabled) {
    return merge_color(merge_color(color_text_tertiary, color_text_secondary, amount), color_border, disabled);
}
double RestAlpha(double amount, double disabled) { return lerp(lerp(0.35, 0.6, amount), 0.15, disabled); }

}  // namespace

double draw_meter(const StringType& name, const VarType& x_, const VarType& y_, const VarType& w_, const VarType& value,
                  double value_min, double value_max, double value_default, double snap_step, const VarType& tbx,
                  int64_t script, const VarType& help, bool disabled) {
    app& a = App();
    const double x = x_.ToReal(), y = y_.ToReal(), w = w_.ToReal();
    const QString key = name.ToQString();
    const bool inactive = value_min == value_max || disabled;
    if (OutsideContent(x, y, w, MeterHeight)) {
        TabRecord(tbx, y_);
        return 0;
    }
    const QString tbxText = IdText(tbx);
    const bool hovered = MouseIn(x, y, w, MeterHeight) && ContentMouse() && !disabled;
    const bool trackHovered = MouseIn(x, y + CaptionRow, w, 20) && ContentMouse() && !disabled;

    MicroSet(VarType(name), VarType(script), false, false, VarType(false));
    draw_dragger(StringType::FromQString(key + "input"), x + w - FieldWidth, y, FieldWidth, value, snap_step * 0.1,
                 value_min, VarType(value_max), VarType(value_default), snap_step, tbx, script, -4, false, disabled,
                 VarType(""));
    const double fieldActive = Amount(3);
    if (BusyIs(key) || !FocusIs(tbxText)) SetText(tbx, Decimals(value.ToReal()));

    MicroSet(VarType(name), VarType(script), trackHovered || BusyIs(key), trackHovered && a.mouse_left, VarType(false));
    Call("microani_update", {VarType(trackHovered), VarType(trackHovered && a.mouse_left), VarType(BusyIs(key)),
                             VarType(inactive), VarType(hovered || FocusIs(tbxText))});
    const double hv = Amount(0), press = Amount(2), act = Amount(3), dis = Amount(4);

    draw_set_font(a.font_bold);
    const VarType caption = string_limit(Text(VarType(name)), VarType(a.layout_width.ToReal() - FieldWidth),
                                         StringType::FromQString("..."));
    const double lit = std::max(fieldActive, act);
    Label(caption.ToStr(), x, y + a.layout_row_height / 2, 0, 1, disabled ? color_text_tertiary : CaptionColour(hv, lit, 0),
          disabled ? 0.35 : CaptionAlpha(hv, lit, 0), a.font_bold);
    const double captionWidth = double(string_width(caption.ToStr()));
    if (a.layout_width.ToReal() > captionWidth)
        Call("draw_help_circle", {help, VarType(x + captionWidth + 4), VarType(y + 2), VarType(false), VarType(name)});

    if (Compact()) return 0;

    const double top = y + CaptionRow, ty = top + 10, bx = x + 6;
    if (!disabled)
        Call("context_menu_area", {VarType(x), VarType(top), VarType(w), VarType(20.0), VarType("contextmenuvalue"),
                                   value, VarType(int64_t(1)), VarType(script), VarType(value_default)});

    if (!inactive && script != -4) {
        const VarType id(StringType::FromQString("slide:" + key));
        TestSeen(id);
        if (TestPress(id))
            Call("phys_crawl_drag", {value, VarType(value_min), VarType(value_max), VarType(snap_step),
                                     VarType(int64_t(0)), VarType(script)});
    }

    // A zero width has no track to map the mouse onto.
    const bool track = w > 0;
    if (trackHovered && track) {
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0) {
            SetBusy(key);
            SetFocus(key);
        }
    }
    if (BusyIs(key)) {
        a.mouse_cursor = -21;
        if (track) {
            a.meter_drag_value = TrackValue(x, w, value_min, value_max);
            const double delta = snap(VarType(a.meter_drag_value), snap_step).ToReal() - value.ToReal();
            if (delta != 0) Report(VarType(script), VarType(delta), true);
        }
        if (!a.mouse_left) {
            SetBusy(QString());
            MouseClear();
        }
    }

    const double shown = BusyIs(key) ? a.meter_drag_value : value.ToReal();
    double fill, hx;
    if (inactive) {
        fill = w * 0.5;
        hx = bx + fill - 6;
    } else {
        fill = std::floor(percent(shown, value_min, value_max, true) * (w - 12));
        hx = bx + fill - 6;
        // Ticks and the stepped fill need at least one whole step; a snap
        // wider than the span or no snap leaves the continuous fill.
        const double steps = snap_step > 0 ? std::floor((value_max - value_min) / snap_step) : 0;
        if (steps >= 1 && steps <= 64 && w > 0) {
            if (w / steps > 20)
                for (int64_t i = 0; i <= int64_t(steps); ++i) {
                    const double tx = x + double(i) / steps * w;
                    Call("draw_line_ext", {VarType(tx), VarType(ty - 6), VarType(tx), VarType(ty + 6),
                                           VarType(color_border), VarType(0.15)});
                }
            fill = snap(VarType(std::floor(percent(shown, value_min, value_max, true) * w)), w / steps).ToReal();
            hx = median(bx, bx + fill - 6, bx + w - 12) - 6;
        }
    }

    const double rest = std::max({hv, act, press});
    draw_box(hx, ty - 1, x + w - hx, 2, false, VarType(RestColour(rest, dis)), RestAlpha(rest, dis));
    draw_box(x, ty - 1, hx - x, 2, false, VarType(merge_color(color_accent, color_text_tertiary, dis)),
             lerp(1.0, 0.35, dis));
    DrawHandle(hx, ty - 10, hv, press, act, dis);
    return 0;
}

double draw_meter_range(const StringType& name, const VarType& x_, const VarType& y_, double w, double value_min,
                        double value_max, double snap_step, const VarType& low, const VarType& high,
                        double low_default, double high_default, const VarType& low_tbx, const VarType& high_tbx,
                        int64_t low_script, int64_t high_script) {
    app& a = App();
    const double x = x_.ToReal(), y = y_.ToReal();
    const QString key = name.ToQString(), minState = key + "min", maxState = key + "max";
    if (OutsideContent(x, y, w, MeterHeight)) return 0;
    const bool hovered = MouseIn(x, y, w, MeterHeight) && ContentMouse();
    const bool trackHovered = MouseIn(x, y + CaptionRow, w, 20) && ContentMouse();
    const double lowValue = low.ToReal(), highValue = high.ToReal();

    MicroSet(VarType(name), VarType(int64_t(-4)), false, false, VarType(false));
    auto add = [](const QString& field, const VarType& v, double def, int64_t script, const VarType& tbx, double lo,
                  double hi) {
        VarType args[10] = {VarType(StringType::FromQString(field)),
                            v,
                            VarType(def),
                            VarType(script),
                            VarType(int64_t(0)),
                            tbx,
                            VarType(int64_t(-4)),
                            VarType(0.1),
                            VarType(lo),
                            VarType(hi)};
        textfield_group_add(VarArgs(args, args + 10));
    };
    add(key + "mininput", low, low_default, low_script, low_tbx, value_min, std::min(highValue, value_max));
    add(key + "maxinput", high, high_default, high_script, high_tbx, std::max(lowValue, value_min), value_max);
    draw_textfield_group(name, x + w - RangeFieldsWidth, y, RangeFieldsWidth, 0, -4, -4, snap_step, false, false, 0,
                         true, true, VarType(""));
    const double fieldsFocus = Amount(5);

    const bool dragged = BusyIs(minState) || BusyIs(maxState);
    MicroSet(VarType(name), VarType(int64_t(-4)), dragged || trackHovered, trackHovered && a.mouse_left, VarType(false));
    Call("microani_update", {VarType(dragged || trackHovered), VarType(trackHovered && a.mouse_left),
                             VarType(dragged), VarType(false), VarType(hovered || fieldsFocus > 0)});
    const double hv = Amount(0), press = Amount(2), act = Amount(3);

    draw_set_font(a.font_bold);
    const VarType caption =
        string_limit(Text(VarType(name)), VarType(w - RangeFieldsWidth), StringType::FromQString("..."));
    const double lit = std::max(fieldsFocus, act);
    Label(caption.ToStr(), x, y + a.layout_row_height / 2, 0, 1, CaptionColour(hv, lit, 0), CaptionAlpha(hv, lit, 0),
          a.font_bold);

    if (Compact()) return 0;

    const double top = y + CaptionRow, bx = x + 6, ty = top + 10;
    auto handleX = [&](double shown) {
        return bx + std::floor(percent(shown, value_min, value_max, true) * (w - 12)) - 6;
    };
    double lx = handleX(BusyIs(minState) ? a.meter_drag_value : lowValue);
    double hx = handleX(BusyIs(maxState) ? a.meter_drag_value : highValue);
    const bool lowHovered = MouseIn(lx, ty - 10, 12, 20) && ContentMouse();
    const bool highHovered = MouseIn(hx, ty - 10, 12, 20) && ContentMouse();

    if (trackHovered && BusyStateIdle(a.interface_busy)) {
        if (lowHovered || highHovered) a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0 && w > 0) {
            if (lowHovered)
                SetBusy(minState);
            else if (highHovered)
                SetBusy(maxState);
            SetFocus(key);
        }
        if (a.mouse_right_pressed) {
            Report(VarType(low_script), VarType(low_default), false);
            Report(VarType(high_script), VarType(high_default), false);
        }
    }

    if ((BusyIs(minState) || BusyIs(maxState)) && w > 0) {
        a.mouse_cursor = -21;
        a.meter_drag_value = TrackValue(x, w, value_min, value_max);
        const double snapped = snap(VarType(a.meter_drag_value), snap_step).ToReal();
        if (BusyIs(minState)) {
            const double delta = std::min(snapped, highValue) - lowValue;
            if (delta != 0) Report(VarType(low_script), VarType(delta), true);
        } else {
            const double delta = std::max(snapped, lowValue) - highValue;
            if (delta != 0) Report(VarType(high_script), VarType(delta), true);
        }
        if (!a.mouse_left) {
            SetBusy(QString());
            MouseClear();
        }
    }
    if (BusyIs(minState)) lx = std::min(lx, hx);
    if (BusyIs(maxState)) hx = std::max(lx, hx);

    const double rest = std::max({hv, act, press});
    draw_box(x, ty - 1, lx - x, 2, false, VarType(RestColour(rest, 0)), RestAlpha(rest, 0));
    draw_box(hx, ty - 1, x + w - hx, 2, false, VarType(RestColour(rest, 0)), RestAlpha(rest, 0));
    draw_box(lx, ty - 1, hx - lx, 2, false, VarType(color_accent), 1.0);

    for (const bool isLow : {true, false}) {
        const QString state = isLow ? minState : maxState;
        const bool over = isLow ? lowHovered : highHovered;
        MicroSet(VarType(StringType::FromQString(state)), VarType(isLow ? low_script : high_script),
                 BusyIs(state) || over, over && a.mouse_left, VarType(false));
        Call("microani_update", {VarType(BusyIs(state) || over), VarType(over && a.mouse_left), VarType(false)});
        DrawHandle(isLow ? lx : hx, ty - 10, Amount(0), Amount(2), Amount(3), 0);
    }
    return 0;
}

ZB_SCRIPT(draw_meter, "", false);
ZB_SCRIPT(draw_meter_range);

}  // namespace CppProject
