// Hexadecimal texts: numbers to upper-case digits and back, and the "#RRGGBB"
// colour texts of the program's files and themes.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// "0" for 0 or less; else two digits per byte of the integer part, padded
// with "0" in front to the minimum length (10 -> "0A", 255 with 4 -> "00FF").
StringType dec_to_hex(double number, int64_t minLength);
// Upper-cased, each character shifted in as four bits; a character that is
// no hexadecimal digit counts as -1. "" gives 0.
double hex_to_dec(const StringType& text);
// The colour red | green << 8 | blue << 16 of a text with an optional "#"
// and six digits (fewer are padded with "0"); a character that is no digit
// counts as -1 and each channel is held within 0..255. The parse behind the
// built-in hex_to_color, which caches it per text.
int64_t hex_to_color_scripted(const VarType& text);

}  // namespace CppProject
