// Helpers over lists, maps and arrays shared by many areas; a missing or
// stale structure behaves as an empty one.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// 1 when the value is a number naming a live list (map), else 0.
double ds_list_valid(const VarType& value);
double ds_map_valid(const VarType& value);
// The list's entries as a new array (nested arrays copied one level).
ArrType ds_list_create_array(const VarType& list);
// Removes the first entry equal to the value.
void ds_list_delete_value(const VarType& list, const VarType& value);
// Appends the source's entries as they stand when the call begins (a list
// merged into itself doubles once).
void ds_list_merge(const VarType& destination, const VarType& source);
// The first key, in the map's key order, whose value equals the value;
// Undefined when none.
VarType ds_map_find_key(const VarType& map, const VarType& value);
// Copies the source's values into the destination; without overwrite only
// the keys the destination lacks.
void ds_map_merge(const VarType& destination, const VarType& source, const VarType& overwrite);
// The index of the first element whose text equals the text; -1 when none.
int64_t array_find_index_str(const VarType& array, const VarType& text);

}  // namespace CppProject
