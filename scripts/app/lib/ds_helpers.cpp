// Small helpers over lists, maps and arrays: validity tests for ids that may
// be stale, merging, reverse lookup, removal by value and conversion to an
// array. A missing structure behaves as an empty one.
#include "scripts/app/lib/ds_helpers.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"

#include <vector>

namespace CppProject {

double ds_list_valid(const VarType& value) { return value.IsNumeric() && ds_exists(value, 2) ? 1 : 0; }
double ds_map_valid(const VarType& value) { return value.IsNumeric() && ds_exists(value, 1) ? 1 : 0; }

ArrType ds_list_create_array(const VarType& list) {
    if (!ds_list_valid(list)) return ArrType();
    return ds_list_create_array_native(list.ToInt());
}

void ds_list_delete_value(const VarType& list, const VarType& value) {
    if (!ds_list_valid(list)) return;
    const int64_t at = ds_list_find_index(list.ToInt(), value);
    if (at >= 0) ds_list_delete(list.ToInt(), at);
}

void ds_list_merge(const VarType& destination, const VarType& source) {
    if (!ds_list_valid(destination) || !ds_list_valid(source)) return;
    // The source's entries as they stand now: merging a list into itself
    // doubles it once instead of growing without end.
    List* from = DsFindList(source);
    std::vector<VarType> entries;
    for (int64_t i = 0; i < from->Size(); ++i) entries.push_back(from->Get(i).value);
    List* to = DsFindList(destination);
    for (const VarType& v : entries) to->Append(v);
}

VarType ds_map_find_key(const VarType& map, const VarType& value) {
    if (!ds_map_valid(map)) return VarType();
    const int64_t id = map.ToInt();
    for (VarType key = ds_map_find_first(id); key.type != VarType::TUndefined; key = ds_map_find_next(id, key))
        if (ds_map_find_value(id, key) == value) return key;
    return VarType();
}

void ds_map_merge(const VarType& destination, const VarType& source, const VarType& overwrite) {
    if (!ds_map_valid(destination) || !ds_map_valid(source)) return;
    const int64_t to = destination.ToInt(), from = source.ToInt();
    const bool replace = overwrite.ToBool();
    for (VarType key = ds_map_find_first(from); key.type != VarType::TUndefined; key = ds_map_find_next(from, key))
        if (replace || !ds_map_exists(to, key)) {
            ds_map_delete(to, key);
            ds_map_add(to, key, ds_map_find_value(from, key));
        }
}

int64_t array_find_index_str(const VarType& array, const VarType& text) {
    if (array.type != VarType::TArray) return -1;
    const ArrType& a = *array.Arr();
    const QString wanted = text.ToStr().ToQString();
    for (int64_t i = 0; i < a.length; ++i)
        if (a.data[i].ToStr().ToQString() == wanted) return i;
    return -1;
}

ZB_SCRIPT(ds_list_valid);
ZB_SCRIPT(ds_map_valid);
ZB_SCRIPT(ds_list_create_array);
ZB_SCRIPT(ds_list_delete_value);
ZB_SCRIPT(ds_list_merge);
ZB_SCRIPT(ds_map_find_key);
ZB_SCRIPT(ds_map_merge, true);
ZB_SCRIPT(array_find_index_str);

}  // namespace CppProject
