// Interface texts: lookup of a text id in the loaded language with English
// fallback, a visible marker for a missing id and numbered arguments;
// cutting a text to a width with an ending; and the short form of a tooltip. All keep process-wide
// caches, since the interface asks for the same texts every frame.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

class Font;

// The ids of the two text maps (map assets, text id -> text): the current
// language (language_map) and English (language_english_map), which holds
// every id. -1 until start-up makes them; the language files fill them.
struct LanguageMaps {
    int64_t current = -1;
    int64_t english = -1;
};
extern LanguageMaps languageMaps;

// args[0] is the id; args[k] replaces the first "%k" of the stored text,
// k = 1, 2, ... in that order, all in one pass (an argument's own text is
// never searched). A missing id gives "<No text found for \"id\">".
VarType text_get(const VarArgs& args);
// text_get of the id alone, for native callers.
VarType TextOf(const VarType& id);
// Empties the text and limit caches; the next text_get starts afresh.
void text_cache_clear();
// Whether the English map holds the id.
bool text_exists(const VarType& id);

// The text cut to width (interface units) with ending, measured with the
// current font; a text that fits comes back unchanged.
VarType string_limit(const VarType& text, const VarType& width, StringType ending);
// The cut itself with a given font.
VarType string_limit_core(Font* font, const VarType& text, const VarType& width, const StringType& ending);
// The short form of a tooltip text (cached per text).
VarType tip_short(const VarType& text);

}  // namespace CppProject
