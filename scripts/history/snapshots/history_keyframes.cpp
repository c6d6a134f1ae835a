// Keyframe and selection snapshots: the complete keyframes of some timelines,
// and which timelines and keyframes are selected, stored in the entry.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "project/objects/object_catalogue.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"

#include <QByteArray>
#include <QSet>
#include <unordered_map>
#include <vector>

namespace CppProject {

namespace {

// The slots whose values name other objects: the texture, material and
// normal map objects, the path, the attractor, the IK target and its angle
// target, the look-at, rotation, position and scale targets and the holder.
constexpr int64_t ReferenceSlots[] = {39, 240, 241, 242, 259, 263, 266, 268, 272, 273, 278, 350};

bool IsReferenceSlot(int64_t slot) {
    for (int64_t s : ReferenceSlots)
        if (s == slot) return true;
    return false;
}

struct SelectionSlot {
    int64_t& amount;
    ArrType& timelines;
    ArrType& keyAmounts;
    ArrType& keys;
};

SelectionSlot Before(obj_history& e) { return {e.select_tl_amount, e.select_tl_save_id, e.select_kf_amount, e.select_kf_index}; }
SelectionSlot After(obj_history& e) {
    return {e.select_new_tl_amount, e.select_new_tl_save_id, e.select_new_kf_amount, e.select_new_kf_index};
}

void SaveSelection(SelectionSlot slot) {
    slot.amount = 0;
    for (obj_timeline* t : InstancesOf<obj_timeline>()) {
        if (!(t->selected > 0)) continue;
        const int64_t i = slot.amount;
        slot.timelines[i] = t->save_id;
        ArrType indexes;
        const int64_t n = ds_list_size(t->keyframe_list);
        for (int64_t j = 0; j < n; ++j) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, j));
            if (k && k->selected > 0) indexes.Push(VarType(j));
        }
        slot.keyAmounts[i] = VarType(indexes.length);
        slot.keys[i] = VarType(std::move(indexes));
        slot.amount = i + 1;
    }
}

void RestoreSelection(SelectionSlot slot) {
    CallScriptNamed("tl_deselect_all", {}, "history_restore_tl_select");
    for (int64_t i = 0; i < slot.amount; ++i) {
        obj_timeline* t = InstanceOf<obj_timeline>(save_id_find(slot.timelines.Get(i)));
        if (!t) continue;
        CallScriptNamedOn("tl_select", t->id, {}, "history_restore_tl_select");
        const VarType indexes = slot.keys.Get(i);
        const int64_t count = slot.keyAmounts.Get(i).ToInt();
        for (int64_t j = 0; j < count; ++j) {
            const int64_t index = ArrayElement(indexes, j).ToInt();
            if (index < 0 || index >= ds_list_size(t->keyframe_list)) continue;
            CallScriptNamedOn("tl_keyframe_select", t->id, {ds_list_find_value(t->keyframe_list, index)},
                              "history_restore_tl_select");
        }
    }
}

}  // namespace

ArrType ValuesToSaveIds(const VarType& values) {
    ArrType out;
    out.Reserve(TimelineValueSlots);
    for (int64_t slot = 0; slot < TimelineValueSlots; ++slot) {
        const VarType v = ArrayElement(values, slot);
        out.Push(IsReferenceSlot(slot) ? ValueToSaveId(v) : v);
    }
    return out;
}

VarType ValueToSaveId(const VarType& v) {
    return v.IsNumeric() && v.ToInt() >= 0 && Asset::Find(v.ToInt(), AssetKey(AssetKind::Object)) ? save_id_get(v) : v;
}

std::vector<SharedMember> SharedMembers(Object& from, Object& snapshot, std::initializer_list<const char*> own,
                                        std::initializer_list<const char*> references) {
    const TypeInfo* fromType = FindTypeInfo(from.index);
    const TypeInfo* snapType = FindTypeInfo(snapshot.index);
    QSet<QByteArray> fromNames, skip = {"id", "history_entry"}, refs;
    for (const char* n : own) skip.insert(n);
    for (const char* n : references) refs.insert(n);
    for (int64_t i = 0; i < fromType->memberCount; ++i) fromNames.insert(fromType->members[i].name);
    std::vector<SharedMember> out;
    for (int64_t i = 0; i < snapType->memberCount; ++i) {
        const QByteArray name = snapType->members[i].name;
        if (!fromNames.contains(name) || skip.contains(name)) continue;
        out.push_back({MemberResolve(from, name.constData()), MemberResolve(snapshot, name.constData()),
                       refs.contains(name)});
    }
    return out;
}

