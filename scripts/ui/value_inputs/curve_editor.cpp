// The render curve editor: the tone curve of the selected colour channel with
// its points, the faint curves of the others, and the five level handles on
// two strips below. It never edits the curves text itself: the render-curves
// model makes every new text and the caller's script stores it.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/core/string_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

int64_t render_curves_channel = 0, curve_editor_index = 0;
StringType curve_editor_name;
bool curve_editor_continue = false, curve_editor_remove = false;

using namespace ValueInputs;

namespace {

constexpr double PlainLevels[5] = {0, 1, 1, 0, 1};

double Round3(double v) { return std::round(v * 1000) / 1000; }

void Send(int64_t script, const VarType& curves, bool continued) { Report(VarType(script), curves, continued); }

bool IsEditor(const QString& name) { return curve_editor_name.ToQString() == name; }

void EndDrag() {
    SetBusy(QString());
    curve_editor_name = StringType();
}

}  // namespace

double draw_curve_editor_graph_height(double width) { return median(110.0, std::round(width * 0.7), 200.0); }

double draw_curve_editor_height(double width) { return median(110.0, std::round(width * 0.7), 200.0) + 68; }

void draw_curve_editor_triangle(double x, int64_t y, int64_t size, int64_t colour) {
    const int64_t base = int64_t(double(y) + double(size) * 1.3);
    draw_primitive_begin(6);
    draw_vertex_color(int64_t(x), y, colour, 1);
    draw_vertex_color(int64_t(x + double(size)), base, colour, 1);
    draw_vertex_color(int64_t(x - double(size)), base, colour, 1);
    draw_primitive_end();
}

void draw_curve_editor_line(const VarType& channel, double x, double y, double width, double height,
                            int64_t colour, double alpha, int64_t line_width, bool use_levels) {
    const VarType levels = channel.Value(0), xs = channel.Value(1), ys = channel.Value(2);
    const VarType tangents = Call("render_curves_tangents", {xs, ys});
    const int64_t steps = std::max<int64_t>(16, int64_t(std::round(width / 3)));
    double px = x, py = y + height;
    draw_set_alpha(alpha);
    for (int64_t i = 0; i <= steps; ++i) {
        const double t = double(i) / double(steps);
        const VarType u = use_levels ? Call("render_curves_levels", {levels, VarType(t)}) : VarType(t);
        const double v = Call("render_curves_eval", {xs, ys, tangents, u}).ToReal();
        const double nx = x + width * t, ny = y + (1 - v) * height;
        if (i > 0)
            draw_line_width_color(int64_t(px), int64_t(py), int64_t(nx), int64_t(ny), line_width, colour, colour);
        px = nx;
        py = ny;
    }
    draw_set_alpha(1);
}

