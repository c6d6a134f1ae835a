// The string built-ins that scripts call directly: measuring, searching,
// cutting and rebuilding texts. Positions are 1-based UTF-16 code units,
// 0 meaning not found; every handle argument is taken over and released.
#pragma once

#include "runtime/core/string_type.h"

#include <QByteArray>
#include <cstdint>

namespace CppProject {

int64_t string_length(StringType str);
// The code unit at index (1-based); "" outside 1..length.
StringType string_char_at(StringType str, int64_t index);
// Up to count code units from index (below 1 counts as 1; a negative count
// takes the rest); "" when index is past the end.
StringType string_copy(StringType str, int64_t index, int64_t count);
// str without count code units from index, the index clamped like string_copy.
StringType string_delete(StringType str, int64_t index, int64_t count);
// str with substr inserted before index; padded with spaces when index is
// past the end; unchanged when index is below 1.
StringType string_insert(StringType substr, StringType str, int64_t index);
int64_t string_pos(StringType substr, StringType str);
int64_t string_last_pos(StringType substr, StringType str);
// Occurrences, overlapping ones included; an empty substr counts length + 1.
int64_t string_count(StringType substr, StringType str);
StringType string_replace(StringType str, StringType substr, StringType newstr);
StringType string_replace_all(StringType str, StringType substr, StringType newstr);
StringType string_repeat(StringType str, int64_t count);
StringType string_lower(StringType str);
StringType string_upper(StringType str);
// Only the characters 0 to 9.
StringType string_digits(StringType str);
// x with `decimals` decimals (truncated to an integer for 0), padded on the
// left with spaces to total + decimals + 1 (total for 0 decimals); never cut.
StringType string_format(double x, int64_t total, int64_t decimals);

// Helpers for native code.
// 0-based index of the first case-sensitive occurrence of needle, -1 when
// none, 0 for an empty needle.
int64_t StringIndexOf(const StringType& haystack, const StringType& needle);
// s with every case-sensitive occurrence of find replaced by replacement.
StringType StringReplaceAll(const StringType& s, const StringType& find, QString replacement);
// The UTF-8 text of the bytes up to the first zero byte.
StringType StringFromBytes(const QByteArray& bytes);

}  // namespace CppProject
