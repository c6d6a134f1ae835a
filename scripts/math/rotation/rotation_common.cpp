// Lookups shared by the rotation scripts on the scene model.
#include "scripts/math/rotation/rotation_common.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject::RotationDetail {

obj_history* HistoryOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* h = static_cast<obj_history*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_history::TypeNumber)));
    return h && h->IsLive() ? h : nullptr;
}

obj_timeline* TimelineBySaveId(const VarType& saveId) { return TimelineOf(save_id_find(saveId)); }

void SetSlot(VarType& values, int64_t slot, const VarType& value) {
    if (values.type != VarType::TArray) return;
    (*values.Arr())[slot] = value;
}

int64_t ScriptIndex(const char* name) {
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    if (index <= 0) FatalError(QStringLiteral("Script not found: ") + QLatin1String(name));
    return index;
}

bool Truthy(const VarType& v) { return v.type == VarType::TString || v > 0.0; }

app& App(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

}  // namespace CppProject::RotationDetail