double draw_curve_editor(const StringType& name_, double x, double y, double width, const VarType& curves,
                         int64_t script) {
    app& a = App();
    const QString name = name_.ToQString(), pointState = name + "curvepoint", levelState = name + "curvelevel";
    // A graph without width has no fractions to map the mouse onto.
    if (!(width > 0)) return 0;
    const double gh = draw_curve_editor_graph_height(width);
    const double yIn = y + gh + 8, yOut = yIn + 22, yEnd = yOut + 22;
    render_curves_channel = std::clamp<int64_t>(render_curves_channel, 0, 3);
    const int64_t channelIndex = render_curves_channel;
    const VarType channelId(channelIndex);

    const VarType parsed = Call("render_curves_parse", {curves});
    const VarType channel = parsed.Value(channelIndex);
    VarType levels = channel.Value(0);
    const VarType xs = channel.Value(1), ys = channel.Value(2);
    const int64_t n = array_length(xs);
    const int64_t colour = Call("render_curves_channel_color", {channelId}).ToInt();
    const double mouseX = a.mouse_x.ToReal(), mouseY = a.mouse_y.ToReal();
    const double mx = Round3(median(0.0, (mouseX - x) / width, 1.0));
    const double my = Round3(median(0.0, 1 - (mouseY - y) / gh, 1.0));
    auto X = [&](int64_t k) { return xs.Value(k).ToReal(); };
    auto Y = [&](int64_t k) { return ys.Value(k).ToReal(); };

    bool pointDrag = false, levelDrag = false;
    if (BusyIs(pointState) && IsEditor(name)) {
        pointDrag = true;
        a.mouse_cursor = -21;
        const int64_t i = curve_editor_index;
        const bool inRange = i >= 0 && i < n;
        if (inRange) {
            const bool interior = i > 0 && i < n - 1;
            curve_editor_remove = interior && (x - 24 > mouseX || x + width + 24 < mouseX || y - 24 > mouseY ||
                                               y + gh + 24 < mouseY);
            if (!curve_editor_remove && a.mouse_still == 0) {
                const double lower = i > 0 ? X(i - 1) + 0.01 : 0, upper = i < n - 1 ? X(i + 1) - 0.01 : 1;
                const double nx = median(lower, mx, upper);
                if (nx != X(i) || my != Y(i)) {
                    Send(script,
                         Call("render_curves_point_set",
                              {curves, channelId, VarType(i), VarType(nx), VarType(my)}),
                         curve_editor_continue);
                    curve_editor_continue = true;
                }
            }
        }
        if (!a.mouse_left) {
            if (curve_editor_remove && inRange && i > 0 && i < n - 1)
                Send(script, Call("render_curves_point_remove", {curves, channelId, VarType(i)}),
                     curve_editor_continue);
            EndDrag();
            curve_editor_remove = false;
        }
    }
    if (BusyIs(levelState) && IsEditor(name)) {
        levelDrag = true;
        a.mouse_cursor = -21;
        if (a.mouse_still == 0) {
            const VarType next = Call("render_curves_level_drag",
                                      {levels, VarType(curve_editor_index), VarType((mouseX - x) / width)});
            bool changed = false;
            for (int64_t k = 0; k < 5; ++k)
                if (std::abs(next.Value(k).ToReal() - levels.Value(k).ToReal()) > 0.0001) changed = true;
            if (changed) {
                Send(script, Call("render_curves_levels_put", {curves, channelId, next}), curve_editor_continue);
                curve_editor_continue = true;
            }
        }
        if (!a.mouse_left) {
            EndDrag();
            levelDrag = false;
        }
    }

    if (OutsideContent(x, y, width, draw_curve_editor_height(width))) return 0;

    auto screenX = [&](int64_t k) { return x + X(k) * width; };
    auto screenY = [&](int64_t k) { return y + (1 - Y(k)) * gh; };
    int64_t hoveredPoint = -1;
    if (ContentMouse() && MouseIn(x - 4, y - 4, width + 8, gh + 8)) {
        double best = 8;
        for (int64_t k = 0; k < n; ++k) {
            const double d = std::hypot(screenX(k) - mouseX, screenY(k) - mouseY);
            if (d < best) {
                best = d;
                hoveredPoint = k;
            }
        }
        Call("tip_set", {Text(VarType("rendercurvesgraphtip")), VarType(x), VarType(y), VarType(width), VarType(gh),
                         VarType(true)});
        if (hoveredPoint >= 0) a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0) {
            if (hoveredPoint < 0) {
                int64_t k = 0;
                while (k < n && X(k) < mx) ++k;
                // 0.02 of room to both neighbours (less a rounding hair, so
                // that 0.52 after 0.5 counts as 0.02).
                const bool roomBefore = k == 0 || mx - X(k - 1) >= 0.02 - 1e-9;
                const bool roomAfter = k == n || X(k) - mx >= 0.02 - 1e-9;
                if (roomBefore && roomAfter) {
                    Send(script, Call("render_curves_point_add", {curves, channelId, VarType(mx), VarType(my)}),
                         false);
                    SetBusy(pointState);
                    curve_editor_name = name_;
                    curve_editor_index = k;
                    curve_editor_continue = true;
                    curve_editor_remove = false;
                }
            } else if (!a.mouse_left_double_pressed) {
                SetBusy(pointState);
                curve_editor_name = name_;
                curve_editor_index = hoveredPoint;
                curve_editor_continue = false;
            } else if (hoveredPoint > 0 && hoveredPoint < n - 1) {
                Send(script, Call("render_curves_point_remove", {curves, channelId, VarType(hoveredPoint)}), false);
            }
            a.mouse_left_pressed = 0;
        }
    }

    const double l0 = levels.Value(0).ToReal(), l1 = levels.Value(1).ToReal();
    const double fractions[5] = {l0, l1, l0 + (l1 - l0) * std::pow(0.5, levels.Value(2).ToReal()),
                                 levels.Value(3).ToReal(), levels.Value(4).ToReal()};
    auto stripTop = [&](int64_t h) { return h < 3 ? yIn : yOut; };
    int64_t hoveredHandle = -1;
    if (ContentMouse() && MouseIn(x - 6, yIn, width + 12, yEnd - yIn)) {
        double best = 7;
        for (int64_t h = 0; h < 5; ++h) {
            const double t = stripTop(h);
            if (!(t <= mouseY && mouseY <= t + 20)) continue;
            const double d = std::abs(x + fractions[h] * width - mouseX);
            if (d < best) {
                best = d;
                hoveredHandle = h;
            }
        }
        Call("tip_set", {Text(VarType("rendercurveslevelstip")), VarType(x), VarType(yIn), VarType(width),
                         VarType(yEnd - yIn), VarType(true)});
        if (hoveredHandle >= 0) {
            a.mouse_cursor = -21;
            if (a.mouse_left_pressed > 0) {
                if (a.mouse_left_double_pressed) {
                    VarType reset = levels;
                    reset[hoveredHandle] = VarType(PlainLevels[hoveredHandle]);
                    Send(script, Call("render_curves_levels_put", {curves, channelId, reset}), false);
                } else {
                    SetBusy(levelState);
                    curve_editor_name = name_;
                    curve_editor_index = hoveredHandle;
                    curve_editor_continue = false;
                }
                a.mouse_left_pressed = 0;
            }
        }
    }

    draw_box(x, y, width, gh, false, VarType(color_background_bottom), 1);
    for (int k = 1; k <= 3; ++k) {
        draw_box(x + std::round(k * width * 0.25), y, 1, gh, false, VarType(color_border), alpha_border * 0.6);
        draw_box(x, y + std::round(k * gh * 0.25), width, 1, false, VarType(color_border), alpha_border * 0.6);
    }
    Call("draw_line_ext", {VarType(x), VarType(y + gh), VarType(x + width), VarType(y), VarType(color_border),
                           VarType(alpha_border)});
    clip_begin(int64_t(x), int64_t(y), int64_t(width), int64_t(gh));
    for (int64_t k = 0; k < 4; ++k) {
        if (k == channelIndex || Call("render_curves_channel_identity", {parsed.Value(k)}).ToBool()) continue;
        draw_curve_editor_line(parsed.Value(k), x, y, width, gh,
                               Call("render_curves_channel_color", {VarType(k)}).ToInt(), 0.35, 1, true);
    }
    if (!Call("render_curves_levels_plain", {levels}).ToBool())
        draw_curve_editor_line(channel, x, y, width, gh, colour, 0.45, 1, true);
    draw_curve_editor_line(channel, x, y, width, gh, colour, 1.0, 2, false);
    clip_end();

    const bool pointDragNow = pointDrag && BusyIs(pointState);
    for (int64_t k = 0; k < n; ++k) {
        const bool lit = k == hoveredPoint || (pointDragNow && k == curve_editor_index);
        const double s = lit ? 10 : 8, px = screenX(k), py = screenY(k);
        const bool removing = lit && pointDragNow && curve_editor_remove;
        draw_box(px - s / 2, py - s / 2, s, s, false, VarType(removing ? color_error : colour), removing ? 0.5 : 1);
        draw_box(px - s / 2 + 2, py - s / 2 + 2, s - 4, s - 4, false, VarType(color_level_top), 1);
    }
    draw_outline(x, y, width, gh, 1, VarType(color_border), alpha_border, true);

    for (const double top : {yIn, yOut}) {
        draw_box(x, top, width, 8, false, VarType(int64_t(0)), 1);
        Call("draw_gradient", {VarType(x), VarType(top), VarType(width), VarType(8.0),
                               VarType(channelIndex == 0 ? int64_t(0xFFFFFF) : colour), VarType(0.0), VarType(1.0),
                               VarType(1.0), VarType(0.0)});
        draw_outline(x, top, width, 8, 1, VarType(color_border), alpha_border, true);
    }
    constexpr int64_t HandleFill[5] = {0, 0xFFFFFF, 0x808080, 0, 0xFFFFFF};
    for (int64_t h = 0; h < 5; ++h) {
        const double hx = x + fractions[h] * width, t = stripTop(h);
        const bool lit = h == hoveredHandle || (levelDrag && h == curve_editor_index);
        draw_curve_editor_triangle(hx, int64_t(t + 9), 7, lit ? color_accent : color_text_secondary);
        draw_curve_editor_triangle(hx, int64_t(t + 11), 4, HandleFill[h]);
    }

    const int64_t shownPoint = pointDragNow ? curve_editor_index : hoveredPoint;
    QString line;
    auto byte = [](double v) { return QString::number(int64_t(std::round(v * 255))); };
    if (shownPoint >= 0 && shownPoint < n) {
        line = Text(VarType("rendercurvespoint")).ToStr().ToQString() + "  " + byte(X(shownPoint)) + ", " +
               byte(Y(shownPoint));
    } else {
        line = Text(VarType("rendercurvesinput")).ToStr().ToQString() + "  " + byte(l0) + " / " +
               string_format(levels.Value(2).ToReal(), 1, 2).ToQString() + " / " + byte(l1) + "    " +
               Text(VarType("rendercurvesoutput")).ToStr().ToQString() + "  " + byte(levels.Value(3).ToReal()) +
               " / " + byte(levels.Value(4).ToReal());
    }
    draw_set_font(a.font_regular);
    Label(string_limit(VarType(StringType::FromQString(line)), VarType(width), StringType::FromQString("...")).ToStr(), x,
          yEnd + 8, 0, 1, color_text_secondary, alpha_text_secondary, a.font_regular);
    return 0;
}

ZB_SCRIPT(draw_curve_editor);
ZB_SCRIPT(draw_curve_editor_graph_height);
ZB_SCRIPT(draw_curve_editor_height);
ZB_SCRIPT(draw_curve_editor_line);
ZB_SCRIPT(draw_curve_editor_triangle);

}  // namespace CppProject
