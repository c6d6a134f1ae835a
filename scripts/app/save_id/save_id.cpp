// save_id_create, save_id_find and save_id_get: linear scans over the live
// instances of the types that carry save ids; no index is kept.
#include "scripts/app/save_id/save_id.h"

#include "generated/project/objects/object_types.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"

namespace CppProject {

int64_t save_id_seed = 0;

namespace {

// The id of the newest live instance of T whose save_id equals id, or -4.
template <class T>
int64_t FindIn(const VarType& id) {
    for (int64_t instanceId : InstanceList::Ids(InstanceList::Find(T::TypeNumber, false))) {
        auto* instance = static_cast<T*>(Asset::Find(instanceId, AssetKey(AssetKind::Object, T::TypeNumber)));
        if (instance && instance->save_id == id) return instanceId;
    }
    return -4;
}

// The save_id member of a live instance of T with that id, or null.
template <class T>
const VarType* SaveIdOf(int64_t instanceId) {
    auto* instance = static_cast<T*>(Asset::Find(instanceId, AssetKey(AssetKind::Object, T::TypeNumber)));
    return instance && instance->IsLive() ? &instance->save_id : nullptr;
}

}  // namespace

StringType save_id_create() {
    random_set_seed(save_id_seed);
    for (;;) {
        QString text;
        text.reserve(16);
        for (int i = 0; i < 16; ++i) {
            VarType codes[2] = {VarType(irandom_range(48, 57)), VarType(irandom_range(65, 90))};
            text += QChar(char16_t(choose(VarArgs(codes, codes + 2)).ToInt()));
        }
        // A taken id is drawn again, the generator running on.
        const StringType id = StringType::FromQString(text);
        if (save_id_find(VarType(id)).ToInt() != -4) continue;
        save_id_seed += 1;
        return id;
    }
}

VarType save_id_find(const VarType& id) {
    if (id.IsNumeric()) {
        const double n = id.ToReal();
        if (n == -5 || n == -6) return id;
        return VarType(int64_t(-4));
    }
    if (id.type != VarType::TString || id.Str()->Length() == 0) return VarType(int64_t(-4));
    if (AppInstance && AppInstance->save_id == id) return VarType(AppInstance->id);
    // Each type is scanned only when the ones before it do not carry the id.
    for (int64_t (*find)(const VarType&) : {&FindIn<obj_template>, &FindIn<obj_timeline>, &FindIn<obj_resource>,
                                             &FindIn<obj_particle_type>, &FindIn<obj_marker>})
        if (const int64_t found = find(id); found != -4) return VarType(found);
    return VarType(int64_t(-4));
}

VarType save_id_get(const VarType& value) {
    if (value.type == VarType::TString) {
        if (*value.Str() == ZB_LIT("default")) return value;
        return VarType(StringType());
    }
    if (!value.IsNumeric()) return VarType(StringType());
    if (value.ToReal() < 0) return value;
    const int64_t instanceId = value.ToInt();
    const VarType* saveId = nullptr;
    if (AppInstance && AppInstance->id == instanceId) saveId = &AppInstance->save_id;
    if (!saveId) saveId = SaveIdOf<obj_template>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_timeline>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_resource>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_particle_type>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_marker>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_bench_settings>(instanceId);
    if (!saveId) saveId = SaveIdOf<obj_history_save>(instanceId);
    return saveId ? *saveId : VarType(StringType());
}

ZB_SCRIPT(save_id_create);
ZB_SCRIPT(save_id_find);
ZB_SCRIPT(save_id_get);

}  // namespace CppProject
