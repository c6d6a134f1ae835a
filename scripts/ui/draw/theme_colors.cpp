// The theme colour globals with their fixed alphas. The colours start black
// until the theme code copies the theme in use into them.
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {

int64_t color_accent = 0, color_accent_hover = 0, color_accent_pressed = 0, color_accent_overlay = 0,
        color_selection = 0;
int64_t color_text_main = 0, color_text_secondary = 0, color_text_tertiary = 0, color_border = 0, color_overlay = 0;
int64_t color_accent_text = 0, color_level_top = 0, color_level_middle = 0;

double alpha_accent = 1.0, alpha_accent_hover = 1.0, alpha_accent_pressed = 1.0, alpha_accent_overlay = 0.45,
       alpha_selection = 0.1;
double alpha_text_main = 0.9, alpha_text_secondary = 0.6, alpha_text_tertiary = 0.35, alpha_border = 0.15,
       alpha_overlay = 0.05;
double alpha_accent_text = 0.91;

int64_t theme_light = -4;

}  // namespace CppProject
