// draw_label: the one text primitive of the interface. Optional argument
// groups by count; a label wholly outside the content area is skipped.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/core/builtins/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

namespace {

// Whether the box (left, top, width, height) misses the content area.
// Without a program state object there is no content area to test against.
bool Outside(double left, double top, double width, double height) {
    const app* a = AppInstance;
    if (!a) return false;
    const double cx = a->content_x.ToReal(), cy = a->content_y.ToReal();
    return left + width < cx || left > cx + a->content_width.ToReal() || top + height < cy ||
           top > cy + a->content_height.ToReal();
}

// The same test with the box moved by the alignment.
bool OutsideAligned(double x, double y, double width, double height, int64_t halign, int64_t valign) {
    const double left = halign == 1 ? x - width / 2 : halign == 2 ? x - width : x;
    const double top = valign == 1 ? y - height / 2 : valign == 2 ? y - height : y;
    return Outside(left, top, width, height);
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
        if (Outside(x, y, w, h)) return 0;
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

ZB_SCRIPT(draw_label);

}  // namespace CppProject
