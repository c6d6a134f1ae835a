// The interface's base drawing primitives (boxes, outlines, labels) and the
// theme colours and alphas that every control draws with.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// ---- Theme colours ---------------------------------------------------------
// Colour integers set from the theme in use; each is drawn with the alpha of
// the same suffix. The alphas are fixed except `alpha_accent_text`, which the
// theme gives.
extern int64_t color_accent, color_accent_hover, color_accent_pressed, color_accent_overlay, color_selection;
extern int64_t color_text_main, color_text_secondary, color_text_tertiary, color_border, color_overlay;
extern int64_t color_accent_text, color_level_top, color_level_middle;
extern double alpha_accent, alpha_accent_hover, alpha_accent_pressed, alpha_accent_overlay, alpha_selection;
extern double alpha_text_main, alpha_text_secondary, alpha_text_tertiary, alpha_border, alpha_overlay;
extern double alpha_accent_text;

// ---- Boxes -------------------------------------------------------------------
// Colour rule of both: an Undefined colour draws in the current draw colour
// at the current draw alpha (the alpha argument is ignored); a colour draws
// at alpha x the current draw alpha.
// A filled rectangle (real coordinates), or its outline as one line strip
// through the corners truncated to whole units. Nothing at a zero effective
// alpha or a width or height <= 0. Returns 0.
double draw_box(double x, double y, double width, double height, bool outline, const VarType& colour, double alpha);
// Four bands of thickness t round the rectangle (inside it when `inside`):
// top, bottom, left, right.
void draw_outline(double x, double y, double width, double height, double t, const VarType& colour, double alpha,
                  bool inside);

// ---- Labels ------------------------------------------------------------------
// draw_label(text, x, y, [halign, valign], [colour, alpha], [font],
// [line separation, wrap width]): the optional groups are read by the
// argument count. Skips a label that lies wholly outside the content area;
// restores the alignment, colour and alpha it changed (not the font).
double draw_label(const VarArgs& args);

}  // namespace CppProject
