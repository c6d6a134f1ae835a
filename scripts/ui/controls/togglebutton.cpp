// Toggle-button rows: the option list registered before the call, laid out
// in rows of equal item count that span the width, and the chosen option's
// script run once the whole row is drawn.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

VarType action_component = VarType(int64_t(0));

namespace {

VarType Element(const VarType& list, int64_t i) {
    return list.type == VarType::TArray ? list.Arr()->Get(i) : VarType();
}

void Append(VarType& list, const VarType& value) {
    if (list.type != VarType::TArray) list = VarType(ArrType());
    list.Arr()->Push(value);
}

int64_t Length(const VarType& list) { return list.type == VarType::TArray ? list.Arr()->length : 0; }

}  // namespace

void togglebutton_add(const VarType& name, const VarType& icon, const VarType& value, const VarType& selected,
                      const VarType& script, const VarType& component) {
    app* a = AppInstance;
    if (!a) return;
    Append(a->togglebutton_names, name);
    Append(a->togglebutton_icons, icon);
    Append(a->togglebutton_values, value);
    Append(a->togglebutton_active, selected);
    Append(a->togglebutton_scripts, script);
    Append(a->togglebutton_components, component);
    a->togglebutton_count = Length(a->togglebutton_names);
}

void togglebutton_reset() {
    app* a = AppInstance;
    if (!a) return;
    for (VarType* list : {&a->togglebutton_names, &a->togglebutton_icons, &a->togglebutton_values,
                          &a->togglebutton_active, &a->togglebutton_scripts, &a->togglebutton_components})
        *list = VarType(int64_t(-4));
    a->togglebutton_count = 0;
}

