// Lookups over the generated catalogue, the undeclared-member check and what
// the runtime is told of the object types.
#include "project/objects/object_catalogue.h"

#include "runtime/log/log.h"
#include "runtime/builtins/uniform_cache.h"
#include "runtime/core/object.h"

#include <QHash>

namespace CppProject {

namespace {

bool undeclaredFatal = false;

const QHash<QString, int64_t>& NameIds() {
    static const QHash<QString, int64_t> ids = [] {
        QHash<QString, int64_t> h;
        const MemberNameInfo* table = MemberNameTable();
        for (int64_t i = 0; i < MemberNameTableSize(); i++) h.insert(QString::fromUtf8(table[i].name), i);
        return h;
    }();
    return ids;
}

void CheckUndeclared(const Object& instance, int64_t nameId) {
    if (nameId >= 0 && nameId < MemberNameTableSize() && MemberNameTable()[nameId].dynamic) return;
    const TypeInfo* type = FindTypeInfo(instance.index);
    const QString text = QStringLiteral("Undeclared member ") + MemberNameText(nameId) + QStringLiteral(" of ") +
                         (type ? QString::fromUtf8(type->name) : QStringLiteral("type %1").arg(instance.index));
    if (undeclaredFatal) FatalError(text);
    LogWarning(text);
}

}  // namespace

const TypeInfo* FindTypeInfo(int64_t typeNumber) {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        if (types[i].number == typeNumber) return &types[i];
    return nullptr;
}

const TypeInfo* FindTypeInfo(const QString& typeName) {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        if (typeName == QLatin1String(types[i].name)) return &types[i];
    return nullptr;
}

int64_t MemberNameId(const QString& name) { return NameIds().value(name, -1); }

QString MemberNameText(int64_t nameId) {
    if (nameId >= 0 && nameId < MemberNameTableSize()) return QString::fromUtf8(MemberNameTable()[nameId].name);
    return QStringLiteral("#%1").arg(nameId);
}

void SetUndeclaredMembersFatal(bool fatal) { undeclaredFatal = fatal; }
bool UndeclaredMembersFatal() { return undeclaredFatal; }

void InstallUndeclaredMemberCheck() { Object::undeclaredMemberHook = &CheckUndeclared; }

void RegisterObjectTypes() {
    InstallUndeclaredMemberCheck();
    // Every construction comes here: the name is looked up once.
    static const int64_t uniformMap = MemberNameId(QStringLiteral("uniform_map"));
    SetUniformMapMemberId(uniformMap);
}

}  // namespace CppProject
