// Colour integers made and taken apart through QColor.
#include "runtime/builtins/color_builtins.h"

#include "runtime/graphics/primitive_renderer.h"

#include <QColor>
#include <algorithm>

namespace CppProject {

namespace {

bool InByteRange(int64_t v) { return v >= 0 && v <= 255; }

QColor Channels(int64_t color) { return MakeQColor(color, 1); }

}  // namespace

int64_t make_color_rgb(int64_t red, int64_t green, int64_t blue) {
    if (!InByteRange(red) || !InByteRange(green) || !InByteRange(blue)) return 0;
    return red | green << 8 | blue << 16;
}

int64_t make_color_hsv(int64_t hue, int64_t saturation, int64_t value) {
    if (!InByteRange(hue) || !InByteRange(saturation) || !InByteRange(value)) return 0;
    const int degrees = int(double(hue) / 256 * 360);
    return QColorToColor(QColor::fromHsv(degrees, int(saturation), int(value), 255));
}

int64_t merge_color(int64_t color1, int64_t color2, double amount) {
    const QColor a = Channels(color1), b = Channels(color2);
    const double from[3] = {a.redF(), a.greenF(), a.blueF()};
    const double to[3] = {b.redF(), b.greenF(), b.blueF()};
    int64_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const double mixed = ((to[i] - from[i]) * amount + from[i]) * 255;
        // NaN and channels outside a byte make an invalid colour.
        if (!(mixed > -1 && mixed < 256)) return 0;
        const int64_t channel = int64_t(mixed);
        if (!InByteRange(channel)) return 0;
        result |= channel << (8 * i);
    }
    return result;
}

int64_t color_get_red(int64_t color) { return Channels(color).red(); }
int64_t color_get_green(int64_t color) { return Channels(color).green(); }
int64_t color_get_blue(int64_t color) { return Channels(color).blue(); }

int64_t color_get_hue(int64_t color) { return int64_t(std::max(Channels(color).hueF(), 0.0) * 255); }
int64_t color_get_saturation(int64_t color) { return Channels(color).saturation(); }
int64_t color_get_value(int64_t color) { return Channels(color).value(); }

}  // namespace CppProject
