// Typed access to instances by id, and the live instances of a type.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/var_type.h"

#include <vector>

namespace CppProject {

// The live instance of type T with that id, or null (also for values that
// are not numbers and for instances of other types).
template <class T>
T* InstanceOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

// The live instances of type T, newest first (a with-loop's order), taken
// as a copy so the caller may create and destroy instances while walking.
template <class T>
std::vector<T*> InstancesOf() {
    std::vector<T*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(T::TypeNumber, false)))
        if (auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber))); o && o->IsLive())
            out.push_back(o);
    return out;
}

}  // namespace CppProject