double draw_togglebutton(ScriptScope scope, const VarType& name, double x, double y, double showText, bool label,
                         bool wrap, const VarType& help) {
    app* a = AppInstance;
    if (!a) return 0;
    const double w = a->layout_width.ToReal(), h = a->button_height;
    const int64_t n = Length(a->togglebutton_names);
    const bool captions = showText > 0;
    static const StringType dots = StringType::FromCStr("...");

    // Layout: item widths, rows of equal count, slot widths spread per row.
    draw_set_font(a->font_medium);
    ArrType widths;
    widths.Reserve(n);
    for (int64_t i = 0; i < n; ++i) {
        const double text = captions ? double(string_width(string(VarType(TextGet(Element(a->togglebutton_names, i))))))
                                     : 0;
        widths.Push(VarType(text + 16 + (Element(a->togglebutton_icons, i).ToReal() != -4 ? 32 : 0)));
    }
    int64_t rows = captions && wrap ? int64_t(ui_fit_rows(VarType(widths), w)) : 1;
    const int64_t perRow = std::max<int64_t>(1, int64_t(std::ceil(double(n) / double(std::max<int64_t>(rows, 1)))));
    rows = std::max<int64_t>(1, int64_t(std::ceil(double(n) / double(perRow))));
    std::vector<double> slots(size_t(n), 0.0);
    for (int64_t r = 0; r < rows; ++r) {
        const int64_t first = r * perRow, end = std::min(n, (r + 1) * perRow);
        ArrType rowWidths;
        for (int64_t i = first; i < end; ++i) rowWidths.Push(widths.Get(i));
        const ArrType spread = ui_fit_spread(VarType(rowWidths), w);
        for (int64_t i = first; i < end; ++i) slots[size_t(i)] = spread.Get(i - first).ToReal();
    }
    a->layout_row_height += double(rows - 1) * h;

    if (OutsideContent(x, y, w, double(rows) * h + 17)) {
        togglebutton_reset();
        return 0;
    }

    if (label) {
        draw_set_font(a->font_bold);
        const StringType text = TextGet(name);
        Label(string_limit(VarType(text), VarType(w), dots).ToStr(), x, y - 3, 0, 0, color_text_secondary,
              alpha_text_secondary);
        const double tw = double(string_width(text));
        if (w > tw + 28) draw_help_circle(help, x + tw + 4, y - 5, false, name);
        y += 17;
    }

    for (int64_t r = 0; r < rows; ++r) {
        const double rowy = y + double(r) * h;
        draw_box(x, rowy, w, h, false, VarType(color_level_top), draw_get_alpha());
        draw_outline(x, rowy, w, h, 1, VarType(color_border), alpha_border, true);
        double left = x;
        for (int64_t i = r * perRow; i < std::min(n, (r + 1) * perRow); ++i) {
            if (i > r * perRow) draw_box(left, rowy + 1, 1, h - 2, false, VarType(color_border), alpha_border);
            left += slots[size_t(i)];
        }
    }

    const StringType nameText = string(name);
    int64_t chosen = -1;
    double xx = x, rowy = y;
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0 && i % perRow == 0) {
            xx = x;
            rowy += h;
        }
        const double slot = slots[size_t(i)];
        const double bw = (i % perRow < perRow - 1 && i < n - 1) ? slot + 1 : slot;
        const VarType optionName = Element(a->togglebutton_names, i);
        const int64_t icon = Element(a->togglebutton_icons, i).ToInt();
        const bool selected = IsOn(Element(a->togglebutton_active, i));
        const VarType script = Element(a->togglebutton_scripts, i);
        const bool mouseon = ControlHover(xx, rowy, slot, h);
        if (mouseon) a->mouse_cursor = CursorHand;
        const bool pressed = mouseon && a->mouse_left;
        const StringType optionText = string(optionName);
        MicroSet(VarType(StringType::FromQString(nameText.ToQString() + optionText.ToQString())), VarType(int64_t(-4)),
                 mouseon, pressed, VarType(selected));
        const MicroValues m = MicroRead();
        const double mix = std::max(m.press, m.active);
        const int64_t fill = Merge(color_overlay, color_selection, mix);
        const double fillAlpha = Lerp(Lerp(0, alpha_overlay, m.hover), alpha_selection, mix);
        const int64_t content = Merge(Merge(color_text_secondary, color_text_main, m.hover), color_accent, mix);
        const double contentAlpha = Lerp(Lerp(alpha_text_secondary, alpha_text_main, m.hover), 1, mix);
        const int64_t frame = Merge(Merge(color_border, color_text_tertiary, m.hover), color_accent, mix);
        const double frameAlpha = Lerp(Lerp(0, alpha_text_tertiary, m.hover), alpha_accent, mix);
        draw_box(xx, rowy, bw, h, false, VarType(fill), fillAlpha);

        draw_set_font(a->font_medium);
        const bool hasIcon = icon != -4;
        const StringType full = string(VarType(TextGet(optionName)));
        StringType caption;
        if (captions) {
            caption = string_limit(VarType(full), VarType(bw - 16 - (hasIcon ? 32 : 0)), dots).ToStr();
            if (!(caption == full)) tip_set(VarType(full), xx, rowy, bw, h, true);
        }
        const double tw = captions ? double(string_width(caption)) : 0;
        double cx = std::floor(xx + bw * 0.5 - (tw + (hasIcon ? 32 : 0)) * 0.5);
        if (caption.Length() == 0 || !captions) cx = std::floor(xx + bw * 0.5 - 12);
        if (hasIcon) {
            Image(uiSprites.icons, icon, cx + 12, rowy + h * 0.5, 1, 1, content, contentAlpha);
            cx += 32;
        }
        if (captions) {
            draw_set_font(a->font_medium);
            Label(caption, cx, rowy + h * 0.5, 0, 1, content, contentAlpha);
        }
        draw_outline(xx, rowy, bw, h, 1, VarType(color_level_middle), std::max(mix, m.hover), true);
        draw_outline(xx, rowy, bw, h, 1, VarType(frame), frameAlpha, true);
        draw_box_hover(xx, rowy, bw, h, m.press);
        MicroGoals(mouseon && !a->mouse_left, mouseon && a->mouse_left, selected);

        const bool hasScript = !IsNone(script);
        const VarType testName(StringType::FromQString(nameText.ToQString() + QLatin1Char('/') + optionText.ToQString()));
        if (hasScript) TestSeen(testName);
        if ((mouseon && a->mouse_left_released) || TestPress(testName)) {
            a->test_press_id = VarType(StringType());
            if (hasScript) chosen = i;
        }
        xx += slot;
    }

    if (chosen >= 0) {
        const VarType script = Element(a->togglebutton_scripts, chosen);
        const VarType value = Element(a->togglebutton_values, chosen);
        action_component = Element(a->togglebutton_components, chosen);
        if (IsNone(value))
            RunScript(scope, script, {});
        else
            RunScript(scope, script, {value});
        action_component = VarType(int64_t(0));
    }
    togglebutton_reset();
    return 0;
}

ZB_SCRIPT(togglebutton_add, int64_t(0));
ZB_SCRIPT(togglebutton_reset);
ZB_SCRIPT(draw_togglebutton, true, true, true, "");

}  // namespace CppProject
