// The undo history entry that the current edit works on.
#pragma once

#include <cstdint>

namespace CppProject {

// Id of the obj_history entry of the edit under way: the entry a value edit
// records into between its start and done, or the one undo or redo replays;
// -4 before the first.
extern int64_t history_data;
// The value edits' name for the same entry.
inline int64_t& history_entry = history_data;

}  // namespace CppProject
