// The slow forms of the member accessors: the type's layout, the `id`
// pseudo-member, dynamic variables and the wrong-kind fatal error.
#include "runtime/log/log.h"
#include "runtime/core/object.h"

namespace CppProject {

namespace {

[[noreturn]] void WrongKind(uint8_t expected, uint8_t actual, const char* function, int line) {
    FatalErrorAt(QStringLiteral("Unexpected variable type (expected ") + VarType::TypeName(expected) +
                     QStringLiteral(", actual: ") + VarType::TypeName(actual) + QStringLiteral(")"),
                 function, line);
}

}  // namespace

VarType& Object::IdShadow(int64_t nameId) {
    VarType& shadow = DynamicVar(nameId);
    shadow.Destroy();  // whatever a by-name write left there, never followed as a reference
    shadow.AssignInt(id);
    return shadow;
}

void* Object::DeclaredMember(int64_t nameId, uint8_t code, const char* function, int line) {
    if (!layout) layout = &VariableLayout::Get(index);
    if (layout->size >= VariableLayout::MinEntries) fastTable = layout->entries;
    if (nameId < 0 || nameId >= layout->size) return nullptr;
    const VariableLayout::Entry entry = layout->entries[nameId];
    if (entry.code == 0) return nullptr;
    if (entry.code == code) return reinterpret_cast<char*>(this) + entry.offset;
    if (entry.code == VariableLayout::IdCode) {
        if (code == VarType::TInteger) return &IdShadow(nameId).integer;
        if (code == VarType::TVariant) return &IdShadow(nameId);
    }
    WrongKind(code, entry.code & ~VariableLayout::ReadOnlyFlag, function, line);
}

Object::UndeclaredMemberHook Object::undeclaredMemberHook = nullptr;

VarType& Object::TypedDynamicVar(int64_t nameId, uint8_t code, const char* function, int line) {
    if (undeclaredMemberHook && !(dynamicVars && dynamicVars->count(nameId))) undeclaredMemberHook(*this, nameId);
    VarType& v = DynamicVar(nameId);
    if (v.type != VarType::TUndefined && v.type != code) WrongKind(code, v.type, function, line);
    return v;
}

double* Object::GetRealRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetRealRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TReal, fn, __LINE__)) return static_cast<double*>(p);
    return TypedDynamicVar(nameId, VarType::TReal, fn, __LINE__).RealRef();
}

int64_t* Object::GetIntRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetIntRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TInteger, fn, __LINE__)) return static_cast<int64_t*>(p);
    return TypedDynamicVar(nameId, VarType::TInteger, fn, __LINE__).IntRef();
}

bool* Object::GetBoolRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetBoolRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TBoolean, fn, __LINE__)) return static_cast<bool*>(p);
    return TypedDynamicVar(nameId, VarType::TBoolean, fn, __LINE__).BoolRef();
}

StringType* Object::GetStrRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetStrRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TString, fn, __LINE__)) return static_cast<StringType*>(p);
    return TypedDynamicVar(nameId, VarType::TString, fn, __LINE__).StrRef();
}

VecType* Object::GetVecRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetVecRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TVector, fn, __LINE__)) return static_cast<VecType*>(p);
    return TypedDynamicVar(nameId, VarType::TVector, fn, __LINE__).VecRef();
}

MatrixType* Object::GetMatRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetMatRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TMatrix, fn, __LINE__)) return static_cast<MatrixType*>(p);
    return TypedDynamicVar(nameId, VarType::TMatrix, fn, __LINE__).MatRef();
}

ArrType* Object::GetArrRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetArrRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TArray, fn, __LINE__)) return static_cast<ArrType*>(p);
    return TypedDynamicVar(nameId, VarType::TArray, fn, __LINE__).ArrRef();
}

VarType* Object::GetVarRefSlow(int64_t nameId) {
    static constexpr const char* fn = "CppProject::Object::GetVarRefSlow";
    if (void* p = DeclaredMember(nameId, VarType::TVariant, fn, __LINE__)) return static_cast<VarType*>(p);
    if (undeclaredMemberHook && !(dynamicVars && dynamicVars->count(nameId))) undeclaredMemberHook(*this, nameId);
    return &DynamicVar(nameId);
}

}  // namespace CppProject
