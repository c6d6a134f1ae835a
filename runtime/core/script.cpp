// The not-built error of a script row, the making of declared defaults and
// the Matrix parameter rule of the callable adapters.
#include "runtime/core/script.h"

#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <vector>

namespace CppProject {

void ScriptCallable::NotImplemented() const {
    FatalErrorAt(QStringLiteral("Script not implemented: ") + QString::fromLatin1(name ? name : ""),
                 "CppProject::ScriptCallable::operator ()", __LINE__);
}

const Script& ScriptNamed(const char* name, const char* caller) {
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    const Asset* a = index > 0 ? Asset::IndexEntry(index) : nullptr;
    if (!a || a->kind != AssetKind::Script)
        FatalErrorAt(QStringLiteral("Script not implemented: ") + QString::fromLatin1(name), caller, __LINE__);
    return *static_cast<const Script*>(a);
}

VarType CallScriptNamed(const char* name, const VarArgs& args, const char* caller) {
    return ScriptNamed(name, caller).Call(-4, -4, args);
}

VarType CallScriptNamed(const char* name, std::initializer_list<VarType> args, const char* caller) {
    return CallScriptNamedOn(name, -4, args, caller);
}

VarType CallScriptNamedOn(const char* name, int64_t self, std::initializer_list<VarType> args, const char* caller) {
    std::vector<VarType> list(args);
    return ScriptNamed(name, caller).Call(self, -4, VarArgs(list.data(), list.data() + list.size()));
}

VarType ScriptDefault::Make() const {
    switch (kind) {
        case Kind::Integer: return VarType(integer);
        case Kind::Real: return VarType(real);
        case Kind::Boolean: return VarType(integer != 0);
        case Kind::Text: return text && *text ? VarType(text) : VarType(StringType());
        case Kind::EmptyArray: return VarType(ArrType());
        case Kind::Computed: return compute();
        case Kind::Undefined: break;
    }
    return VarType();
}

namespace ScriptAdapterDetail {

void LoadMatrix(MatrixType& out, const VarType& v) {
    const VarType* at = &v;
    while (at->storage == VarType::TVariantRef) at = at->varRef;
    const bool convertible = at->storage == VarType::TMatrix || at->storage == VarType::TMatrixRef ||
                             at->storage == VarType::TArray || at->storage == VarType::TArrayRef;
    v.ToMat(out);  // converts, or logs the invalid-type warning
    if (!convertible) out.m = Matrix::Identity();
}

}  // namespace ScriptAdapterDetail

}  // namespace CppProject
