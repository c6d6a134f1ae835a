// The push buttons: label buttons (text with an optional icon), icon buttons
// with a toggled state, and text links.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <cmath>
#include <vector>

namespace CppProject {

namespace {

// A disabled argument of an icon button: true, or any text.
bool DisabledIcon(const VarType& d) { return d.type == VarType::TString || IsOn(d); }

}  // namespace

void RunScript(const ScriptScope& scope, const VarType& script, std::initializer_list<VarType> args) {
    if (IsNone(script)) return;
    std::vector<VarType> list;
    list.reserve(args.size() + 1);
    list.push_back(script);
    list.insert(list.end(), args);
    script_execute(ScriptScope(scope), VarArgs(list.data(), list.data() + list.size()));
}

double draw_button_label(ScriptScope scope, const VarType& name, double x, double y, double width, int64_t icon,
                         int64_t type, const VarType& script, int64_t anchor, const VarType& disabledArg,
                         const VarType& textArg) {
    app* a = AppInstance;
    if (!a) return 0;
    const StringType text = IsEmptyText(textArg) ? TextGet(name) : string(textArg);
    const double height = type == 3 ? a->toolbar_size : type == 4 ? 64 : 32;
    draw_set_font(type == 3 ? a->font_regular : type == 4 ? a->font_medium_huge : a->font_medium);
    const double tw = double(string_width(text));
    const bool hasIcon = icon != -4, fitted = width == -4;
    if (fitted) width = tw + (hasIcon ? 52 : 24);
    if (anchor == 1) x -= std::floor(width * 0.5);
    if (anchor == 2) x -= width;
    if (OutsideContent(x, y, width, height)) return 0;

    const bool disabled = IsOn(disabledArg);
    const bool mouseon = !disabled && ControlHover(x, y, width, height);
    const bool pressed = mouseon && a->mouse_left;
    MicroSet(name, script, mouseon, pressed, VarType(false));
    if (mouseon) a->mouse_cursor = CursorHand;
    const MicroValues m = MicroRead();
    const double act = std::max(m.active, m.press);

    int64_t fill, content;
    double fillAlpha, contentAlpha;
    const bool accent = type == 0 || type == 4;
    if (accent) {
        fill = Merge(Merge(Merge(color_accent, color_accent_hover, m.hover), color_accent_pressed, act),
                     color_text_tertiary, m.disabled);
        fillAlpha = Lerp(1, alpha_text_tertiary, m.disabled);
        content = color_accent_text;
        contentAlpha = alpha_accent_text;
    } else {
        fill = Merge(color_overlay, color_selection, act);
        fillAlpha = Lerp(Lerp(Lerp(0, alpha_overlay, m.hover), alpha_selection, act), 0, m.disabled);
        content = Merge(Merge(Merge(color_text_secondary, color_text_main, m.hover), color_accent, act),
                        color_text_tertiary, m.disabled);
        contentAlpha =
            Lerp(Lerp(Lerp(alpha_text_secondary, alpha_text_main, m.hover), 1, act), alpha_text_tertiary, m.disabled);
    }
    draw_box(x, y, width, height, false, VarType(fill), fillAlpha);
    if (accent) draw_box_bevel(x, y, width, height, 1, false);
    if (type == 1) {
        draw_box(x, y, width, height, false, VarType(color_level_top), draw_get_alpha());
        draw_outline(x, y, width, height, 1, VarType(Merge(color_border, color_accent, act)),
                     Lerp(alpha_border, alpha_accent, act), true);
    }
    draw_box_hover(x, y, width, height, m.press);

    double cx = fitted ? std::floor(x + (hasIcon ? 8 : 12))
                       : std::floor(x + width * 0.5 - (tw + (hasIcon ? 32 : 0)) * 0.5);
    if (hasIcon) {
        Image(uiSprites.icons, icon, cx + 12, y + height * 0.5, 1, 1, content, contentAlpha);
        cx += 32;
    }
    Label(text, cx, y + height * 0.5, 0, 1, content, contentAlpha);
    MicroGoals(mouseon, pressed, false, disabled);

    if (!disabled) TestSeen(name);
    const bool clicked = (mouseon && a->mouse_left_released) || (!disabled && TestPress(name));
    if (!clicked) return 0;
    a->test_press_id = VarType(StringType());
    RunScript(scope, script, {});
    return 1;
}

double draw_button_icon(ScriptScope scope, const VarType& name, double x, double y, double width, double height,
                        const VarType& value, int64_t icon, const VarType& script, const VarType& disabledArg,
                        const VarType& tip, int64_t sprite) {
    app* a = AppInstance;
    if (!a) return 0;
    if (sprite == -4) sprite = uiSprites.icons;
    // The tooltip comes first, whether the button is disabled or in view.
    if (!IsEmptyText(tip)) {
        const StringType tipText = TextGet(tip);
        if (tipText.Length() != 0) {
            if (ControlHover(x, y, width, height)) {
                tip_set(VarType(tipText), x, y, width, height, true);
            } else {
                a->tip_keep_full = false;
                if (!(a->tip_keybind.type == VarType::TInteger && a->tip_keybind.ToInt() == -4))
                    a->tip_keybind = VarType(int64_t(-4));
                a->tip_wrap = true;
            }
        }
    }
    if (OutsideContent(x, y, width, height)) return 0;

    const bool disabled = DisabledIcon(disabledArg);
    const bool mouseon = a->content_mouse_on > 0 && !disabled && app_mouse_box(x, y, width, height, VarType(StringType()));
    const bool custom = sprite != uiSprites.icons;
    const bool framesMode = custom && icon == -4 && sprite_get_number(sprite) >= 2;
    const bool cornerMode = custom && icon == -4 && width != height;
    if (mouseon) a->mouse_cursor = CursorHand;
    const bool pressed = mouseon && a->mouse_left;
    MicroSet(name, script, mouseon, pressed, value);
    const MicroValues m = MicroRead();
    draw_box_hover(x, y, width, height, m.press);

    const double w = framesMode ? 0 : m.active;
    const bool dim = icon == 48;
    const int64_t fill = Merge(Merge(color_overlay, color_selection, m.press),
                               Merge(Merge(color_selection, color_overlay, m.hover), color_selection, m.press), w);
    const double fillAlpha =
        Lerp(Lerp(Lerp(Lerp(0, alpha_overlay, m.hover), alpha_selection, m.press),
                  Lerp(Lerp(alpha_selection, alpha_overlay, m.hover), alpha_selection, m.press), w),
             0, m.disabled);
    const int64_t iconColour =
        Merge(Merge(Merge(Merge(dim ? color_text_tertiary : color_text_secondary, color_text_main, m.hover),
                          color_accent, m.press),
                    Merge(Merge(color_accent, color_accent_hover, m.hover), color_accent_pressed, m.press), w),
              color_text_tertiary, m.disabled);
    const double iconAlpha =
        Lerp(Lerp(Lerp(Lerp(dim ? alpha_text_tertiary : alpha_text_secondary, alpha_text_main, m.hover), 1, m.press),
                  Lerp(Lerp(alpha_accent, alpha_accent_hover, m.hover), alpha_accent_pressed, m.press), w),
             alpha_text_tertiary, m.disabled);
    draw_box(x, y, width, height, false, VarType(fill), fillAlpha);
    if (cornerMode)
        Image(sprite, 0, x, y, 1, 1, iconColour, iconAlpha);
    else if (framesMode)
        Image(sprite, int64_t(std::floor(m.active * double(sprite_get_number(sprite) - 1))), x + width * 0.5,
              y + height * 0.5, 1, 1, iconColour, iconAlpha);
    else
        Image(sprite, icon, x + width * 0.5, y + height * 0.5, 1, 1, iconColour, iconAlpha);
    MicroGoals(mouseon, pressed, IsOn(value), disabled);

    if (!disabled) TestSeen(name);
    const bool clicked = (mouseon && a->mouse_left_released) || (!disabled && TestPress(name));
    if (!clicked) return 0;
    a->test_press_id = VarType(StringType());
    RunScript(scope, script, {VarType(value.type != VarType::TString && !(value.ToReal() > 0))});
    app_mouse_clear();
    return 1;
}

// Only a link over the content area that takes the mouse can be clicked, so
// a click on a popup does not reach a link drawn beneath it.
void draw_button_text(ScriptScope scope, const VarType& textArg, double x, double y, const VarType& script,
                      const VarType& argument, const VarType& tip, int64_t font) {
    app* a = AppInstance;
    if (!a) return;
    const StringType text = string(textArg);
    draw_set_font(font);
    const double tw = double(string_width(text)), th = double(string_height(text));
    const bool mouseon = ControlHover(x, y - th, tw, th);
    const bool pressed = mouseon && a->mouse_left;
    MicroSet(textArg, script, mouseon, pressed, VarType(false));
    const MicroValues m = MicroRead();
    const int64_t colour = Merge(Merge(color_accent, color_accent_hover, m.hover), color_accent_pressed, m.press);
    const double alpha = Lerp(Lerp(alpha_accent, alpha_accent_hover, m.hover), alpha_accent_pressed, m.press);
    Label(text, x, y, 0, 2, colour, alpha);
    const double s = 3 - 3 * m.hover * (1 - m.press);
    draw_line_ext(x + s, y, x + tw - 2 * s, y, colour, m.hover * alpha);
    const bool hasScript = !IsNone(script);
    if (hasScript) TestSeen(textArg);
    if (!mouseon) {
        if (hasScript && TestPress(textArg)) {
            a->test_press_id = VarType(StringType());
            RunScript(scope, script, {argument});
        }
    } else {
        a->mouse_cursor = CursorHand;
        if (!IsEmptyText(tip)) tip_set(tip, x, y - th, tw, th, true);
        if (a->mouse_left_released && hasScript) {
            RunScript(scope, script, {argument});
            app_mouse_clear();
        }
    }
    MicroGoals(mouseon, pressed, false);
}

ZB_SCRIPT(draw_button_label, -4.0, int64_t(-4), int64_t(0), int64_t(-4), int64_t(0), false, "");
ZB_SCRIPT(draw_button_icon, int64_t(-4), false, "", int64_t(-4));
ZB_SCRIPT(draw_button_text, "", [] { return VarType(AppInstance ? AppInstance->font_regular : int64_t(0)); });

}  // namespace CppProject
