// The script functions that change the process-wide font fallback settings
// (the settings record and the fonts that read it are the graphics
// runtime's). Arguments come converted as scripts pass them.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject::FontFallbackScripts {

// Sets the enabled flag, restarts the language list with {"ko", file} and
// loads the file as the primary fallback when it changed.
void font_fallback_set(StringType file, bool enabled);
// Appends {language, file} when the file is not empty and exists.
void font_fallback_add(StringType file, StringType language);
// A new interface language; fonts that follow it drop their cached glyphs.
void font_fallback_language(StringType language);
// Sprite fonts' fallback glyphs: scale 1..16, size >= 0, smoothing.
void font_fallback_detail(int64_t scale, int64_t size, bool smooth);

}  // namespace CppProject::FontFallbackScripts
