// Helpers the settings area's script files share.
#include "scripts/app/settings/settings_support.h"

#include "runtime/log/log.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"

#include <vector>

namespace CppProject {

app& SettingsApp(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

Script* ScriptByName(const char* name) {
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    Asset* asset = index > 0 ? Asset::IndexEntry(index) : nullptr;
    return asset && asset->kind == AssetKind::Script ? static_cast<Script*>(asset) : nullptr;
}

bool CallWhenBuilt(const char* name, std::initializer_list<VarType> args, VarType* result) {
    const Script* script = ScriptByName(name);
    if (!script || !script->callable.IsBound()) return false;
    std::vector<VarType> list(args);
    const VarType value = script->Call(AppInstance ? AppInstance->id : -4, -4,
                                       VarArgs(list.data(), list.data() + list.size()));
    if (result) *result = value;
    return true;
}

VarType CallOnApp(const char* name, std::initializer_list<VarType> args, const char* caller) {
    return CallScriptNamedOn(name, AppInstance ? AppInstance->id : -4, args, caller);
}

VarType SettingsText(const char* id) {
    VarType arg(id);
    return text_get(VarArgs(&arg, &arg + 1));
}

QString DataFolder() { return user_directory_get().ToQString(); }

}  // namespace CppProject
