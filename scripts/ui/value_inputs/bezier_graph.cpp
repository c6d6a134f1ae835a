// The bezier ease graph of a keyframe: the curve from (0, 0) to (1, 1) with
// its ease-in and ease-out handles, dragged and reported to the keyframe ease
// actions, and the curve drawn as stretched handle segments.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/math_timing_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <cmath>

namespace CppProject {

using namespace ValueInputs;

namespace {

// One stretched segment of the handle sprite from (x1, y1) to (x2, y2).
void Segment(double x1, double y1, double x2, double y2, int64_t colour, double alpha) {
    Call("draw_image", {VarType(AssetIndex("spr_handle")), VarType(int64_t(0)), VarType(int64_t(x1)),
                        VarType(int64_t(y1)), VarType(0.75), VarType(point_distance(x1, y1, x2, y2)),
                        VarType(colour), VarType(alpha), VarType(point_direction(x1, y1, x2, y2) - 90)});
}

VarType Point(double x, double y) {
    VarType p;
    p[0] = VarType(x);
    p[1] = VarType(y);
    return p;
}

}  // namespace

void draw_bezier_curve(const VarType& p0, const VarType& p1, const VarType& p2, const VarType& p3, double line_width,
                       int64_t colour, double alpha) {
    (void)line_width;
    const int64_t oldColour = draw_get_color();
    const double oldAlpha = draw_get_alpha();
    draw_set_color(colour);
    draw_set_alpha(alpha);
    ArrType previous = bezier_curve_cubic(p0, p1, p2, p3, 0);
    for (int k = 1; k <= 64; ++k) {
        ArrType point = bezier_curve_cubic(p0, p1, p2, p3, double(k) / 64);
        Segment(previous.Get(0).ToReal(), previous.Get(1).ToReal(), point.Get(0).ToReal(), point.Get(1).ToReal(),
                colour, alpha);
        previous = std::move(point);
    }
    draw_set_color(oldColour);
    draw_set_alpha(oldAlpha);
}

void draw_bezier_graph(double x, double y, double width, double height, const VarType& ease, bool symmetric) {
    app& a = App();
    // A box without width or height has no handle positions to map.
    if (!(width > 0) || !(height > 0)) return;
    const double gy = y + height / 6, gh = height / 1.5;
    double handle[4];
    for (int k = 0; k < 4; ++k) handle[k] = ease.Value(k).ToReal();
    auto hx = [&](double v) { return x + width * v; };
    auto hy = [&](double v) { return gy + gh - v * gh; };

    draw_box(x, y, width, height, false, VarType(color_background_bottom), 1);
    draw_box(x, gy, width, gh, false, VarType(color_level_top), 1);
    draw_outline(x, y, width, height, 1, VarType(color_border), alpha_border, true);

    gpu_set_cull_mode(0);
    clip_begin(int64_t(x), int64_t(y), int64_t(width), int64_t(height));
    gpu_set_tex_filter(true);
    draw_bezier_curve(Point(x, gy + gh), Point(hx(handle[0]), hy(handle[1])), Point(hx(handle[2]), hy(handle[3])),
                      Point(x + width, gy), 2, color_text_secondary, alpha_text_secondary);
    if (tl_edit != -4) {
        auto* tl = static_cast<obj_timeline*>(
            Asset::Find(tl_edit, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
        if (tl) draw_box(x + width * tl->keyframe_progress, y, 2, height, false, VarType(int64_t(255)), 0.3);
    }
    Segment(x, gy + gh, hx(handle[0]), hy(handle[1]), color_accent, 1);
    Segment(x + width, gy, hx(handle[2]), hy(handle[3]), color_accent, 1);
    gpu_set_tex_filter(false);
    clip_end();

    double kx[2], ky[2];
    for (int k = 0; k < 2; ++k) {
        const double ux = hx(handle[2 * k]), uy = hy(handle[2 * k + 1]);
        kx[k] = median(x, ux, x + width);
        ky[k] = median(y, uy, y + height);
        const int64_t colour = uy < y || uy > y + height ? color_error : color_accent;
        draw_box(kx[k] - 6, ky[k] - 6, 12, 12, false, VarType(colour), 1);
        draw_box(kx[k] - 3, ky[k] - 3, 6, 6, false, VarType(color_level_top), 1);
    }

    // A knob is grabbed by a press over it in a content area that takes the
    // mouse; a button already held when the pointer arrives grabs nothing.
    const char* const states[2] = {"beziereasein", "beziereaseout"};
    for (int k = 0; k < 2; ++k) {
        if (!MouseIn(kx[k] - 5, ky[k] - 5, 10, 10)) continue;
        a.mouse_cursor = -21;
        if (a.mouse_left_pressed > 0 && ContentMouse()) {
            SetBusy(QString::fromLatin1(states[k]));
            a.bezier_offset_x = a.mouse_x.ToReal() - kx[k];
            a.bezier_offset_y = a.mouse_y.ToReal() - ky[k];
        }
    }

    for (int k = 0; k < 2; ++k) {
        if (!BusyIs(QString::fromLatin1(states[k]))) continue;
        double values[4];
        for (int i = 0; i < 4; ++i) values[i] = handle[i] * 100;
        a.mouse_cursor = -21;
        bool changed = false;
        if (a.mouse_still <= 0) {
            const double nx = std::floor(100 * median(0.0, (a.mouse_x.ToReal() - a.bezier_offset_x - x) / width, 1.0));
            const double ny = std::floor(100 * (((gy + gh) - (a.mouse_y.ToReal() - a.bezier_offset_y)) / gh));
            values[2 * k] = nx;
            values[2 * k + 1] = ny;
            if (symmetric) {
                values[2 - 2 * k] = 100 - nx;
                values[3 - 2 * k] = 100 - ny;
            }
            changed = true;
        }
        if (!a.mouse_left) SetBusy(QString());
        if (!changed) continue;
        VarType reported;
        for (int i = 0; i < 4; ++i) reported[i] = VarType(values[i] / 100);
        if (symmetric) {
            Call("action_tl_frame_ease_all", {reported, VarType(false)});
        } else if (k == 0) {
            Call("action_tl_frame_ease_in", {reported, VarType(false)});
        } else {
            VarType out;
            out[0] = reported.Value(2);
            out[1] = reported.Value(3);
            Call("action_tl_frame_ease_out", {out, VarType(false)});
        }
    }
}

ZB_SCRIPT(draw_bezier_curve);
ZB_SCRIPT(draw_bezier_graph);

}  // namespace CppProject
