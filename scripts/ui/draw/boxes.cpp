// Filled and outlined boxes, and the four-band outline round a rectangle.
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

namespace {

struct Ink {
    int64_t colour;
    double alpha;
};

// An Undefined colour takes the draw state as it is; a colour is drawn at
// alpha x the current draw alpha.
Ink Effective(const VarType& colour, double alpha) {
    if (colour.type == VarType::TUndefined) return {draw_get_color(), draw_get_alpha()};
    return {colour.ToInt(), alpha * draw_get_alpha()};
}

}  // namespace

double draw_box(double x, double y, double width, double height, bool outline, const VarType& colour, double alpha) {
    const Ink ink = Effective(colour, alpha);
    if (ink.alpha == 0 || !(width > 0) || !(height > 0)) return 0;
    if (!outline) {
        draw_rect_fill(x, y, width, height, ink.colour, ink.alpha);
        return 0;
    }
    const int64_t left = int64_t(x), top = int64_t(y), right = int64_t(x + width), bottom = int64_t(y + height);
    draw_primitive_begin(3);
    draw_vertex_color(left, top, ink.colour, ink.alpha);
    draw_vertex_color(right, top, ink.colour, ink.alpha);
    draw_vertex_color(right, bottom, ink.colour, ink.alpha);
    draw_vertex_color(left, bottom, ink.colour, ink.alpha);
    draw_vertex_color(left, top, ink.colour, ink.alpha);
    draw_primitive_end();
    return 0;
}

// The bands are filled boxes at the effective alpha itself: forwarding that
// alpha to draw_box with the colour would multiply it by the draw alpha a
// second time, and a hover frame at full amount shows at its alpha times the
// draw alpha once.
void draw_outline(double x, double y, double width, double height, double t, const VarType& colour, double alpha,
                  bool inside) {
    const Ink ink = Effective(colour, alpha);
    if (ink.alpha == 0) return;
    if (inside) {
        x += t;
        y += t;
        width -= 2 * t;
        height -= 2 * t;
    }
    draw_rect_fill(x - t, y - t, width + 2 * t, t, ink.colour, ink.alpha);
    draw_rect_fill(x - t, y + height, width + 2 * t, t, ink.colour, ink.alpha);
    draw_rect_fill(x - t, y, t, height, ink.colour, ink.alpha);
    draw_rect_fill(x + width, y, t, height, ink.colour, ink.alpha);
}

ZB_SCRIPT(draw_box);
ZB_SCRIPT(draw_outline, false);

}  // namespace CppProject
