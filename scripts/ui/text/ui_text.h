// Interface text helpers: the string helpers every area uses, measuring,
// cutting and wrapping text with the interface fonts, the script side of the
// text lookup and the fonts that show CJK text in 3D text objects.
// Positions are 1-based UTF-16 code units; values that are not text are
// taken in their text form (`string`).
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// ---- String helpers ----
// 1 when part (not empty) occurs in text, else 0.
double string_contains(const VarType& text, const VarType& part);
// The elements between separators; "\" before the separator keeps it in the
// element. Only the separator's first character is cut at each element, so
// a longer separator leaves its rest at the start of the next element. An
// empty separator gives no elements.
ArrType string_split(const VarType& text, const VarType& separator);
// "a=1,b=2" -> [a, 1, b, 2]; -4 when a pair lacks its "=".
VarType string_get_state_vars(const VarType& text);
// A plain decimal number (sign, digits, one point; spaces around) as a
// Real, else fallback unchanged.
VarType string_get_real(const VarType& text, const VarType& fallback);
// Up to five decimals, trailing zeros and point removed.
StringType string_decimals(double number);
// [hh:]mm:ss[.mmm] of a duration; the hour field shows when asked or needed.
StringType string_time(double milliseconds, const VarType& showHours, const VarType& showMilliseconds);
// h = h * 31 + code over the text, in doubles (no modulus).
double string_hash_to_int(const VarType& text);
// First character upper case, "_" as " ".
StringType string_format_snakecase(const VarType& text);
StringType string_remove_newline(const VarType& text);
// The lines of the text, LAST LINE FIRST: element 0 is the bottom line. ""
// gives one empty element; a trailing line break gives an empty element 0.
ArrType string_line_array(const VarType& text);

// ---- Fitting and wrapping (current draw font) ----
// Measured with the given font, which is current only for the measure; an
// id that names no font measures with the current one.
int64_t string_width_font(const VarType& text, int64_t font);
int64_t string_height_font(const VarType& text, int64_t font);
// The script form of string_limit: "" when even the ellipsis does not fit,
// the argument itself when the text fits, else the longest head (line
// breaks as spaces) that fits with the ellipsis, followed by "...".
VarType string_limit_scripted(const VarType& text, double width, const VarType& ellipsis);
// The text wrapped at width (after " , . / -" where the line has one) into
// at most height / line height lines, the last kept line ending in "..."
// where text is lost; "" when not one line or "..." fits.
StringType string_limit_ext(const VarType& text, double width, double height);
// The text with line breaks inserted so that no line is wider than width,
// breaking after " " or "-" where the line has one. A character at least as
// wide as the width goes alone on its line; a width <= 0 gives the text
// unchanged, as does a text that needs no break.
VarType string_wrap(const VarType& text, double width);
// The lines of the text at width, breaking after " ", "-" and between CJK
// characters but never before a closing mark or small kana; spaces at a
// break are dropped. A character wider than the width stands alone.
ArrType string_wrap_lines(const VarType& text, double width);
bool string_wrap_cjk(const VarType& c);
bool string_wrap_no_start(const VarType& c);
// The text without its trailing spaces.
StringType string_wrap_trim(const VarType& text);
// The widest caption in the bold interface font, plus 8: a caption that is
// an English text id is shown as its text, any other as itself.
int64_t text_caption_width(const VarArgs& captions);
// The widest text_get(caption) + ":" in the current font.
int64_t text_max_width(const VarArgs& captions);

// ---- Text lookup and CJK fonts ----
// text_get of [id, values...].
VarType text_get_scripted(const VarType& list);
// Whether a Hangul, kana, CJK ideograph or full-width character occurs.
bool text_has_cjk(const VarType& text);
// 8 when the flag is above 0, else 2.
double text_cjk_scale(const VarType& flag);
// The Minecraft font with CJK glyphs of the scale class (2, 4, 8) and
// smoothing, made on first use into text_cjk_fonts.
int64_t text_cjk_font(const VarType& smooth, const VarType& flat, double scale);
// The font a 3D text draws with: the CJK Minecraft font when the resource
// fell back to the Minecraft font and the text holds CJK, else the
// resource's smooth or pixel font. A resource id that names no resource is
// fatal.
int64_t text_font_get(int64_t resource, const VarType& smooth, const VarType& flat, const VarType& text);
// Six font ids (-4: not made yet), by scale class and smoothing.
extern VarType text_cjk_fonts;

}  // namespace CppProject
