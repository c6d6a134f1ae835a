// Helpers the interface construction scripts share: live instances by id,
// script indexes by name, the loaded asset set's lists and sortable lists.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/member_by_name.h"
#include "runtime/core/asset.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_scope.h"
#include "scripts/ui/widgets/widgets.h"

#include <vector>

namespace CppProject::InterfaceBuild {

// The live instance of type T with that id, or null.
template <class T>
T* Live(int64_t id) {
    auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

// The asset index of a script; -4 for no name, -1 when the table has none.
inline int64_t ScriptIndex(const char* name) { return name ? Asset::IndexByName(QLatin1String(name)) : -4; }

// The loaded Minecraft asset set (its newest instance), or null.
inline Object* Assets() { return ScriptScope::FromId(obj_minecraft_assets::TypeNumber, NoInstance).self; }

// The ids of an ordered list member of the asset set; empty without one.
inline std::vector<int64_t> AssetList(const char* member) {
    std::vector<int64_t> ids;
    Object* assets = Assets();
    const List* list = assets ? DsFindList(MemberGet(*assets, member)) : nullptr;
    for (int64_t i = 0; list && i < list->Size(); ++i) ids.push_back(list->Get(i).value.ToInt());
    return ids;
}

// A new sortable list: its pick script and one column at the left edge.
inline obj_sortlist* NewSortlist(const char* script, const char* column, bool runScript) {
    auto* list = new obj_sortlist();
    if (runScript) MemberSet(*list, "run_script", VarType(true));
    list->script = VarType(ScriptIndex(script));
    sortlist_column_add(VarType(list->id), VarType(column), 0);
    return list;
}

// Adds the name of every model of the asset set's list member.
inline void AddModelNames(obj_sortlist& list, const char* member) {
    for (int64_t id : AssetList(member))
        if (obj_model* m = Live<obj_model>(id)) sortlist_add(VarType(list.id), m->name, -1);
}

}  // namespace CppProject::InterfaceBuild
