// Buttons with one purpose each: a swatch of the accent-colour row, the
// header of a collapsible section, and a colour field that opens the colour
// picker.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/builtins/app_natives.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/ui/tooltip/tooltip.h"

#include <cmath>

namespace CppProject {

// Index 0..8 picks the theme's accent, above 8 the custom accent; a click
// chooses it and keeps the frame loop awake while the colours change.
double draw_button_accent(double x, double y, double width, double height, int64_t index) {
    app* a = AppInstance;
    if (!a) return 0;
    const double w = std::floor(width), h = std::floor(height);
    if (OutsideContent(x, y, w, h)) return 0;
    const bool hover = ControlHover(x, y, w, h);
    const bool pressed = hover && a->mouse_left;
    int64_t colour = -4;
    if (index <= 8)
        if (const obj_theme* theme = CurrentTheme()) colour = theme->accents.Get(index).ToInt();
    if (hover) a->mouse_cursor = CursorHand;
    const bool active = index == a->setting_accent;
    MicroSet(VarType(StringType::FromQString(QStringLiteral("accentlistitem") + QString::number(index))),
             VarType(int64_t(-4)), hover, pressed, VarType(active));
    MicroGoals(hover, pressed, active);
    const MicroValues m = MicroRead();
    if (colour != -4) {
        draw_box(x, y, w, h, false, VarType(colour), 1);
        Image(uiSprites.icons, 348, x + w * 0.5, y + h * 0.5, 1, 1, color_level_middle, m.active);
    } else {
        draw_outline(x + 1, y + 1, w - 2, h - 2, 1, VarType(color_border), alpha_border, false);
        draw_box(x, y, w, h, false, a->setting_accent_custom, m.active);
        Image(uiSprites.icons, 254, x + w * 0.5, y + h * 0.5, 1, 1,
              Merge(color_text_secondary, color_level_middle, m.active), Lerp(alpha_text_secondary, 1, m.active));
        tip_set(VarType(TextGet(VarType("tooltipcustomaccentcolor"))), x, y, w, h, true);
    }
    draw_box(x, y, w, h, false, VarType(Merge(White, Black, m.press)),
             Lerp(Lerp(0, 0.17, m.hover * (1 - m.press)), 0.2, m.press));
    draw_box_hover(x, y, w, h, m.hover);
    if (!(hover && a->mouse_left_released)) return 0;
    a->setting_accent = index;
    a->theme_fade_until = current_time() + 10000;
    a->theme_changed = true;
    return 1;
}

// The header of a collapsible section at the layout cursor: chevron,
// caption (or a feature switch with the caption), help circle; publishes
// how far the section is open in collapse_amount.
double draw_button_collapse(ScriptScope scope, const VarType& name, const VarType& open, const VarType& script,
                            const VarType& enabledArg, const VarType& caption, const VarType& tip) {
    app* a = AppInstance;
    if (!a) return 0;
    const char* self = "CppProject::draw_button_collapse";
    const bool enabled = IsOn(enabledArg), isOpen = IsOn(open);
    const bool withSwitch = script.ToReal() >= 1;
    draw_set_font(a->font_bold);
    const double x = a->layout_x.ToReal() - 8, ly = a->layout_y.ToReal();
    const double cy = ly + a->layout_row_height * 0.5;
    const StringType captionText = TextGet(caption);
    const double tw = double(string_width(captionText));
    const bool hover = enabled && ControlHover(x, ly, tw + 26, 24);
    const bool pressed = hover && a->mouse_left, clicked = hover && a->mouse_left_released;
    const VarType helpKey =
        CallScriptNamed("edu_tip", {caption}, self).ToStr().Length() != 0 ? caption : name;
    const VarType openEnabled(isOpen && enabled);

    if (OutsideContent(x, ly, tw + 26, 24)) {
        collapse_amount = test_reduced_motion(open, openEnabled);
        if (withSwitch)
            a->layout_row_height +=
                draw_switch_label(caption, a->layout_width.ToReal() - 16, tip, helpKey, true).Get(3).ToReal();
        return 0;
    }

    const bool chevronShown = !OutsideContent(x, cy - 10, 20, 20);
    draw_button_icon(ScriptScope(scope), VarType(StringType::FromQString(name.ToStr().ToQString() + QStringLiteral("collapse"))),
                     x, cy - 10, 20, 20, openEnabled, -4, VarType(int64_t(-4)), VarType(!enabled), VarType(StringType()),
                     uiSprites.chevron_ani);
    if (chevronShown) MicroGoals(hover, pressed, isOpen && enabled);
    if (hover) a->mouse_cursor = CursorHand;
    a->layout_x += int64_t(16);
    a->layout_width -= int64_t(16);
    a->row_indented = true;
    collapse_amount =
        test_reduced_motion(open, chevronShown ? VarType(MicroRead().active) : VarType(isOpen && enabled ? 1.0 : 0.0));

    if (!withSwitch) {
        Label(captionText, a->layout_x.ToReal(), a->layout_y.ToReal() + a->layout_row_height * 0.5, 0, 1,
              color_text_secondary, alpha_text_secondary, a->font_bold);
        draw_help_circle(tip, a->layout_x.ToReal() + tw + 4, a->layout_y.ToReal() + 2, false, helpKey);
    } else {
        draw_switch(ScriptScope(scope), caption, a->layout_x.ToReal(), a->layout_y.ToReal(), enabledArg, script, tip,
                    VarType(false), helpKey, true);
    }
    if (clicked) {
        auto* map = static_cast<Map*>(Asset::Find(collapse_map, AssetKey(AssetKind::Map)));
        if (map && map->Exists(name))
            CallScriptNamed("action_collapse", {name, VarType(!IsOn(map->Find(name)))}, self);
    }
    return clicked ? 1 : 0;
}

// A caption and a colour swatch; a click on the swatch opens the colour
// picker for the value, a right-click on the field the value's menu.
bool draw_button_color(const VarType& name, double x, double y, const VarType& widthArg,
                       const VarType& value, const VarType& fallback, bool hsv, const VarType& script) {
    app* a = AppInstance;
    if (!a) return false;
    const char* self = "CppProject::draw_button_color";
    const double width = widthArg.ToReal();
    const bool small = (widthArg.type == VarType::TReal || widthArg.type == VarType::TInteger) && width < 32;
    const double h = small ? 24 : a->control_height;
    const bool stacked = !small && !(a->layout_compact_override > 0) && a->columns_count.ToReal() > 1;
    double sx = x, sw = width, swatchY = y, limit = 0;
    if (stacked) {
        swatchY = y + 17;
        limit = width - 8;
    } else if (!small) {
        sx = x + std::floor(width * 0.5);
        sw = std::floor(width * 0.5);
        limit = std::floor(width * 0.5) - 16;
    }
    const auto* picker = static_cast<const obj_colorpicker*>(
        Asset::Find(a->colorpicker, AssetKey(AssetKind::Object, obj_colorpicker::TypeNumber)));
    const bool open = a->open_menu_name.ToQString() == QLatin1String("colorpicker") && picker && picker->value_name == name;
    const bool hover = ControlHover(sx, swatchY, sw, h);
    const bool pressed = hover && a->mouse_left;
    if (hover) a->mouse_cursor = CursorHand;
    bool result = CallScriptNamed("context_menu_area", {VarType(x), VarType(swatchY), VarType(width), VarType(h),
                                                        VarType("contextmenuvalue"), value, VarType(int64_t(4)), script,
                                                        fallback},
                                  self)
                      .ToBool();
    MicroSet(name, script, hover, pressed, VarType(open));
    const MicroValues m = MicroRead();
    draw_box(sx, swatchY, sw, h, false, VarType(color_level_top), 1);
    draw_box(sx, swatchY, sw, h, false, VarType(Merge(Merge(Black, color_overlay, m.hover), color_selection, m.active)),
             Lerp(Lerp(0, alpha_overlay, m.hover), alpha_selection, m.active));
    draw_outline(sx, swatchY, sw, h, 1, VarType(Merge(Merge(color_border, color_text_tertiary, m.hover), color_accent, m.active)),
                 Lerp(Lerp(alpha_border, alpha_text_tertiary, m.hover), alpha_accent, m.active), true);
    draw_box(sx + 4, swatchY + 4, sw - 8, h - 8, false, value, 1);
    draw_outline(sx + 4, swatchY + 4, sw - 8, h - 8, 1, VarType(color_border), alpha_border, true);
    draw_box_hover(sx, swatchY, sw, h, m.press);
    if (!small) {
        draw_set_font(a->font_bold);
        const StringType text = string_limit(VarType(TextGet(name)), VarType(limit), StringType::FromCStr("...")).ToStr();
        const int64_t colour = Merge(Merge(color_text_secondary, color_text_main, m.hover), color_accent, m.active);
        const double alpha = Lerp(Lerp(alpha_text_secondary, alpha_text_main, m.hover), alpha_accent, m.active);
        if (stacked) {
            Label(text, x, y, 0, 0, colour, alpha);
        } else {
            Label(text, x, y + h * 0.5, 0, 1, colour, alpha);
            const double textWidth = double(string_width(text));
            if (std::floor(width * 0.5) > textWidth + 28)
                draw_help_circle(VarType(StringType()), x + textWidth + 4, y + h * 0.5 - 10, false, name);
        }
    }
    MicroGoals(hover, pressed, open || (hover && a->mouse_left), false);
    if (hover && a->mouse_left_released) {
        CallScriptNamed("colorpicker_show", {name, value, fallback, script, VarType(sx), VarType(swatchY), VarType(width),
                                             VarType(h)},
                        self);
        if (hsv)
            if (auto* shown = static_cast<obj_colorpicker*>(
                    Asset::Find(a->colorpicker, AssetKey(AssetKind::Object, obj_colorpicker::TypeNumber))))
                shown->color_mode = StringType::FromCStr("hsv");
        result = true;
    }
    return result;
}

ZB_SCRIPT(draw_button_accent);
ZB_SCRIPT(draw_button_collapse, "");
ZB_SCRIPT(draw_button_color);

}  // namespace CppProject
