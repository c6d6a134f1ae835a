// The colour built-ins: colour integers (red | green << 8 | blue << 16,
// negative meaning white) made from channels, HSV and mixes, and taken apart.
#pragma once

#include <cstdint>

namespace CppProject {

// A channel outside 0..255 makes an invalid colour, which is 0.
int64_t make_color_rgb(int64_t red, int64_t green, int64_t blue);
// Hue, saturation and value on 0..255; the hue becomes whole degrees
// (int)(hue / 256 * 360). Values outside the ranges give 0.
int64_t make_color_hsv(int64_t hue, int64_t saturation, int64_t value);
// Per channel (int)(((c2 - c1) * amount + c1) * 255) on the 0..1 fractions;
// a mix that leaves 0..255 (amount outside 0..1) gives 0.
int64_t merge_color(int64_t color1, int64_t color2, double amount);
int64_t color_get_red(int64_t color);
int64_t color_get_green(int64_t color);
int64_t color_get_blue(int64_t color);
// 0..255; a grey (no hue) gives 0.
int64_t color_get_hue(int64_t color);
int64_t color_get_saturation(int64_t color);
int64_t color_get_value(int64_t color);

}  // namespace CppProject
