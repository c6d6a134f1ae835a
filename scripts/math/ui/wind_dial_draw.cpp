// The wind dial's tick mark and direction arrow, drawn as lines of width 2
// in the colour asked for, leaving the draw colour and alpha as they were.
#include "runtime/builtins/draw_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

namespace CppProject {

namespace {

void DrawDialLines(const DialLine* lines, int count, int64_t color, double alpha) {
    const int64_t oldColor = draw_get_color();
    const double oldAlpha = draw_get_alpha();
    draw_set_color(color);
    draw_set_alpha(alpha);
    for (int i = 0; i < count; ++i)
        draw_line_width(int64_t(lines[i].x1), int64_t(lines[i].y1), int64_t(lines[i].x2), int64_t(lines[i].y2), 2);
    draw_set_color(oldColor);
    draw_set_alpha(oldAlpha);
}

}  // namespace

void wind_dial_tick(double cx, double cy, double radius, double angle, int64_t color) {
    const DialLine line = WindDialTickLine(cx, cy, radius, angle);
    DrawDialLines(&line, 1, color, 1);
}

void wind_dial_arrow(double cx, double cy, double angle, double length, int64_t color, double alpha) {
    DialLine lines[3];
    WindDialArrowLines(cx, cy, angle, length, lines);
    DrawDialLines(lines, 3, color, alpha);
}

ZB_SCRIPT(wind_dial_tick);
ZB_SCRIPT(wind_dial_arrow);

}  // namespace CppProject
