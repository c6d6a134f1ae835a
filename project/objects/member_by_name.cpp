// Members by name through the catalogue: the declared kind decides the
// typed slot written or read; a declared dynamic name is the instance's
// dynamic variable of that name.
#include "project/objects/member_by_name.h"

#include "project/objects/object_catalogue.h"
#include "runtime/log/log.h"
#include "runtime/core/object.h"

#include <cstring>

namespace CppProject {

namespace {

using Found = MemberSlot;

Found Lookup(Object& instance, const char* name) {
    const TypeInfo* type = FindTypeInfo(instance.index);
    const char* member = name;
    if (type)
        for (int64_t i = 0; i < type->aliasCount; ++i)
            if (std::strcmp(type->aliases[i].other, name) == 0) member = type->aliases[i].member;
    if (type)
        for (int64_t i = 0; i < type->memberCount; ++i)
            if (!type->members[i].isId && std::strcmp(type->members[i].name, member) == 0)
                return {MemberNameId(QLatin1String(member)), type->members[i].code};
    const int64_t id = MemberNameId(QLatin1String(name));
    if (id >= 0 && id < MemberNameTableSize() && MemberNameTable()[id].dynamic) return {id, 0, true};
    return {};
}

Found Find(Object& instance, const char* name) {
    const Found f = Lookup(instance, name);
    if (f.id >= 0) return f;
    const TypeInfo* type = FindTypeInfo(instance.index);
    FatalError(QStringLiteral("Undeclared member %1 of %2")
                   .arg(QLatin1String(name), type ? QLatin1String(type->name) : QStringLiteral("an unknown type")));
}

}  // namespace

bool MemberDeclared(Object& instance, const char* name) { return Lookup(instance, name).id >= 0; }

void MemberSet(Object& instance, const char* name, const VarType& value) {
    MemberSetAt(instance, Find(instance, name), value);
}

VarType MemberGet(Object& instance, const char* name) { return MemberGetAt(instance, Find(instance, name)); }

MemberSlot MemberResolve(Object& instance, const char* name) { return Lookup(instance, name); }

void MemberSetAt(Object& instance, const MemberSlot& f, const VarType& value) {
    if (f.dynamic) {
        instance.DynamicVar(f.id) = value;
        return;
    }
    switch (f.code) {
        case VarType::TReal: *instance.GetRealRef(f.id) = value.ToReal(); break;
        case VarType::TInteger: *instance.GetIntRef(f.id) = value.ToInt(); break;
        case VarType::TBoolean: *instance.GetBoolRef(f.id) = value.ToBool(); break;
        case VarType::TString: value.ToStr(*instance.GetStrRef(f.id)); break;
        case VarType::TVector: value.ToVec(*instance.GetVecRef(f.id)); break;
        case VarType::TArray: value.ToArr(*instance.GetArrRef(f.id)); break;
        case VarType::TMatrix: value.ToMat(*instance.GetMatRef(f.id)); break;
        default: *instance.GetVarRef(f.id) = value; break;
    }
}

VarType MemberGetAt(Object& instance, const MemberSlot& f) {
    if (f.dynamic) return instance.DynamicVar(f.id);
    switch (f.code) {
        case VarType::TReal: return VarType(*instance.GetRealRef(f.id));
        case VarType::TInteger: return VarType(*instance.GetIntRef(f.id));
        case VarType::TBoolean: return VarType(*instance.GetBoolRef(f.id));
        case VarType::TString: return VarType(*instance.GetStrRef(f.id));
        case VarType::TVector: return VarType(*instance.GetVecRef(f.id));
        case VarType::TArray: return VarType(ArrType(*instance.GetArrRef(f.id)));
        case VarType::TMatrix: return VarType(*instance.GetMatRef(f.id));
        default: return *instance.GetVarRef(f.id);
    }
}

}  // namespace CppProject