VarType ValueFromSaveId(const VarType& stored) {
    if (stored.type != VarType::TString || stored.Str()->Length() == 0) return stored;
    const VarType found = save_id_find(stored);
    return found == VarType(int64_t(-4)) ? stored : found;
}

obj_history& EntryOfScope(const ScriptScope& scope, const char* script) {
    auto* e = dynamic_cast<obj_history*>(scope.self);
    if (!e) FatalError(QStringLiteral("%1: runs in the scope of an undo entry").arg(QLatin1String(script)));
    return *e;
}

void history_save_tl_kf_snapshot(ScriptScope scope, const VarType& timelines) {
    obj_history& e = EntryOfScope(scope, "history_save_tl_kf_snapshot");
    e.kf_snapshot_tl_save_id = ArrType();
    e.kf_snapshot_kf_tl = ArrType();
    e.kf_snapshot_kf_position = ArrType();
    e.kf_snapshot_kf_value = ArrType();
    e.kf_snapshot_tl_amount = 0;
    e.kf_snapshot_kf_amount = 0;
    const int64_t n = timelines.type == VarType::TArray ? timelines.Arr()->length : 0;
    for (int64_t i = 0; i < n; ++i) {
        const obj_timeline* t = InstanceOf<obj_timeline>(ArrayElement(timelines, i));
        if (!t) continue;
        e.kf_snapshot_tl_save_id.Push(t->save_id);
        const int64_t keys = ds_list_size(t->keyframe_list);
        for (int64_t j = 0; j < keys; ++j) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, j));
            if (!k) continue;
            e.kf_snapshot_kf_tl.Push(VarType(e.kf_snapshot_tl_amount));
            e.kf_snapshot_kf_position.Push(k->position);
            e.kf_snapshot_kf_value.AppendFrom(ValuesToSaveIds(k->value), 0);
            e.kf_snapshot_kf_amount += 1;
        }
        e.kf_snapshot_tl_amount += 1;
    }
}

void history_restore_tl_kf_snapshot(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_restore_tl_kf_snapshot");
    std::vector<obj_timeline*> found(size_t(std::max<int64_t>(0, e.kf_snapshot_tl_amount)), nullptr);
    for (int64_t i = 0; i < e.kf_snapshot_tl_amount; ++i) {
        obj_timeline* t = InstanceOf<obj_timeline>(save_id_find(e.kf_snapshot_tl_save_id.Get(i)));
        if (!t) continue;
        found[size_t(i)] = t;
        std::vector<VarType> old;
        for (int64_t j = 0; j < ds_list_size(t->keyframe_list); ++j) old.push_back(ds_list_find_value(t->keyframe_list, j));
        ds_list_clear(t->keyframe_list);
        for (const VarType& k : old) Object::Destroy(InstanceOf<obj_keyframe>(k));
        t->update_matrix = true;
    }
    for (int64_t i = 0; i < e.kf_snapshot_kf_amount; ++i) {
        const int64_t owner = e.kf_snapshot_kf_tl.Get(i).ToInt();
        if (owner < 0 || owner >= int64_t(found.size()) || !found[size_t(owner)]) continue;
        const VarType id = CallScriptNamedOn("tl_keyframe_add", found[size_t(owner)]->id,
                                             {e.kf_snapshot_kf_position.Get(i), VarType(int64_t(-4))},
                                             "history_restore_tl_kf_snapshot");
        obj_keyframe* k = InstanceOf<obj_keyframe>(id);
        if (!k) continue;
        if (k->value.type != VarType::TArray) k->value = VarType(ArrType());
        ArrType& values = *k->value.ArrRef();
        for (int64_t slot = 0; slot < TimelineValueSlots; ++slot)
            values[slot] = ValueFromSaveId(e.kf_snapshot_kf_value.Get(i * TimelineValueSlots + slot));
    }
}

void history_save_tl_select(ScriptScope scope) { SaveSelection(Before(EntryOfScope(scope, "history_save_tl_select"))); }
void history_save_tl_select_new(ScriptScope scope) {
    SaveSelection(After(EntryOfScope(scope, "history_save_tl_select_new")));
}
void history_restore_tl_select(ScriptScope scope) {
    RestoreSelection(Before(EntryOfScope(scope, "history_restore_tl_select")));
}
void history_restore_tl_select_new(ScriptScope scope) {
    RestoreSelection(After(EntryOfScope(scope, "history_restore_tl_select_new")));
}

ZB_SCRIPT(history_save_tl_kf_snapshot);
ZB_SCRIPT(history_restore_tl_kf_snapshot);
ZB_SCRIPT(history_save_tl_select);
ZB_SCRIPT(history_restore_tl_select);
ZB_SCRIPT(history_save_tl_select_new);
ZB_SCRIPT(history_restore_tl_select_new);

}  // namespace CppProject
