// The built-ins of lists, maps, stacks and priority queues: each looks its
// structure up by id and kind on every call, and a missing or wrong-kind id
// answers the neutral value given beside it (never an error). Making maps and
// appending to a list are runtime-core built-ins (collection_builtins.h).
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// ---- Lists --------------------------------------------------------------
int64_t ds_list_create();
// Destroys the list and the collections its entries mark as nested.
void ds_list_destroy(int64_t list);
// A plain entry before position, the position clamped to 0..size.
void ds_list_insert(int64_t list, int64_t position, const VarType& value);
// Removes the entry (what it marked stays alive); positions outside the
// list change nothing.
void ds_list_delete(int64_t list, int64_t position);
// Destroys the nested collections, then removes every entry.
void ds_list_clear(int64_t list);
// The destination's entries become the source's (List::CopyFrom).
void ds_list_copy(int64_t destination, int64_t source);
int64_t ds_list_size(int64_t list);
// False for a missing list.
bool ds_list_empty(int64_t list);
// A copy of the value; Undefined outside 0..size-1 or for a missing list.
VarType ds_list_find_value(int64_t list, int64_t position);
// The first position holding an equal value (numbers as doubles, NaN equal
// to nothing; strings by id; else the general equality), or -1.
int64_t ds_list_find_index(int64_t list, const VarType& value);
// Sorts the entries, markers travelling with their values. A String on the
// left compares by text (UTF-16 code units) with the right side's text;
// anything else by the value comparison. Mixed kinds have no consistent
// order, but sorting them never reads outside the list.
void ds_list_sort(int64_t list, bool ascending);
// Marks the entry at position as owning the list (map of any kind) its
// value names and gives that id; -1 when it names none. A negative position
// is the list accessor's fatal error; one past the end extends the list.
int64_t ds_list_mark_as_list(int64_t list, int64_t position);
int64_t ds_list_mark_as_map(int64_t list, int64_t position);
// A new array of the values in order, arrays (and vectors, matrices) as
// one-dimensional copies; empty for a missing list.
ArrType ds_list_create_array_native(int64_t list);

// ---- Maps (any of the three kinds) ----------------------------------------
void ds_map_destroy(int64_t map);
// Adds {value, plain} only when the key is absent; always false.
bool ds_map_add(int64_t map, const VarType& key, const VarType& value);
// Sets the key to the id of an existing list (map) with its nesting marker,
// overwriting any value (an overwritten nested child is not destroyed).
void ds_map_add_list(int64_t map, const VarType& key, int64_t list);
void ds_map_add_map(int64_t map, const VarType& key, int64_t map2);
void ds_map_delete(int64_t map, const VarType& key);
bool ds_map_exists(int64_t map, const VarType& key);
VarType ds_map_find_value(int64_t map, const VarType& key);
VarType ds_map_find_first(int64_t map);
VarType ds_map_find_next(int64_t map, const VarType& key);
int64_t ds_map_size(int64_t map);
void ds_map_clear(int64_t map);
// The source's pairs into the destination (Map::CopyTo).
void ds_map_copy(int64_t destination, int64_t source);

// ---- Stacks -------------------------------------------------------------
int64_t ds_stack_create();
void ds_stack_destroy(int64_t stack);
// Pushes every argument after the stack id in order: the last ends on top.
void ds_stack_push(const VarArgs& args);
// Undefined when empty or missing.
VarType ds_stack_pop(int64_t stack);
VarType ds_stack_top(int64_t stack);
// False for a missing stack.
bool ds_stack_empty(int64_t stack);

// ---- Priority queues ------------------------------------------------------
int64_t ds_priority_create();
void ds_priority_add(int64_t queue, const VarType& value, int64_t priority);
// The value of the earliest entry with the greatest priority; Undefined when
// empty or missing. delete_max also removes that entry.
VarType ds_priority_find_max(int64_t queue);
VarType ds_priority_delete_max(int64_t queue);
int64_t ds_priority_size(int64_t queue);

// Whether the id names a live structure of the kind: 1 any map, 2 list,
// 3 stack, 6 priority queue; false for every other kind.
bool ds_exists(const VarType& id, int64_t kind);

}  // namespace CppProject
