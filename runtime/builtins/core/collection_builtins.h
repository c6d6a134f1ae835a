// The collection built-ins the runtime core itself uses: making maps of the
// three flavours and appending values to a list.
#pragma once

#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/map_hash.h"
#include "runtime/core/var_args.h"

#include <cstdint>

namespace CppProject {

// The id of a new empty ordered map.
inline int64_t ds_map_create() { return (new Map())->id; }
// The id of a new empty map with 64-bit integer keys.
inline int64_t ds_int_map_create() { return (new IntHashMap())->id; }
// The id of a new empty map with text keys.
inline int64_t ds_string_map_create() { return (new StringHashMap())->id; }

// Appends every value after the first argument, the list's id, to the list
// as plain entries. An id that names no list does nothing, as the other list
// built-ins treat a missing list.
inline void ds_list_add(const VarArgs& args) {
    List* list = static_cast<List*>(Asset::FindValue(args[0], AssetKey(AssetKind::List, 0, false)));
    if (!list) return;
    for (int64_t i = 1; i < args.Count(); ++i) list->Append(args[i]);
}

}  // namespace CppProject
