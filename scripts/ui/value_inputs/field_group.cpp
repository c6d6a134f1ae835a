// The text field group: a row (or, compact, a column) of number fields that
// are declared one by one in `app` and drawn, dragged and typed into together.
#include "generated/project/objects/object_types.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

VarType axis_edit = VarType(int64_t(0));

using namespace ValueInputs;

namespace {

void Append(VarType& member, const VarType& value) {
    if (member.type != VarType::TArray) {
        member = VarType();
        member[0] = value;
        return;
    }
    member[array_length(member)] = value;
}

VarType Entry(const VarType& member, int64_t i) { return member.Value(i); }

// The caption colour of a field by colour mode; false for a mode without one.
bool ModeColour(int64_t mode, int64_t field, const VarType& axis, double hover, double active, int64_t& colour,
                double& alpha) {
    const app& a = App();
    const bool zUp = a.setting_z_is_up > 0;
    auto byAxis = [&](int64_t x, int64_t y, int64_t z) {
        const int64_t k = axis.ToInt();
        return k == 0 ? x : k == 1 ? (zUp ? y : z) : (zUp ? z : y);
    };
    alpha = 1;
    if (mode <= 0) {
        colour = CaptionColour(hover, active, 0);
        alpha = CaptionAlpha(hover, active, 0);
    } else if (mode == 1) {
        colour = byAxis(color_axis_x, color_axis_y, color_axis_z);
    } else if (mode == 2) {
        colour = byAxis(color_bend_x, color_bend_y, color_bend_z);
    } else if (mode == 3) {
        colour = field == 0 ? color_axis_x : field == 1 ? color_axis_y : color_axis_z;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void textfield_group_reset() {
    app& a = App();
    const VarType none(int64_t(-4));
    for (VarType* member : {&a.textfield_group_names, &a.textfield_group_values, &a.textfield_group_defaults,
                            &a.textfield_group_scripts, &a.textfield_group_axes, &a.textfield_group_textboxes,
                            &a.textfield_group_icons, &a.textfield_group_steps, &a.textfield_group_mins,
                            &a.textfield_group_maxs, &a.textfield_group_captions})
        *member = none;
    a.textfield_group_count = 0;
}

void textfield_group_add(const VarArgs& args) {
    app& a = App();
    Append(a.textfield_group_names, args[0]);
    Append(a.textfield_group_values, args[1]);
    Append(a.textfield_group_defaults, args[2]);
    Append(a.textfield_group_scripts, args[3]);
    Append(a.textfield_group_axes, args[4]);
    Append(a.textfield_group_textboxes, args[5]);
    TabRecord(args[5], a.layout_y);
    const VarType none(int64_t(-4));
    Append(a.textfield_group_icons, args.Count() > 6 ? args[6] : none);
    Append(a.textfield_group_steps, args.Count() > 7 ? args[7] : none);
    if (args.Count() >= 9) {
        Append(a.textfield_group_mins, args[8]);
        Append(a.textfield_group_maxs, args[9]);
    }
    Append(a.textfield_group_captions, args.Count() > 10 ? args[10] : none);
    a.textfield_group_count = double(array_length(a.textfield_group_names));
}

VarType draw_textfield_group(const StringType& name, double x, double y, double width, double step, double value_min,
                             double value_max, double snap_step, bool label_above, bool stack_when_compact,
                             double color_mode, bool draggable, bool drag_calls_script, const VarType& help) {
    app& a = App();
    const int64_t n = int64_t(a.textfield_group_count);
    const double row = a.layout_row_height;
    const bool stacked = (a.interface_compact_alt > 0 || a.compact_layout > 0) && stack_when_compact;
    const double fw = stacked ? width : (n > 0 ? width / double(n) : width);
    const double bh = stacked ? row * double(n) : row;
    const double total = label_above ? bh + 17 : bh;

    if (OutsideContent(x, y, width, total)) {
        textfield_group_reset();
        return VarType(int64_t(0));
    }

    if (label_above) {
        draw_set_font(a.font_bold);
        const VarType caption =
            string_limit(Text(VarType(name)), a.layout_width, StringType::FromQString("..."));
        Label(caption.ToStr(), x, y, 0, 0, color_text_secondary, 0.6, a.font_bold);
        const double cw = double(string_width(caption.ToStr()));
        if (a.layout_width.ToReal() > cw + 28)
            Call("draw_help_circle", {help, VarType(x + cw + 4), VarType(y - 2), VarType(false), VarType(name)});
        y += 17;
    }

    draw_box(x, y, width, bh, false, VarType(color_level_top), draw_get_alpha());
    draw_outline(x, y, width, bh, 1, VarType(color_border), 0.15, true);

    draw_set_font(a.font_bold);
    auto captionId = [&](int64_t i) {
        const VarType c = Entry(a.textfield_group_captions, i);
        return c.type == VarType::TString ? c : Entry(a.textfield_group_names, i);
    };
    double xx = x, yy = y, cw = 16;
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (stacked)
                draw_box(xx + 1, yy - 1, fw - 2, 1, false, VarType(color_border), 0.15);
            else
                draw_box(xx, yy + 1, 1, row - 2, false, VarType(color_border), 0.15);
        }
        if (stacked)
            yy += row;
        else
            xx += fw;
        cw = std::max(cw, double(string_width(Text(captionId(i)).ToStr())) + 16);
    }

    const bool unlimited = Unlimited();
    const bool ownLimits = !(a.textfield_group_mins.type != VarType::TArray);
    VarType result;
    bool anyFocus = false;
    xx = x;
    yy = y;
    for (int64_t i = 0; i < n; ++i) {
        const VarType fieldName = Entry(a.textfield_group_names, i);
        const VarType value = Entry(a.textfield_group_values, i);
        const VarType fallback = Entry(a.textfield_group_defaults, i);
        const VarType script = Entry(a.textfield_group_scripts, i);
        const VarType tbx = Entry(a.textfield_group_textboxes, i);
        const VarType icon = Entry(a.textfield_group_icons, i);
        const VarType ownStep = Entry(a.textfield_group_steps, i);
        axis_edit = Entry(a.textfield_group_axes, i);
        const QString tbxText = IdText(tbx);
        const QString k = name.ToQString() + tbxText;

        const double fwi = fw + (!stacked && i < n - 1 ? 1 : 0);
        const double fy = stacked && i > 0 ? yy - 1 : yy;
        const double fh = stacked && i > 0 ? row + 1 : row;
        const bool hovered = MouseIn(xx, fy, fwi, fh) && ContentMouse();

        if (a.test_fields_active > 0) {
            VarType record;
            record[0] = VarType(StringType::FromQString(tbxText));
            record[1] = VarType(xx);
            record[2] = VarType(fy);
            record[3] = VarType(fwi);
            record[4] = VarType(fh);
            a.test_fields.Push(record);
        }

        const double lo = ownLimits ? Entry(a.textfield_group_mins, i).ToReal() : value_min;
        const double hi = ownLimits ? Entry(a.textfield_group_maxs, i).ToReal() : value_max;
        Call("context_menu_area", {VarType(xx), VarType(fy), VarType(fwi), VarType(fh), VarType("contextmenuvalue"),
                                   value, VarType(int64_t(1)), script, fallback});

        const bool focused = FocusIs(tbxText);
        microani_set(VarType(StringType::FromQString(tbxText)) + fieldName, script, VarType(hovered || focused),
                     VarType(false), VarType((hovered && a.mouse_left) || focused), VarType(int64_t(0)),
                     VarType(1.5), VarType(int64_t(0)), VarType(int64_t(0)));
        const double hv = Amount(0), press = Amount(2), act = std::max(press, Amount(3));
        const int64_t frame = merge_color(merge_color(color_border, color_text_tertiary, hv), color_accent, act);
        const double frameAlpha = lerp(lerp(0, 0.35, hv), 1, act);

        int64_t captionColour = 0;
        double captionAlpha = 1;
        const bool coloured = ModeColour(int64_t(color_mode), i, axis_edit, hv, act, captionColour, captionAlpha);
        const double midY = fy + std::ceil(fh * 0.5);
        if (icon.IsNumeric() && icon.ToReal() != -4)
            Call("draw_image", {VarType(uiSprites.icons), icon, VarType(std::floor(xx + 14)), VarType(midY),
                                VarType(int64_t(1)), VarType(int64_t(1)), VarType(color_text_secondary),
                                VarType(0.6)});
        else if (coloured)
            Label(Text(captionId(i)).ToStr(), xx + 8, midY, 0, 1, captionColour, captionAlpha, a.font_bold);

        draw_outline(xx, fy, fwi, fh, 1, VarType(color_level_middle), std::max(act, hv), true);
        draw_outline(xx, fy, fwi, fh, 1, VarType(frame), frameAlpha, true);
        Call("draw_box_hover", {VarType(xx), VarType(fy), VarType(fwi), VarType(fh), VarType(press)});

        const double v = value.ToReal();
        if (v < lo || v > hi)
            draw_box(xx, fy, fwi, fh, false, VarType(color_error), 0.1);
        else if (std::abs(hi) + std::abs(lo) < 100000)
            draw_box(xx, fy, fwi * percent(v, lo, hi, true), fh, false, VarType(color_accent_hover), 0.1);

        if (focused) anyFocus = true;
        Call("microani_update", {VarType(hovered), VarType(hovered && a.mouse_left),
                                 VarType(focused || BusyIs(k + "drag") || BusyIs(k + "press")), VarType(false),
                                 VarType(anyFocus)});

        draw_set_font(a.font_mono);
        const bool edited = Call("textbox_draw", {tbx, VarType(xx + cw), VarType(midY - 7), VarType(fwi - cw - 8),
                                                  VarType(int64_t(18)), VarType(true), VarType(true)})
                                .ToBool();

        if (MouseIn(xx + cw, fy, fwi - cw - 8, fh) && ContentMouse() && !focused && a.mouse_left_released) {
            SetFocus(tbxText);
            SetBusy(QString());
            a.history_serial += 1;
        }
        if (MouseIn(xx, fy, fwi, fh) && ContentMouse() && !focused && draggable) {
            a.mouse_cursor = -9;
            if (a.mouse_left_pressed > 0) {
                SetBusy(k + "press");
                a.history_serial += 1;
            }
        }
        if (BusyIs(k + "press")) {
            a.mouse_cursor = -9;
            if (!a.mouse_left) {
                SetFocus(tbxText);
                SetBusy(QString());
                MouseClear();
            } else if (a.mouse_move_x != 0) {
                a.drag_value = v;
                SetBusy(k + "drag");
            }
        }
        if (BusyIs(k + "drag")) {
            a.mouse_cursor = -1;
            const bool testing = a.test_fields_active > 0;
            const double moved = testing ? a.test_drag_x : a.mouse_x.ToReal() - a.mouse_click_x;
            const double s = ownStep.IsNumeric() && ownStep.ToReal() != -4 ? ownStep.ToReal() : step;
            a.drag_value += s * moved * a.drag_multiplier;
            if (!testing) window_mouse_set(int64_t(a.mouse_click_x), int64_t(a.mouse_click_y));
            const double d = SnapClamp(a.drag_value, snap_step, lo, hi) - v;
            const bool reported = d != 0 && script.ToReal() != -4 && drag_calls_script;
            if (reported) {
                Report(script, VarType(d), true);
            } else {
                SetText(tbx, Decimals(v + d));
                result = tbx;
            }
            if (!a.mouse_left) {
                SetBusy(QString());
                MouseClear();
                // A frame that already reported its change does not report it again.
                if (!reported) Report(script, VarType(d), true);
            }
        }

        double typed = 0;
        if (edited && TypedValue(tbx, fallback, typed)) {
            if (script.ToReal() != -4) {
                double w = snap(VarType(typed), snap_step).ToReal();
                if (!unlimited) w = median(lo, w, hi);
                Report(script, VarType(w), false);
            } else {
                result = VarType(typed);
            }
        }

        if (!BusyIs(k + "press") && !FocusIs(tbxText) && result.type == VarType::TUndefined)
            SetText(tbx, Decimals(v));

        if (stacked)
            yy += row;
        else
            xx += fw;
    }
    textfield_group_reset();
    return result;
}

ZB_SCRIPT(textfield_group_add);
ZB_SCRIPT(textfield_group_reset);
ZB_SCRIPT(draw_textfield_group, false, true, 0.0, true, true, "");

}  // namespace CppProject
