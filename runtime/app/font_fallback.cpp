// Script bindings of the font fallback settings.
#include "runtime/app/font_fallback.h"

#include "runtime/core/script_adapter.h"
#include "runtime/graphics/font.h"

namespace CppProject::FontFallbackScripts {

void font_fallback_set(StringType file, bool enabled) { CppProject::font_fallback_set(file.ToQString(), enabled); }

// Scripts name the file first; the settings keep {language, file} pairs.
void font_fallback_add(StringType file, StringType language) {
    CppProject::font_fallback_add(language.ToQString(), file.ToQString());
}

void font_fallback_language(StringType language) { CppProject::font_fallback_language(language.ToQString()); }

void font_fallback_detail(int64_t scale, int64_t size, bool smooth) {
    CppProject::font_fallback_detail(scale, size, smooth);
}

ZB_SCRIPT(font_fallback_set);
ZB_SCRIPT(font_fallback_add);
ZB_SCRIPT(font_fallback_language);
ZB_SCRIPT(font_fallback_detail);

}  // namespace CppProject::FontFallbackScripts
