// Instance and script queries by id.
#include "runtime/builtins/instance_builtins.h"

#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"

namespace CppProject {

namespace {
int64_t AsInteger(const VarType& v) { return v.ToInt(); }
}  // namespace

bool instance_exists(const VarType& typeOrId) {
    const int64_t n = AsInteger(typeOrId);
    if (const InstanceList* list = InstanceList::Find(n, false)) return list->liveCount > 0;
    return Asset::Find(n, AssetKey(AssetKind::Object)) != nullptr;
}

int64_t instance_number(const VarType& type) {
    const InstanceList* list = InstanceList::Find(AsInteger(type), false);
    return list ? list->liveCount : 0;
}

bool script_exists(int64_t script) { return Asset::Find(script, AssetKey(AssetKind::Script)) != nullptr; }

}  // namespace CppProject
