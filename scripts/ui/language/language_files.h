// Language files: a text map (text id -> text) filled from a ".zblanguage"
// JSON file, whose groups flatten into prefixed ids, or from the older line
// format "id: text".
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// Empties map and fills it from the file at path: JSON for the extension
// ".zblanguage" (case-sensitive), the line format for any other. A missing
// or unreadable JSON file is logged and shown as an error and leaves the map
// empty. Unless skipReport is set or map is the English map, logs the ids
// the English map holds and map lacks.
void language_load(StringType path, int64_t map, bool skipReport);
// Copies every text of a JSON document map into map under prefix + id. A
// key holding "/" is a group: its map's texts get the key, first "/"
// removed, as a further prefix. Nothing happens when document is no map.
void language_load_map(StringType prefix, int64_t document, int64_t map);
// Adds the texts of a line-format file to map: per line, the id before the
// first ":" and the text after the character following it; lines without
// ":" are skipped. Nothing happens when the file does not exist.
void language_load_legacy(StringType path, int64_t map);

}  // namespace CppProject
