// ScriptScope for one instance and the id of its self.
#include "runtime/core/script_scope.h"

#include "runtime/core/asset.h"
#include "runtime/core/object.h"

namespace CppProject {

ScriptScope ScriptScope::FromId(int64_t selfId, int64_t otherId) {
    return ScriptScope(static_cast<Object*>(Asset::Find(selfId, AssetKey(AssetKind::Object))), otherId);
}

int64_t ScriptScope::SelfId(int64_t none) const { return self ? static_cast<const Asset*>(self)->id : none; }

}  // namespace CppProject
