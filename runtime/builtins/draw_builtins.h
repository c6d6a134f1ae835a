// The 2D drawing built-ins: the drawing state of the primitive renderer
// (colour, alpha, font, alignment), primitives built vertex by vertex,
// points, lines and rectangles, sprites, surfaces and text, clearing the
// target and clip rectangles. Positions are interface units of the current
// target; every built-in does nothing while no renderer exists.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

void draw_set_color(int64_t color);
int64_t draw_get_color();
// Clamped to 0..1; reads back in steps of 1/65535.
void draw_set_alpha(double alpha);
double draw_get_alpha();
// Only an id of a live font changes the current font.
void draw_set_font(int64_t font);
// The current font's id; 0 when none was set.
int64_t draw_get_font();
void draw_set_halign(int64_t alignment);
void draw_set_valign(int64_t alignment);

// Types: 1 points, 2 lines, 3 line strip, 4 triangles, 5 triangle strip, 6 fan.
void draw_primitive_begin(int64_t type);
void draw_primitive_end();
void draw_vertex(int64_t x, int64_t y);
void draw_vertex_color(int64_t x, int64_t y, int64_t color, double alpha);
void draw_vertex_texture(int64_t x, int64_t y, double u, double v);
void draw_vertex_texture_color(int64_t x, int64_t y, double u, double v, int64_t color, double alpha);

void draw_point_color(int64_t x, int64_t y, int64_t color);
void draw_line_color(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t color1, int64_t color2);
void draw_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
void draw_line_width(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width);
// Wider than 1: a quad along the line from one unit before the first end to
// (int)(length + 2) past it; else a one-pixel line.
void draw_line_width_color(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t color1,
                           int64_t color2);
void draw_rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool outline);
// Nothing for a width or height <= 0 or an alpha <= 0.
void draw_rect_fill(double x, double y, double width, double height, int64_t color, double alpha);

void draw_sprite(int64_t sprite, int64_t frame, int64_t x, int64_t y);
void draw_sprite_ext(int64_t sprite, int64_t frame, int64_t x, int64_t y, double xscale, double yscale,
                     double rotation, int64_t color, double alpha);
void draw_sprite_part_ext(int64_t sprite, int64_t frame, int64_t left, int64_t top, int64_t width, int64_t height,
                          int64_t x, int64_t y, double xscale, double yscale, int64_t color, double alpha);
void draw_sprite_general(int64_t sprite, int64_t frame, int64_t left, int64_t top, int64_t width, int64_t height,
                         int64_t x, int64_t y, double xscale, double yscale, double rotation, int64_t color1,
                         int64_t color2, int64_t color3, int64_t color4, double alpha);
void draw_surface(int64_t surface, int64_t x, int64_t y);
void draw_surface_ext(int64_t surface, int64_t x, int64_t y, double xscale, double yscale, double rotation,
                      int64_t color, double alpha);

void draw_text(int64_t x, int64_t y, StringType text);
void draw_text_transformed(int64_t x, int64_t y, StringType text, double xscale, double yscale, double angle);
// Word-wrapped to width; separation enters only the block height used for
// the vertical alignment.
void draw_text_ext(int64_t x, int64_t y, StringType text, int64_t separation, int64_t width);

// Colour and depth of the current target cleared at once (depth to 1).
void draw_clear_alpha(int64_t color, double alpha);
void draw_clear(int64_t color);
// A width and height of 0 re-apply the last clip rectangle.
void clip_begin(int64_t x, int64_t y, int64_t width, int64_t height);
void clip_end();
bool clip_is_active();

// The edge snapping of filled rectangles on targets whose interface scale s
// is not 1: a and b (interface units) land on device pixel edges, a thin
// span keeps its rounded device width and none vanishes.
void SnapSpan(double s, double& a, double& b);

}  // namespace CppProject
