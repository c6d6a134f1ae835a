// Filled and outlined boxes, the four-band outline, bevels, hover and
// selection frames, rounded boxes, gradients, the blank quad, the drop
// shadow, the side patterns and the missing-texture checker.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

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

void draw_box_bevel(double x, double y, double width, double height, double alpha, bool strong) {
    draw_box(x, y, 3, height, false, VarType(White), alpha * (strong ? 0.6 : 0.15));
    draw_box(x + width - 3, y, 3, height, false, VarType(Black), alpha * (strong ? 0.05 : 0.1));
    draw_box(x, y + height - 3, width, 3, false, VarType(Black), alpha * (strong ? 0.1 : 0.2));
    draw_box(x, y, width, 3, false, VarType(White), alpha * (strong ? 0.8 : 0.3));
}

// The inner frame fades in over the first three quarters of the hover
// animation, the outer one over the last three quarters.
double draw_box_hover(double x, double y, double width, double height, double amount) {
    const double a = amount * alpha_accent_overlay;
    if (a == 0) return 0;
    const VarType colour(color_accent_overlay);
    draw_outline(x, y, width, height, 1, colour, a * percent(amount, 0, 0.75, true), false);
    draw_outline(x - 1, y - 1, width + 2, height + 2, 1, colour, a * percent(amount, 0.25, 1, true), false);
    return 0;
}

double draw_box_rounded(double x, double y, double width, double height, const VarType& colour, double alpha,
                        bool topLeft, bool topRight, bool bottomRight, bool bottomLeft, double r,
                        const VarType& corner) {
    const bool coloured = colour.type != VarType::TUndefined;
    const int64_t oldColour = draw_get_color();
    const double oldAlpha = draw_get_alpha();
    if (coloured) {
        draw_set_color(colour.ToInt());
        draw_set_alpha(oldAlpha * alpha);
    }
    const int64_t sprite = corner.type == VarType::TUndefined ? uiSprites.rounded_2 : corner.ToInt();
    const int64_t ink = draw_get_color();
    const double inkAlpha = draw_get_alpha();
    auto vertex = [&](double vx, double vy) { draw_vertex_color(int64_t(vx), int64_t(vy), ink, inkAlpha); };
    const double right = x + width, lower = y + height;
    draw_primitive_begin(6);
    vertex(x + width / 2, y + height / 2);
    if (topLeft) {
        vertex(x, y + r);
        vertex(x + r, y + r);
        vertex(x + r, y);
    } else {
        vertex(x, y);
    }
    if (topRight) {
        vertex(right - r, y);
        vertex(right - r, y + r);
        vertex(right, y + r);
    } else {
        vertex(right, y);
    }
    if (bottomRight) {
        vertex(right, lower - r);
        vertex(right - r, lower - r);
        vertex(right - r, lower);
    } else {
        vertex(right, lower);
    }
    if (bottomLeft) {
        vertex(x + r, lower);
        vertex(x + r, lower - r);
        vertex(x, lower - r);
    } else {
        vertex(x, lower);
    }
    if (topLeft)
        vertex(x, y + r);
    else
        vertex(x, y);
    draw_primitive_end();
    if (topLeft) Image(sprite, 0, x + r, y + r, 1, 1, ink, 1, 0);
    if (topRight) Image(sprite, 0, right - r, y + r, 1, 1, ink, 1, -90);
    if (bottomRight) Image(sprite, 0, right - r, lower - r, 1, 1, ink, 1, -180);
    if (bottomLeft) Image(sprite, 0, x + r, lower - r, 1, 1, ink, 1, -270);
    if (coloured) {
        draw_set_color(oldColour);
        draw_set_alpha(oldAlpha);
    }
    return 0;
}

void draw_box_selection(double x, double y, double width, double height) {
    clip_begin(int64_t(x), int64_t(y), int64_t(width), int64_t(height));
    CallScriptNamed("render_set_culling", {VarType(false)}, "CppProject::draw_box_selection");
    draw_box(x, y, width, height, false, VarType(color_selection), alpha_selection);
    const int64_t s = uiSprites.selection_outline;
    const int64_t across = int64_t(std::ceil(width / 64)), down = int64_t(std::ceil(height / 64));
    for (int64_t i = 1; i <= across; ++i) {
        Image(s, 0, x + 64 * i, y + 2, 2, 1, color_accent, 1, 90);
        Image(s, 0, x + width - 64 * i, y + height - 2, 2, 1, color_accent, 1, -90);
    }
    for (int64_t i = 0; i < down; ++i) {
        Image(s, 0, x + width, y + 64 * i, 2, 1, color_accent, 1, 180);
        Image(s, 0, x, y + height - 64 * i, 2, 1, color_accent, 1, 0);
    }
    CallScriptNamed("render_set_culling", {VarType(true)}, "CppProject::draw_box_selection");
    clip_end();
}

