// color_add and color_to_hex: the channel-wise sum of two colours, and a
// colour as six upper-case hexadecimal digits.
#include "runtime/builtins/color_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/color/color.h"

#include <algorithm>

namespace CppProject {

int64_t color_add(int64_t a, int64_t b) {
    return make_color_rgb(std::min<int64_t>(255, color_get_red(a) + color_get_red(b)),
                          std::min<int64_t>(255, color_get_green(a) + color_get_green(b)),
                          std::min<int64_t>(255, color_get_blue(a) + color_get_blue(b)));
}

StringType color_to_hex(int64_t color) {
    static const char digits[] = "0123456789ABCDEF";
    char text[7] = {};
    const int64_t channels[3] = {color_get_red(color), color_get_green(color), color_get_blue(color)};
    for (int i = 0; i < 3; i++) {
        text[2 * i] = digits[channels[i] / 16];
        text[2 * i + 1] = digits[channels[i] % 16];
    }
    return StringType::FromCStr(text);
}

ZB_SCRIPT(color_add);
ZB_SCRIPT(color_to_hex);

}  // namespace CppProject
