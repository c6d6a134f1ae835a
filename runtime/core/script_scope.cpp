// ScriptScope for one instance and the id of its self.
#include "runtime/core/script_scope.h"

#include "runtime/app/log.h"
#include "runtime/core/asset.h"

namespace CppProject {

namespace {
// Every object type derives from Object, whose one base is Asset, so an
// instance's Asset address is its Object address. The instance header checks
// that with a static_assert where Object is complete.
Object* AsObject(Asset* asset) { return static_cast<Object*>(static_cast<void*>(asset)); }
Asset* AsAsset(Object* object) { return static_cast<Asset*>(static_cast<void*>(object)); }
}  // namespace

ScriptScope ScriptScope::FromId(int64_t selfId, int64_t otherId) {
    return ScriptScope(AsObject(Asset::Find(selfId, AssetKey(AssetKind::Object))), otherId);
}

// The instance lists define the strong EndLoop; this weak one only links
// programs that never start a with-loop (a scope's list is set by BeginWith
// alone, which lives beside the strong definition), so reaching it means the
// instance lists are missing from the program.
__attribute__((weak)) void ScriptScope::EndLoop() {
    FatalErrorAt(QStringLiteral("With-iteration is not built into this program"), "CppProject::ScriptScope::EndLoop",
                 __LINE__);
}

int64_t ScriptScope::SelfId(int64_t none) const { return self ? AsAsset(self)->id : none; }

}  // namespace CppProject
