// Interface text layout: wrapping a text into lines no wider than a width
// (with the line-breaking rules of Chinese and Japanese text and an ellipsis
// when it does not fit), sharing a width among a row of items, and the value
// range of a graph view. Widths are measured with the current font.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QStringList>
#include <cstdint>

namespace CppProject {

// A String broken into at most `lines` lines no wider than width, joined by
// line feeds; the last allowed line ends in "..." when the rest does not fit.
// A text that fits (or a width or line limit <= 0) is returned unchanged; a
// value that is not a String gives "".
VarType ui_text_wrap(const VarType& text, double width, int64_t lines);
// Every width limited to max, then the widths over their fair share of total
// share what the narrower ones leave; floored.
ArrType ui_fit_share(const VarType& widths, double total, double max);
// Narrow items grow to a common width filling total when all fit; else as
// the fair share, unrounded.
ArrType ui_fit_spread(const VarType& widths, double total);
// The fewest rows of equal item counts whose sums all fit in total.
double ui_fit_rows(const VarType& widths, double total);
// [low, high] around the clamped centre of a and b with a span kept
// between minSpan and maxSpan; (-1, 1) for a non-finite bound.
ArrType ui_view_range(double a, double b, double minSpan, double maxSpan, double limit);

// The line breaker behind ui_text_wrap: the lines of s at width W, at most
// N (>= 1); cut tells whether the last line had to end in "...".
QStringList text_wrap_lines(const QString& s, double width, int64_t maxLines, bool& cut);
double fit_fair_cap(std::vector<double> widths, double total);
double fit_spread_level(std::vector<double> widths, double total);

// Width of a text with the current font (0 without one).
int64_t CurrentFontWidth(const QString& text);

}  // namespace CppProject
