// The interface fonts made at start-up from "Data/Fonts/", and the Noto Sans
// CJK fallback files chosen by language and weight for them and for the
// fonts that projects load from their own files.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// "Data/Fonts/" of the program folder, ending in "/".
QString UiFontFolder();
// Makes the ten interface fonts of the app object (-1 for a missing file),
// each with the CJK fallbacks of its weight, then clears the fallback state.
void app_startup_fonts();
// The CJK file of a language ("ja" -> JP, "zh" -> SC, anything else -> KR)
// and weight, falling back to the regular weight and preferring ".ttf" over
// ".otf"; "" when none is installed.
StringType font_cjk_file(const VarType& language, const VarType& weight);
// Sets the fallback state: the Korean file as the main fallback, then the
// Japanese and Chinese files of the weight.
void font_fallback_cjk(const VarType& weight, bool flag);
StringType font_korean_file(const VarType& weight);
// A font of a project's file with the CJK fallbacks of its weight, read from
// the file itself; -4 when the file is missing or unreadable.
int64_t font_add_lib(const VarType& path, int64_t size, const VarType& bold, bool italic, bool antialiased);
// "ko", "ja" or "zh" from the first two letters of the current language's
// "filelocale", else "".
StringType language_cjk_code();

}  // namespace CppProject
