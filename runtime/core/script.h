// Script: the asset that makes a script callable by index or name, and
// ScriptCallable, the uniform entry (self id, other id, arguments) -> value
// through which such calls reach the script's typed function.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace CppProject {

// A stateless function object: which adapter to run, and the script's name
// for the one case that needs it (a row whose function is not built into the
// program). Copying copies two pointers; making one allocates nothing.
struct ScriptCallable {
    using Function = VarType (*)(int64_t selfId, int64_t otherId, const VarArgs& args);

    Function function = nullptr;  // null: the script's function is not built
    const char* name = nullptr;   // static text, for the not-built error only

    // Runs the script. A callable without a function raises the fatal error
    // "Script not implemented: " + the script's name.
    VarType operator()(int64_t selfId, int64_t otherId, const VarArgs& args) const {
        if (function) [[likely]]
            return function(selfId, otherId, args);
        NotImplemented();
    }
    bool IsBound() const { return function != nullptr; }

    [[noreturn]] void NotImplemented() const;
};

// Kind 1. Its index is the script's fixed index; the name goes to the name
// table only (Asset keeps no name).
class Script : public Asset {
  public:
    Script(const QString& name, int64_t index, ScriptCallable callable)
        : Asset(AssetKind::Script, index, name), callable(callable) {}
    ~Script() override = default;

    VarType Call(int64_t selfId, int64_t otherId, const VarArgs& args) const { return callable(selfId, otherId, args); }

    ScriptCallable callable;
};

// The script with that asset-table name, for code that reaches a script of a
// higher layer without linking it. A name no script of the table has is the
// fatal "Script not implemented: " + name, as calling an unbuilt row is.
const Script& ScriptNamed(const char* name, const char* caller);

// ScriptNamed(name) called with no self or other.
VarType CallScriptNamed(const char* name, const VarArgs& args, const char* caller);
VarType CallScriptNamed(const char* name, std::initializer_list<VarType> args, const char* caller);
// ScriptNamed(name) called on self (no other).
VarType CallScriptNamedOn(const char* name, int64_t self, std::initializer_list<VarType> args, const char* caller);

}  // namespace CppProject
