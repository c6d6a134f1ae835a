// The recent-projects list of the home screen: entries (obj_recent), the file
// "recent.zbdata" in the data folder, project keys, the known projects, the
// projects-folder scan, the search and the last-opened phrase.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/var_args.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

class obj_recent;

// The live entry with that id, or null.
obj_recent* RecentEntry(const VarType& id);
// A new entry, its events bound.
obj_recent* NewRecentEntry();

// The path as text, backslashes made slashes, lower case, runs of slashes
// made one: two paths of one project give the same key.
StringType recent_path_key(const VarType& path);
// Adds the path's key to the known list unless it is there; beyond 2000
// keys the oldest goes.
void recent_known_add(const VarType& path);
// Replaces the list with the file's content (no file: unchanged). A file
// not even the JSON repair can read is copied to "recent.zbdata.damaged" and
// the list starts empty. The first 108 entries load, then pinned ones only.
void recent_load(bool skipThumbnails);
// Writes "recent.zbdata" atomically from the list and the known keys.
void recent_save();
// Puts the open project first in the list with a fresh thumbnail of its own,
// then rebuilds the display list and saves.
void recent_add();
// Drops removed entries (their keys stay known); rebuilds the display list:
// pinned entries first, each group sorted and filtered by the search.
void recent_update();
// Sorts a list of entry ids in place by the sort mode, keeping the order of
// equal keys.
void recent_update_sort(const VarType& list);
// Destroys every entry and frees its picture.
void recent_destroy();
void recent_event_create(ScriptScope scope);
void recent_event_destroy(ScriptScope scope);

// ---- Search -------------------------------------------------------------------------
// The search field's text in lower case; "" without a field.
StringType recent_search_text();
// Whether the entry's name or file name (lower case) contains the search.
bool recent_search_match(const VarType& id, const VarType& search);
void recent_search();
void recent_search_clear();
void recent_search_draw(double x, double y, double width);
void recent_search_draw_none(double x, double y, double width);
// The last-opened time as a phrase: never, future, last week, yesterday,
// recently, minutes, hours, days or a date.
VarType recent_time_string(const VarType& time);

// ---- The control ------------------------------------------------------------------
// draw_recent(x, y, width, height, [view]): the recent projects in the view
// "simple", "list" or "grid" (recent_view when not given). Always 0.
double draw_recent(const VarArgs& args);
// Cards per row of the grid view in an area of that width (at least one).
int64_t recent_grid_columns(double width);

// ---- Folder scan ----------------------------------------------------------------------
// Scans the projects folders (nothing in a self-test run); the entries added.
int64_t recent_scan();
// Walks the folders (500 at most, two levels of subfolders) and adds up to
// min(50, 108 - entries) unknown projects; the number added.
int64_t recent_scan_folders(const ArrType& folders);
// [name, author, description] from the first 8192 bytes of a regular file
// that starts with "{" and holds "format"; empty for anything else.
ArrType recent_scan_read_info(const StringType& path);
// The string value of the first occurrence of the quoted key, with its
// escapes; "" when absent or not a string.
StringType recent_scan_json_string(const StringType& text, const StringType& key);

}  // namespace CppProject
