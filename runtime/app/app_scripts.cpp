// Running the shell's scripts by name.
#include "runtime/app/app_scripts.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "project/tables/asset_table.h"
#include "runtime/core/script.h"

#include <vector>

namespace CppProject {

Script* ScriptNamed(const char* name) {
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    if (index <= 0) return nullptr;
    Asset* a = Asset::IndexEntry(index);
    return a && a->kind == AssetKind::Script ? static_cast<Script*>(a) : nullptr;
}

VarType CallAppScript(const char* name, std::initializer_list<VarType> args) {
    std::vector<VarType> list(args);
    VarArgs va(list.data(), list.data() + list.size());
    const int64_t self = AppInstance ? AppInstance->id : -4;
    if (Script* script = ScriptNamed(name)) return script->Call(self, -4, va);
    // Before the asset table exists (early start-up) the generated row is
    // called directly.
    const AssetTableRows rows = AssetTableData();
    for (int64_t i = 0; i < rows.scriptCount; ++i) {
        if (qstrcmp(rows.scripts[i].name, name) != 0) continue;
        const ScriptCallable callable = rows.scripts[i].bound ? *rows.scripts[i].bound : ScriptCallable{nullptr, rows.scripts[i].name};
        return callable(self, -4, va);
    }
    FatalErrorAt(QString("Script not found: ") + name, "CppProject::CallAppScript", __LINE__);
}

}  // namespace CppProject
