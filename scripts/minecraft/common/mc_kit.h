// The small kit the Minecraft scripts share: the app object, the log line,
// and reading the JSON maps and lists of an index (objects are maps, arrays
// lists, null -4).
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/asset.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace CppProject::McKit {

// The app object; a fatal error naming the script when it does not exist.
app& App(const char* script);

// One log line: the first text, ": ", then the other values joined by ", ".
void Log(std::initializer_list<VarType> values);

QString Text(const VarType& v);
StringType Str(const QString& text);

bool IsMap(const VarType& id);
bool IsList(const VarType& id);
// The value under the key, Undefined when absent or when `map` is no map.
VarType MapGet(const VarType& map, const char* key);
VarType MapGet(const VarType& map, const VarType& key);
// Number of entries, 0 for anything that is no list.
int64_t ListSize(const VarType& list);
VarType ListAt(const VarType& list, int64_t position);
// Makes a new list (map) in `id` unless it already names one; gives the id.
int64_t EnsureList(int64_t& id);
int64_t EnsureMap(int64_t& id);
// The keys of a map in its order; empty for anything that is no map.
std::vector<VarType> MapKeys(const VarType& map);

// The text with its first "minecraft:" removed.
QString WithoutMinecraft(const QString& id);
// Element [i][d] of a two-level array, made (with its row) when missing.
VarType& Cell(VarType& table, int64_t i, int64_t d);

// The live instance of type T with that id, or null.
template <class T>
T* InstanceOf(const VarType& id) {
    if (!id.IsPlainNumber()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber, false)));
    return o && o->IsLive() ? o : nullptr;
}

}  // namespace CppProject::McKit
