// Model part snapshots: the part timelines a template rebuild deleted or
// moved, and the target references other timelines and keyframes held to
// them, put back by undo.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/timeline/channels/channels.h"

#include <array>

namespace CppProject {

namespace {

using H = obj_history;

// One target slot and its records in the entry.
struct TargetSlot {
    int64_t slot;
    int64_t H::*tlAmount;
    ArrType H::*tl;
    ArrType H::*tlPart;
    int64_t H::*kfAmount;
    ArrType H::*kfTl;
    ArrType H::*kfIndex;
    ArrType H::*kfPart;
};
const TargetSlot Attractor{39, &H::usage_tl_attractor_amount, &H::usage_tl_attractor, &H::usage_tl_attractor_part,
                           &H::usage_kf_attractor_amount, &H::usage_kf_attractor_tl, &H::usage_kf_attractor_index,
                           &H::usage_kf_attractor_part};
const TargetSlot IkTarget{263, &H::usage_tl_ik_target_amount, &H::usage_tl_ik_target, &H::usage_tl_ik_target_part,
                          &H::usage_kf_ik_target_amount, &H::usage_kf_ik_target_tl, &H::usage_kf_ik_target_index,
                          &H::usage_kf_ik_target_part};
const TargetSlot IkAngle{266, &H::usage_tl_ik_target_angle_amount, &H::usage_tl_ik_target_angle,
                         &H::usage_tl_ik_target_angle_part, &H::usage_kf_ik_target_angle_amount,
                         &H::usage_kf_ik_target_angle_tl, &H::usage_kf_ik_target_angle_index,
                         &H::usage_kf_ik_target_angle_part};
const TargetSlot RotTarget{272, &H::usage_tl_rot_target_amount, &H::usage_tl_rot_target, &H::usage_tl_rot_target_part,
                           &H::usage_kf_rot_target_amount, &H::usage_kf_rot_target_tl, &H::usage_kf_rot_target_index,
                           &H::usage_kf_rot_target_part};
const TargetSlot LookAt{268, &H::usage_tl_look_at_target_amount, &H::usage_tl_look_at_target,
                        &H::usage_tl_look_at_target_part, &H::usage_kf_look_at_target_amount,
                        &H::usage_kf_look_at_target_tl, &H::usage_kf_look_at_target_index,
                        &H::usage_kf_look_at_target_part};
const TargetSlot PosTarget{273, &H::usage_tl_pos_target_amount, &H::usage_tl_pos_target, &H::usage_tl_pos_target_part,
                           &H::usage_kf_pos_target_amount, &H::usage_kf_pos_target_tl, &H::usage_kf_pos_target_index,
                           &H::usage_kf_pos_target_part};
const TargetSlot ScaleTarget{278, &H::usage_tl_scale_target_amount, &H::usage_tl_scale_target,
                             &H::usage_tl_scale_target_part, &H::usage_kf_scale_target_amount,
                             &H::usage_kf_scale_target_tl, &H::usage_kf_scale_target_index,
                             &H::usage_kf_scale_target_part};

const std::array<const TargetSlot*, 7> TimelineOrder = {&Attractor, &IkTarget, &IkAngle, &RotTarget,
                                                        &LookAt,    &PosTarget, &ScaleTarget};
const std::array<const TargetSlot*, 7> KeyframeOrder = {&IkTarget, &IkAngle,   &RotTarget, &LookAt,
                                                        &PosTarget, &ScaleTarget, &Attractor};
const std::array<const TargetSlot*, 7> TimelineRestoreOrder = {&Attractor, &IkTarget, &IkAngle, &RotTarget,
                                                               &PosTarget, &LookAt,   &ScaleTarget};
constexpr int64_t BendIkTarget = 459;

bool Refers(const VarType& v, int64_t part) {
    if (v.type == VarType::TUndefined) return part == 0;
    return v.IsNumeric() && v.ToReal() == double(part);
}

}  // namespace

bool history_save_part_usage_tl(double partId, const VarType& entry) {
    const int64_t part = int64_t(partId);
    obj_history* e = HistoryEntry(entry);
    if (!e) {
        for (obj_timeline* t : InstancesOf<obj_timeline>()) {
            for (const TargetSlot* s : TimelineOrder)
                if (Refers(ArrayElement(t->value, s->slot), part)) return true;
            if (Refers(ArrayElement(t->value, BendIkTarget), part)) return true;
        }
        for (obj_keyframe* k : InstancesOf<obj_keyframe>()) {
            for (const TargetSlot* s : KeyframeOrder)
                if (Refers(ArrayElement(k->value, s->slot), part)) return true;
            if (Refers(ArrayElement(k->value, BendIkTarget), part)) return true;
        }
        return false;
    }
    const VarType partSaveId = save_id_get(VarType(part));
    bool recorded = false;
    for (obj_timeline* t : InstancesOf<obj_timeline>())
        for (const TargetSlot* s : TimelineOrder)
            if (Refers(ArrayElement(t->value, s->slot), part)) {
                const int64_t n = e->*s->tlAmount;
                (e->*s->tl)[n] = t->save_id;
                (e->*s->tlPart)[n] = partSaveId;
                e->*s->tlAmount = n + 1;
                recorded = true;
            }
    for (obj_keyframe* k : InstancesOf<obj_keyframe>())
        for (const TargetSlot* s : KeyframeOrder)
            if (Refers(ArrayElement(k->value, s->slot), part)) {
                const obj_timeline* owner = InstanceOf<obj_timeline>(k->timeline);
                const int64_t n = e->*s->kfAmount;
                (e->*s->kfTl)[n] = save_id_get(k->timeline);
                (e->*s->kfIndex)[n] =
                    VarType(owner ? ds_list_find_index(owner->keyframe_list, VarType(k->id)) : int64_t(-1));
                (e->*s->kfPart)[n] = partSaveId;
                e->*s->kfAmount = n + 1;
                recorded = true;
            }
    return recorded;
}

void history_restore_part_usage_tl(const VarType& entry) {
    obj_history* e = HistoryEntry(entry);
    if (!e) return;
    for (const TargetSlot* s : TimelineRestoreOrder)
        for (int64_t i = 0; i < e->*s->tlAmount; ++i)
            if (obj_timeline* t = InstanceOf<obj_timeline>(save_id_find((e->*s->tl).Get(i))))
                SetSlotValue(t->value, s->slot, save_id_find((e->*s->tlPart).Get(i)));
    for (const TargetSlot* s : KeyframeOrder)
        for (int64_t i = 0; i < e->*s->kfAmount; ++i) {
            const obj_timeline* t = InstanceOf<obj_timeline>(save_id_find((e->*s->kfTl).Get(i)));
            const int64_t at = (e->*s->kfIndex).Get(i).ToInt();
            if (!t || at < 0 || at >= ds_list_size(t->keyframe_list)) continue;
            if (obj_keyframe* k = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, at)))
                SetSlotValue(k->value, s->slot, save_id_find((e->*s->kfPart).Get(i)));
        }
}