void draw_blank(double x, double y, double width, double height) {
    const int64_t l = int64_t(x), t = int64_t(y), r = int64_t(x + width), b = int64_t(y + height);
    draw_primitive_begin(5);
    draw_vertex_texture(l, t, 0, 0);
    draw_vertex_texture(r, t, 1, 0);
    draw_vertex_texture(l, b, 0, 1);
    draw_vertex_texture(r, b, 1, 1);
    draw_primitive_end();
}

void draw_gradient(double x, double y, double width, double height, int64_t colour, double topLeft, double topRight,
                   double bottomRight, double bottomLeft) {
    const double a = draw_get_alpha();
    const int64_t l = int64_t(x), t = int64_t(y), r = int64_t(x + width), b = int64_t(y + height);
    draw_primitive_begin(5);
    draw_vertex_color(l, t, colour, topLeft * a);
    draw_vertex_color(r, t, colour, topRight * a);
    draw_vertex_color(l, b, colour, bottomLeft * a);
    draw_vertex_color(r, b, colour, bottomRight * a);
    draw_primitive_end();
}

// A nine-slice of the 55 x 55 shadow picture (27-unit corners, 1-unit
// stretched middles) reaching 16 units beyond every side; the middle is not
// drawn.
double draw_dropshadow(double x, double y, double width, double height, const VarType& colour, double alpha) {
    const double a = alpha * draw_get_alpha() * 0.75;
    const double X = x - 16, Y = y - 16, W = width - 22, H = height - 22;
    if (W < 0 || H < 0) return 0;
    const int64_t s = uiSprites.dropshadow, c = colour.ToInt();
    auto piece = [&](int64_t left, int64_t top, int64_t w, int64_t h, double px, double py, double xs, double ys) {
        draw_sprite_part_ext(s, 0, left, top, w, h, int64_t(px), int64_t(py), xs, ys, c, a);
    };
    piece(0, 0, 27, 27, X, Y, 1, 1);
    piece(28, 0, 27, 27, X + 27 + W, Y, 1, 1);
    piece(0, 28, 27, 27, X, Y + 27 + H, 1, 1);
    piece(28, 28, 27, 27, X + 27 + W, Y + 27 + H, 1, 1);
    if (W > 0) {
        piece(27, 0, 1, 27, X + 27, Y, W, 1);
        piece(27, 28, 1, 27, X + 27, Y + 27 + H, W, 1);
    }
    if (H > 0) {
        piece(0, 27, 27, 1, X, Y + 27, 1, H);
        piece(28, 27, 27, 1, X + 27 + W, Y + 27, 1, H);
    }
    return 0;
}

// The side strips of the full-window screens: frame 0 for the light theme.
// A picture without height (missing) would never advance, so nothing is drawn.
void draw_pattern(double x, double y, double width, double height) {
    const app* a = AppInstance;
    const int64_t frame = a && a->setting_theme == theme_light ? 0 : 1;
    for (int64_t sprite : {uiSprites.pattern_left, uiSprites.pattern_right}) {
        const double step = 80.0 * double(sprite_get_height(sprite));
        if (!(step > 0)) continue;
        const double px = sprite == uiSprites.pattern_left ? x : x + width;
        for (double py = y; py < y + height; py += step) Image(sprite, frame, px, py, 80, 80, White, 1);
    }
}

void draw_missing(double x, double y, double width, double height) {
    draw_box(x, y, width, height, false, VarType(int64_t(0xFF00FF)), 1);
    draw_box(x + width / 2, y, width / 2, height / 2, false, VarType(Black), 1);
    draw_box(x, y + height / 2, width / 2, height / 2, false, VarType(Black), 1);
}

ZB_SCRIPT(draw_box);
ZB_SCRIPT(draw_outline, false);
ZB_SCRIPT(draw_box_bevel, false);
ZB_SCRIPT(draw_box_hover);
ZB_SCRIPT(draw_box_rounded, true, true, true, true, 2.0, ScriptUndefined);
ZB_SCRIPT(draw_box_selection);
ZB_SCRIPT(draw_blank);
ZB_SCRIPT(draw_gradient);
ZB_SCRIPT(draw_dropshadow);
ZB_SCRIPT(draw_pattern);
ZB_SCRIPT(draw_missing);

}  // namespace CppProject
