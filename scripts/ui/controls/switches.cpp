// Controls of a Boolean setting or one choice of a group: the switch with its
// sliding knob and wrapping label, the checkbox and the radio button.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <cmath>

namespace CppProject {

namespace {

const StringType& Dots() {
    static const StringType dots = StringType::FromCStr("...");
    return dots;
}

// The colour and alpha of a switch track or checkbox frame: from the idle
// text colour towards the accent as it is hovered, pressed and switched on,
// and to the faint text colour as it is disabled.
struct Mark {
    int64_t colour;
    double alpha;
};
Mark MarkOf(const MicroValues& m) {
    const int64_t off = Merge(Merge(color_text_secondary, color_text_main, m.hover), color_accent, m.press);
    const double offAlpha = Lerp(Lerp(alpha_text_secondary, alpha_text_main, m.hover), alpha_accent, m.press);
    const int64_t on = Merge(Merge(color_accent, color_accent_hover, m.hover), color_accent_pressed, m.press);
    const double onAlpha = Lerp(Lerp(alpha_accent, alpha_accent_hover, m.hover), alpha_accent_pressed, m.press);
    return {Merge(Merge(off, on, m.active), color_text_tertiary, m.disabled),
            Lerp(Lerp(offAlpha, onAlpha, m.active), alpha_text_tertiary, m.disabled)};
}

StringType EduTipJoin(const StringType& text, const VarType& name) {
    return CallScriptNamed("edu_tip_join", {VarType(text), name}, "CppProject::draw_switch_label").ToStr();
}

}  // namespace

ArrType draw_switch_label(const VarType& name, double width, const VarType& tip, const VarType& helpKey, bool wrap) {
    const app* a = AppInstance;
    StringType text = TextGet(name);
    if (a) draw_set_font(a->font_bold);
    const VarType& key = IsEmptyText(helpKey) ? name : helpKey;
    const StringType tipText = IsEmptyText(tip) ? StringType() : TextGet(tip);
    const double helpWidth = EduTipJoin(tipText, key).Length() != 0 ? 24 : 0;
    int64_t lines = 1;
    double extra = 0;
    if (wrap && width - 32 < double(string_width(text)) + helpWidth) {
        text = ui_text_wrap(VarType(text), width - 32 - helpWidth, 2).ToStr();
        const int64_t breaks = string_count(StringType::FromCStr("\n"), text);
        extra = double(breaks) * double(string_height(StringType::FromCStr("A")));
        lines = breaks + 1;
    }
    ArrType out;
    out.Reserve(4);
    out.Push(VarType(text));
    out.Push(VarType(lines));
    out.Push(VarType(helpWidth));
    out.Push(VarType(extra));
    return out;
}

double draw_switch(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                   const VarType& script, const VarType& tip, const VarType& disabledArg, const VarType& helpKey,
                   bool wrap) {
    app* a = AppInstance;
    if (!a) return 0;
    const double width = a->layout_width.ToReal();
    const ArrType label = draw_switch_label(name, width, tip, helpKey, wrap);
    const double h = a->control_height, extra = label.Get(3).ToReal(), total = h + extra;
    a->layout_row_height += extra;
    const double sx = x + width - 22, sy = y + h * 0.5 - 7;
    if (OutsideContent(x, y, width, total)) return 0;

    const bool disabled = IsOn(disabledArg), on = IsOn(value);
    const bool mouseon = !disabled && ControlHover(sx, sy, total, 16);
    const bool pressed = mouseon && a->mouse_left;
    if (mouseon) a->mouse_cursor = CursorHand;
    const double knobGoal = mouseon && (a->mouse_left || a->mouse_left_released) ? 0.5 : on ? 1 : 0;
    MicroSet(name, script, mouseon, pressed, value, disabled ? 1 : 0, knobGoal);
    const MicroValues m = MicroRead();
    const Mark mark = MarkOf(m);
    draw_box(sx, sy, 20, 14, false, VarType(mark.colour), mark.alpha);
    const double kx = std::floor(m.knob * 8) + sx + 2, ky = sy + 2;
    draw_box(kx, ky, 8, 10, false, VarType(color_accent_text), 1);
    draw_box_bevel(kx, ky, 8, 10, 1, ThemeNamedLight());
    draw_box_hover(sx, sy, 20, 14, m.press);

    draw_set_font(a->font_bold);
    const StringType text = label.Get(0).ToStr();
    const StringType shown =
        label.Get(1).ToInt() > 1 ? text : string_limit(VarType(text), VarType(width - 32), Dots()).ToStr();
    Label(shown, x, y + total * 0.5, 0, 1, Merge(color_text_secondary, color_text_tertiary, m.disabled),
          Lerp(alpha_text_secondary, alpha_text_tertiary, m.disabled));
    MicroGoals(mouseon, pressed, on, disabled, 0, knobGoal);

    const int64_t lastBreak = string_last_pos(StringType::FromCStr("\n"), text);
    const StringType last = lastBreak > 0 ? string_copy(text, lastBreak + 1, text.Length()) : text;
    const double lastWidth = double(string_width(last));
    if (width - 32 >= lastWidth + label.Get(2).ToReal())
        draw_help_circle(tip, x + lastWidth + 4, y + total - h * 0.5 - 10, disabled, IsEmptyText(helpKey) ? name : helpKey);

    if (!disabled) TestSeen(name);
    const bool clicked = (mouseon && a->mouse_left_released) || (!disabled && TestPress(name));
    if (!clicked) return 0;
    a->test_press_id = VarType(StringType());
    RunScript(scope, script, {VarType(!on)});
    return 1;
}

double draw_checkbox(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                     const VarType& script, const VarType& tip) {
    app* a = AppInstance;
    if (!a) return 0;
    const StringType text = TextGet(name);
    draw_set_font(a->font_bold);
    const double w = double(string_width(text)) + 32, h = a->control_height;
    if (OutsideContent(x, y, w, h)) return 0;
    const bool mouseon = ControlHover(x, y, w, h);
    const bool pressed = mouseon && a->mouse_left;
    if (mouseon) a->mouse_cursor = CursorHand;
    MicroSet(name, script, mouseon, pressed, value);
    const MicroValues m = MicroRead();
    const Mark mark = MarkOf(m);
    const double bx = x, by = y + h * 0.5 - 8;
    draw_outline(bx, by, 16, 16, 2 + 6 * m.active, VarType(mark.colour), mark.alpha, true);
    Image(uiSprites.checkbox_tick, 0, bx + 8, by + 8, 1, 1, color_level_middle, m.active);
    draw_box_hover(bx, by, 16, 16, m.press);

    const double width = a->layout_width.ToReal();
    const StringType shown = string_limit(VarType(text), VarType(width - 24), Dots()).ToStr();
    if (!(shown == text)) tip_set(VarType(text), x, y, width, h, true);
    Label(shown, x + 24, y + h * 0.5, 0, 1, color_text_secondary, alpha_text_secondary);
    MicroGoals(mouseon, pressed, IsOn(value));
    const double shownWidth = double(string_width(shown));
    if (width >= shownWidth + 44) draw_help_circle(tip, x + 24 + shownWidth + 4, y + h * 0.5 - 10, false, name);

    TestSeen(name);
    const bool clicked = (mouseon && a->mouse_left_released) || TestPress(name);
    if (!clicked) return 0;
    a->test_press_id = VarType(StringType());
    RunScript(scope, script, {VarType(!IsOn(value))});
    return 1;
}

// No visibility test: a radio button is always drawn and hit-tested. The
// self-test knows it as its name, "=" and its value.
bool draw_radiobutton(ScriptScope scope, const VarType& name, double x, double y, const VarType& value,
                      bool selected, const VarType& script) {
    app* a = AppInstance;
    if (!a) return false;
    const StringType text = TextGet(name);
    draw_set_font(a->font_bold);
    const double h = a->control_height, w = double(string_width(text)) + h;
    const bool mouseon = ControlHover(x, y, w, h);
    const bool pressed = mouseon && a->mouse_left;
    if (mouseon) a->mouse_cursor = CursorHand;
    MicroSet(name, script, mouseon, pressed, VarType(selected));
    const MicroValues m = MicroRead();
    const double cx = x + 10, cy = y + h * 0.5;
    const int64_t ring = Merge(Merge(color_text_secondary, color_accent, m.press), color_accent, m.active);
    const double ringAlpha = Lerp(Lerp(alpha_text_secondary, 1, m.press), 1, m.active);
    const int64_t sprite = uiSprites.radiobutton;
    Image(sprite, 0, cx, cy, 1, 1, ring, ringAlpha * (1 - m.active) * (1 - m.hover));
    Image(sprite, 1, cx, cy, 1, 1, ring, ringAlpha * (1 - m.active) * m.hover);
    Image(sprite, 2, cx, cy, 1, 1, ring, ringAlpha * m.active);
    Image(uiSprites.radiobutton_hover, 0, cx, cy, 1, 1, color_accent_hover, alpha_accent_hover * m.hover);
    Label(text, x + 28, y + h * 0.5, 0, 1, color_text_secondary, alpha_text_secondary, a->font_regular);
    MicroGoals(mouseon, pressed, selected);

    const VarType testName(StringType::FromQString(name.ToStr().ToQString() + QLatin1Char('=') +
                                                   string(value).ToQString()));
    TestSeen(testName);
    const bool clicked = (mouseon && a->mouse_left_released) || TestPress(testName);
    if (!clicked) return false;
    a->test_press_id = VarType(StringType());
    RunScript(scope, script, {value});
    return true;
}

ZB_SCRIPT(draw_switch_label);
ZB_SCRIPT(draw_switch, "", false, "", true);
ZB_SCRIPT(draw_checkbox, "");
ZB_SCRIPT(draw_radiobutton);

}  // namespace CppProject
