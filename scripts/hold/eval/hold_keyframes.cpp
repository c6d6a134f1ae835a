// Hold keyframes: the holder in effect at a keyframe, switches, keying the
// hold channels, and the continuity pass that keeps an object where it is at
// every change of holder.
#include "scripts/hold/eval/hold.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/channels/channels.h"

#include <algorithm>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));

VecType Vec3(const VarType& values, int64_t first) {
    return VecType(ArrayElement(values, first).ToReal(), ArrayElement(values, first + 1).ToReal(),
                   ArrayElement(values, first + 2).ToReal());
}

}  // namespace

VarType hold_kf_target(const VarType& keyframe) {
    const obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!k) return None;
    const VarType t = ArrayElement(k->value, SlotHoldTarget);
    if (t == None) return None;
    return hold_target_ok(k->timeline, t) ? t : None;
}

bool hold_kf_is_switch(const VarType& keyframe, double index) {
    const obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!k) return false;
    const VarType v = ArrayElement(k->value, SlotHoldTarget);
    if (index <= 0) return !(v == None);
    const obj_timeline* t = InstanceOf<obj_timeline>(k->timeline);
    if (!t || index >= double(ds_list_size(t->keyframe_list))) return false;
    const obj_keyframe* prev = InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, int64_t(index) - 1));
    return !(ArrayElement(prev ? prev->value : VarType(), SlotHoldTarget) == v);
}

void hold_kf_key_channels(const VarType& keyframe, const VarType& slots) {
    obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!k) return;
    const VarType c = ArrayElement(k->value, SlotKeyChannels);
    if (c.type == VarType::TString && c.Str()->Length() == 0) return;  // keys every slot already
    SetSlotValue(k->value, SlotKeyChannels, tl_channels_key_list(c, slots));
    if (obj_timeline* t = InstanceOf<obj_timeline>(k->timeline)) t->channels_dirty = true;
}

void hold_kf_set_place(const VarType& timeline, const VarType& keyframe, const MatrixType& world) {
    obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!k) return;
    Matrix placed = world.m;
    RemoveScaleSafe(placed);
    const VarType local = CallScriptNamed(
        "phys_world_to_local", {timeline, VarType(MatrixType(placed)), VarType(Vec3(k->value, SlotRotX))},
        "hold_kf_set_place");
    VecType p, r;
    if (local.type == VarType::TArray) {
        local.Arr()->Get(0).ToVec(p);
        local.Arr()->Get(1).ToVec(r);
    }
    for (int64_t axis = 0; axis < 3; ++axis) {
        SetSlotValue(k->value, axis, VarType(p.v[axis]));
        SetSlotValue(k->value, SlotRotX + axis, VarType(r.v[axis]));
    }
    hold_kf_key_channels(keyframe, VarType(HoldPlacementSlots()));
}

void hold_fix(const VarType& timeline, double start) {
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return;
    app& a = AppFor("hold_fix");
    const VarType saved = a.timeline_marker;
    a.hold_fixing = true;
    for (int64_t i = std::max<int64_t>(0, int64_t(start)); i < ds_list_size(t->keyframe_list); ++i) {
        const VarType k = ds_list_find_value(t->keyframe_list, i);
        const VarType cur = hold_kf_target(k);
        const VarType prev = i < 1 ? None : hold_kf_target(ds_list_find_value(t->keyframe_list, i - 1));
        if (cur == prev) continue;
        obj_keyframe* key = InstanceOf<obj_keyframe>(k);
        hold_eval_frame(key->position);
        const MatrixType before = hold_world_before(timeline, double(i));
        if (cur == None) {
            hold_kf_set_place(timeline, k, before);
        } else {
            const ArrType m = hold_measure(cur, before, Vec3(key->value, SlotHoldPosX + 3));
            for (int64_t j = i; j < ds_list_size(t->keyframe_list); ++j) {
                const VarType n = ds_list_find_value(t->keyframe_list, j);
                if (j > i && !(hold_kf_target(n) == cur)) break;
                obj_keyframe* nk = InstanceOf<obj_keyframe>(n);
                for (int64_t q = 0; q < 6; ++q) SetSlotValue(nk->value, SlotHoldPosX + q, VarType(m.Get(q).ToReal()));
                hold_kf_key_channels(n, VarType(HoldChannelSlots()));
            }
        }
        t->update_matrix = true;
    }
    a.hold_fixing = false;
    a.timeline_marker = saved;
    for (obj_timeline* each : InstancesOf<obj_timeline>()) {
        CallScriptNamedOn("tl_update_values", each->id, {VarType(int64_t(1))}, "hold_fix");
        each->update_matrix = true;
    }
    CallScriptNamedOn("tl_update_matrix", a.id,
                      {VarType(false), VarType(true), VarType(false), VarType(false), VarType(true)}, "hold_fix");
    a.view_refresh_count = VarType(int64_t(0));
    CallScriptNamed("phys_live_invalidate", {}, "hold_fix");
}

ZB_SCRIPT(hold_kf_target);
ZB_SCRIPT(hold_kf_is_switch);
ZB_SCRIPT(hold_kf_key_channels);
ZB_SCRIPT(hold_kf_set_place);
ZB_SCRIPT(hold_fix);

}  // namespace CppProject
