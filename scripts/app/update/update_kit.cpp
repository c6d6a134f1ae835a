// The update scripts' shared calls.
#include "scripts/app/update/update_kit.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/core/script.h"
#include "scripts/app/log/app_log.h"

#include <vector>

namespace CppProject::UpdateKit {

VarType Call(const char* name, std::initializer_list<VarType> args) {
    return CallScriptNamed(name, args, "CppProject::update");
}

void Log(std::initializer_list<VarType> values) {
    std::vector<VarType> line(values);
    log(VarArgs(line.data(), line.data() + line.size()));
}

VarType Text(const char* id) { return TextOf(VarType(id)); }

VarType Text(const char* id, const VarType& value) {
    VarType args[] = {VarType(id), value};
    return text_get(VarArgs(args, args + 2));
}

void Toast(int kind, const VarType& text, const char* button, const char* script, bool stay) {
    Call("toast_new", {VarType(int64_t(kind)), text});
    if (button)
        Call("toast_add_action", {VarType(button), VarType(Asset::IndexByName(QLatin1String(script))), VarType(int64_t(-4))});
    if (!stay || !AppInstance) return;
    auto* toast = static_cast<obj_toast*>(
        Asset::Find(AppInstance->toast_last, AssetKey(AssetKind::Object, obj_toast::TypeNumber)));
    if (toast) toast->dismiss_time = 100000000;
}

QString TempFolder() { return temporary_directory.ToQString(); }

}  // namespace CppProject::UpdateKit
