// The framing aids drawn over a camera view (grid, radial lines, triangle,
// concentric ellipses) and the brand mark of the full-window screens.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/ui/draw/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

// Row and column counts come from project files; a huge count would draw
// millions of lines every frame, so they are kept to 0..GuideCountMax.
int64_t GuideCount(const VarType& value) {
    const double v = value.ToReal();
    if (!(v > 0)) return 0;
    return int64_t(std::min(std::floor(v), double(GuideCountMax)));
}

void draw_composition_guide(double x, double y, double width, double height, double alpha) {
    const app* a = AppInstance;
    if (!a) return;
    auto line = [&](double x1, double y1, double x2, double y2) { draw_line_ext(x1, y1, x2, y2, White, alpha); };
    const double cx = x + width * 0.5, cy = y + height * 0.5;
    switch (a->project_composition_guide.ToInt()) {
        case 0: {
            const int64_t columns = GuideCount(a->project_grid_columns), rows = GuideCount(a->project_grid_rows);
            for (int64_t m = 1; m < columns; ++m) {
                const double gx = x + double(m) * width / double(columns);
                line(gx, y, gx, y + height);
            }
            for (int64_t n = 1; n < rows; ++n) {
                const double gy = y + double(n) * height / double(rows);
                line(x, gy, x + width, gy);
            }
            break;
        }
        case 1: {
            const double ends[8][2] = {{x, y},  {x + width, y},  {x, y + height}, {x + width, y + height},
                                       {x, cy}, {x + width, cy}, {cx, y},         {cx, y + height}};
            for (const auto& e : ends) line(cx, cy, e[0], e[1]);
            break;
        }
        case 2: {
            const double s = width * width + height * height;
            if (!(s > 0)) break;
            line(x, y, x + width, y + height);
            line(x + width, y, x + width * width * width / s, y + height * width * width / s);
            line(x, y + height, x + width * height * height / s, y + height * height * height / s);
            break;
        }
        case 3: {
            const int64_t rows = GuideCount(a->project_grid_rows);
            for (int64_t g = 1; g <= rows; ++g) {
                const double rx = width * 0.5 * double(g) / double(rows), ry = height * 0.5 * double(g) / double(rows);
                double px = cx + rx, py = cy;
                for (int k = 1; k <= 64; ++k) {
                    const double turn = double(k) * 0.015625 * 2 * M_PI;
                    const double nx = cx + std::cos(turn) * rx, ny = cy - std::sin(turn) * ry;
                    line(px, py, nx, ny);
                    px = nx;
                    py = ny;
                }
            }
            break;
        }
        default: break;
    }
}

// The maker's mark in the main text colour on the light theme, else white,
// drawn smoothly; filtering is switched off afterwards.
void draw_brand_veltrum(double x, double y, double scale) {
    const app* a = AppInstance;
    gpu_set_tex_filter(true);
    const int64_t tint = a && a->setting_theme == theme_light ? color_text_main : White;
    draw_sprite_ext(uiSprites.tor_q, 0, int64_t(x), int64_t(y), scale, scale, 0, tint, draw_get_alpha());
    gpu_set_tex_filter(false);
}

ZB_SCRIPT(draw_composition_guide, 0.8);
ZB_SCRIPT(draw_brand_veltrum);

}  // namespace CppProject
