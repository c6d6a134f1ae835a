// Language files: a text map (text id -> text) filled from a ".zblanguage"
// JSON file, whose groups flatten into prefixed ids, or from the older line
// format "id: text".
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>

#include <cstdint>

namespace CppProject {

// Empties map and fills it from the file at path: JSON for the extension
// ".zblanguage" (case-sensitive), the line format for any other. An
// unreadable JSON file is logged and shown as an error, a missing one only
// logged; either leaves the map empty (English answers). Unless skipReport is set or map is the English map, logs the ids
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

// ---- The language list (obj_language instances, newest first) ----
// "Data/Languages/" of the program's user folder, ending in "/".
QString LanguageFolder();
// Whether a file name from the language list is a bare name, one that
// cannot reach outside the language folder.
bool LanguageFileNameIsBare(const QString& name);
// Lists the language loaded now under the file name of path: its
// "filelanguage" as the name, its "filelocale" (when English defines the id)
// as the locale.
void langauge_new(const VarType& path);
// Removes the entry of the file name of file (a path from any folder).
void language_remove(const VarType& file);
// Lists the built-in Korean, Japanese and Simplified Chinese files present
// in the language folder and not listed yet.
void languages_add_builtin();
// Reads "languages.zbdata" (when present); each entry replaces the entry of
// its file name. Entries whose file name is not bare are skipped.
void languages_load();
// Writes every entry, newest first, to "languages.zbdata".
void languages_save();
// Asks for a language file, copies it into the language folder (stopping
// with a message when the copy fails), switches to it and saves the list.
void language_add();

}  // namespace CppProject
