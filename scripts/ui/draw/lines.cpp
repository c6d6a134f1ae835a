// Lines of the interface: plain lines, dividers, the vertical separator and
// circles.
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {

void draw_line_ext(double x1, double y1, double x2, double y2, int64_t colour, double alpha) {
    const double a = alpha * draw_get_alpha();
    draw_primitive_begin(2);
    draw_vertex_color(int64_t(x1), int64_t(y1), colour, a);
    draw_vertex_color(int64_t(x2), int64_t(y2), colour, a);
    draw_primitive_end();
}

void draw_divide(double x, double y, double width) { draw_line_ext(x, y, x + width, y, color_border, alpha_border); }

void draw_divide_vertical(double x, double y, double height) {
    draw_line_ext(x, y, x, y + height, color_border, alpha_border);
}

void draw_separator_vertical(double x, double y, double height) {
    const double old = draw_get_alpha();
    draw_set_alpha(old * alpha_border);
    CallScriptNamed("render_set_culling", {VarType(false)}, "CppProject::draw_separator_vertical");
    draw_line_width_color(int64_t(x), int64_t(y), int64_t(x), int64_t(y + height), 1, color_border, color_border);
    CallScriptNamed("render_set_culling", {VarType(true)}, "CppProject::draw_separator_vertical");
    draw_set_alpha(old);
}

// The ring goes round two and a half times (up to 5 pi), in steps of
// 5 pi / precision. A precision of 0 or below (or not a number) would give a
// step that never reaches the end, so such a circle is not drawn.
void draw_circle_ext(double x, double y, double radius, bool outline, double precision, int64_t colour, double alpha) {
    constexpr double End = 15.70796325;
    if (!(precision > 0)) return;
    const double step = End / precision;
    const int64_t oldColour = draw_get_color();
    const double oldAlpha = draw_get_alpha();
    draw_set_color(colour);
    draw_set_alpha(oldAlpha * alpha);
    draw_primitive_begin(outline ? 3 : 6);
    if (!outline) draw_vertex(int64_t(x), int64_t(y));
    const int64_t steps = int64_t(std::floor(precision + 1e-9));
    for (int64_t k = 0; k <= steps; ++k) {
        const double t = double(k) * step;
        if (t > End) break;
        draw_vertex(int64_t(x + std::cos(t) * radius), int64_t(y + std::sin(t) * radius));
    }
    draw_primitive_end();
    draw_set_color(oldColour);
    draw_set_alpha(oldAlpha);
}

ZB_SCRIPT(draw_line_ext);
ZB_SCRIPT(draw_divide);
ZB_SCRIPT(draw_divide_vertical);
ZB_SCRIPT(draw_separator_vertical);
ZB_SCRIPT(draw_circle_ext);

}  // namespace CppProject