void history_restore_parts(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_restore_parts");
    for (int64_t i = 0; i < e.part_amount; ++i) {
        const obj_timeline* t =
            InstanceOf<obj_timeline>(VarType(history_restore_tl(e.lib_model_part_save.Get(i), VarType(int64_t(-4)))));
        if (!t) continue;
        if (obj_timeline* owner = InstanceOf<obj_timeline>(t->part_of)) {
            if (!ds_exists(VarType(owner->part_list), 2)) owner->part_list = ds_list_create();
            ds_list_insert(owner->part_list, ds_list_size(owner->part_list), VarType(t->id));
        }
    }
    for (int64_t i = 0; i < e.lib_model_reparent_amount; ++i) {
        const VarType child = save_id_find(e.lib_model_reparent_tl.Get(i));
        if (!InstanceOf<obj_timeline>(child)) continue;
        CallScriptNamedOn("tl_set_parent", child.ToInt(),
                          {save_id_find(e.lib_model_reparent_parent.Get(i)), e.lib_model_reparent_index.Get(i)},
                          "history_restore_parts");
    }
    history_restore_tl_select(scope);
    if (e.part_amount > 0) history_restore_part_usage_tl(VarType(e.id));
}

ZB_SCRIPT(history_save_part_usage_tl);
ZB_SCRIPT(history_restore_part_usage_tl);
ZB_SCRIPT(history_restore_parts);

}  // namespace CppProject
