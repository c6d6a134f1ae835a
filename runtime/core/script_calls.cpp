// script_execute and script_get_name.
#include "runtime/core/script_calls.h"

#include "runtime/core/asset.h"
#include "runtime/core/script.h"

namespace CppProject {

VarType script_execute(ScriptScope scope, VarArgs args) {
    auto* script = static_cast<Script*>(Asset::FindValue(args[0], AssetKey(AssetKind::Script)));
    if (!script) return VarType();
    // A scope whose self is gone (destroyed earlier in the same code) passes
    // the id that names no instance.
    return script->callable(scope.SelfId(NoInstance), scope.other, args.Advanced(1));
}

StringType script_get_name(const VarType& id) {
    auto* script = static_cast<Script*>(Asset::FindValue(id, AssetKey(AssetKind::Script)));
    if (!script) return StringType();
    const QString name = Asset::NameOfIndex(script->index);
    return name.isEmpty() ? StringType() : StringType::FromQString(name);
}

}  // namespace CppProject
