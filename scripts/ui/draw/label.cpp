// draw_label, the one text primitive of the interface (optional argument
// groups by count; a label wholly outside the content area is skipped), the
// caption-and-value label and the note row of the tabs.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/ui/text/ui_text.h"

#include <algorithm>

#include <cmath>

namespace CppProject {

namespace {

// The same test with the box moved by the alignment.
bool OutsideAligned(double x, double y, double width, double height, int64_t halign, int64_t valign) {
    const double left = halign == 1 ? x - width / 2 : halign == 2 ? x - width : x;
    const double top = valign == 1 ? y - height / 2 : valign == 2 ? y - height : y;
    return OutsideContent(left, top, width, height);
}

}  // namespace

double draw_label(const VarArgs& args) {
    const int64_t n = args.Count();
    const StringType text = string(args[0]);
    const double x = args[1].ToReal(), y = args[2].ToReal();
    const bool aligned = n >= 4, coloured = n >= 6, fonted = n >= 8;
    int64_t halign = 0, valign = 0;
    if (aligned) {
        halign = args[3].ToInt();
        valign = args[4].ToInt();
    }

    if (!fonted) {
        const double w = string_width(text), h = string_height(text);
        if (OutsideContent(x, y, w, h)) return 0;
        if (aligned) {
            draw_set_halign(halign);
            draw_set_valign(valign);
            if (OutsideAligned(x, y, w, h, halign, valign)) {
                draw_set_halign(0);
                draw_set_valign(0);
                return 0;
            }
        }
    } else {
        draw_set_halign(halign);
        draw_set_valign(valign);
    }

    bool colourSet = false, alphaSet = false;
    int64_t oldColour = 0;
    double oldAlpha = 0;
    if (coloured) {
        const VarType& colour = args[5];
        const double alpha = args[6].ToReal();
        if (!(colour == VarType(int64_t(-4)))) {
            oldColour = draw_get_color();
            colourSet = true;
            draw_set_color(colour.ToInt());
        }
        if (alpha < 1) {
            oldAlpha = draw_get_alpha();
            alphaSet = true;
            draw_set_alpha(oldAlpha * alpha);
        }
    }
    auto restore = [&] {
        if (aligned) {
            draw_set_halign(0);
            draw_set_valign(0);
        }
        if (colourSet) draw_set_color(oldColour);
        if (alphaSet) draw_set_alpha(oldAlpha);
    };

    if (fonted) {
        draw_set_font(args[7].ToInt());
        if (OutsideAligned(x, y, string_width(text), string_height(text), halign, valign)) {
            restore();
            return 0;
        }
    }

    const double separation = n >= 9 ? args[8].ToReal() : -1, wrap = n >= 9 ? args[9].ToReal() : -1;
    if (separation == -1 && wrap == -1)
        draw_text(int64_t(x), int64_t(y), text);
    else
        draw_text_ext(int64_t(x), int64_t(y), text, int64_t(separation), int64_t(wrap));
    restore();
    return 0;
}

void Label(const StringType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha) {
    VarType v[7] = {VarType(text),  VarType(x),      VarType(y),    VarType(halign),
                    VarType(valign), VarType(colour), VarType(alpha)};
    draw_label(VarArgs(v, v + 7));
}

void Label(const StringType& text, double x, double y, int64_t halign, int64_t valign, int64_t colour, double alpha,
           int64_t font) {
    VarType v[8] = {VarType(text),   VarType(x),      VarType(y),     VarType(halign),
                    VarType(valign), VarType(colour), VarType(alpha), VarType(font)};
    draw_label(VarArgs(v, v + 8));
}

// A caption and its value on one line (the value right after the cut
// caption) or stacked, each cut to the width.
void draw_label_value(double x, double y, double width, double height, const VarType& caption, const VarType& value,
                      bool stacked) {
    const app* a = AppInstance;
    if (!a) return;
    static const StringType dots = StringType::FromCStr("...");
    if (!stacked) {
        draw_set_font(a->font_bold);
        const StringType cut = string_limit(VarType(StringType::FromQString(string(caption).ToQString() + QStringLiteral(": "))), VarType(width), dots).ToStr();
        Label(cut, x, y + height / 2, 0, 1, color_text_secondary, alpha_text_secondary);
        const double cw = double(string_width(cut));
        draw_set_font(a->font_regular);
        const StringType shown = string_limit(VarType(string(value)), VarType(width - cw), dots).ToStr();
        Label(shown, x + cw, y + height / 2, 0, 1, color_text_main, alpha_text_main);
        return;
    }
    draw_set_font(a->font_bold);
    Label(string_limit(VarType(string(caption)), VarType(width), dots).ToStr(), x, y + 18, 0, 2, color_text_secondary,
          alpha_text_secondary);
    draw_set_font(a->font_regular);
    Label(string_limit(VarType(string(value)), VarType(width), dots).ToStr(), x, y + 36, 0, 2, color_text_main,
          alpha_text_main);
}

// A note row: the icon in the note kind's colour beside the wrapped text.
// The kind picks one of the theme's four note colours; a kind outside 0..3
// is held to the nearest one.
void draw_tooltip_label(const VarType& textId, int64_t icon, double kind) {
    app* a = AppInstance;
    if (!a) return;
    int64_t colour = color_text_secondary;
    if (const obj_theme* theme = CurrentTheme()) {
        const int64_t n = theme->theme_colors.length;
        if (n > 0) {
            const int64_t index = std::clamp<int64_t>(int64_t(std::isfinite(kind) ? kind : 0), 0, std::min<int64_t>(n, 4) - 1);
            colour = theme->theme_colors.Get(index).ToInt();
        }
    }
    draw_set_font(a->font_regular_small);
    const StringType text = string_wrap(VarType(TextGet(textId)), a->layout_width.ToReal() - 32 + 4).ToStr();
    a->layout_y -= int64_t(8);
    tab_control(double(string_count(StringType::FromCStr("\n"), text)) * 14 + 24);
    Image(uiSprites.icons, icon, a->layout_x.ToReal() + 12, a->layout_y.ToReal() + a->layout_row_height / 2, 1, 1,
          colour, 1);
    Label(text, a->layout_x.ToReal() + 32, a->layout_y.ToReal() + a->layout_row_height / 2, 0, 1, color_text_secondary,
          alpha_text_secondary, a->font_regular_small);
    tab_next(VarType(int64_t(1)));
}

ZB_SCRIPT(draw_label);
ZB_SCRIPT(draw_label_value, false);
ZB_SCRIPT(draw_tooltip_label);

}  // namespace CppProject
