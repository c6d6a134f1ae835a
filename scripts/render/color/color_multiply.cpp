// color_multiply: the channel-wise product of two colours.
#include "runtime/builtins/color_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/color/color.h"

namespace CppProject {

namespace {

int64_t Product(int64_t a, int64_t b) { return int64_t(double(a) / 255 * (double(b) / 255) * 255); }

}  // namespace

int64_t color_multiply(int64_t a, int64_t b) {
    return make_color_rgb(Product(color_get_red(a), color_get_red(b)), Product(color_get_green(a), color_get_green(b)),
                          Product(color_get_blue(a), color_get_blue(b)));
}

ZB_SCRIPT(color_multiply);

}  // namespace CppProject
