// Writing a grab or a release into an object's keyframes at one frame, the
// keyframes that make it, and which selected timelines may be held.
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/eval/hold.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

namespace {

const VarType None(int64_t(-4));
constexpr int64_t AudioType = 21;

bool PerChannelKeying() {
    const VarType& mode = AppFor("hold_kf_new_channels").project_keyframe_channels;
    return mode.type == VarType::TString || (mode.IsNumeric() && mode.ToReal() > 0);
}

bool Locked(const VarType& lock) { return lock.type == VarType::TString || (lock.IsNumeric() && lock.ToReal() > 0); }

ArrType Slots(std::initializer_list<int64_t> slots) {
    ArrType a;
    for (int64_t s : slots) a.Push(VarType(s));
    return a;
}

// A new keyframe of the timeline at the frame, through the keyframe-add path.
VarType AddKeyframe(obj_timeline& t, const VarType& frame) {
    return CallScriptNamedOn("tl_keyframe_add", t.id, {frame, None}, "hold_set");
}

}  // namespace

void hold_kf_new_channels(const VarType& timeline, const VarType& keyframe) {
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!t || !k || !PerChannelKeying() || t->type == VarType(AudioType)) return;
    SetSlotValue(k->value, SlotKeyChannels, VarType(";"));
    t->channels_dirty = true;
}

void hold_kf_pin_place(const VarType& timeline, const VarType& keyframe) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    obj_keyframe* k = InstanceOf<obj_keyframe>(keyframe);
    if (!t || !k) return;
    const VarType channels = ArrayElement(k->value, SlotKeyChannels);
    if (IsEmptyText(channels)) return;
    for (int64_t slot = 0; slot < 6; ++slot)
        if (!tl_channels_has(channels, VarType(slot))) SetSlotValue(k->value, slot, ArrayElement(t->value, slot));
    hold_kf_key_channels(keyframe, VarType(HoldPlacementSlots()));
}

void hold_set(const VarType& timeline, const VarType& target, double frame) {
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return;
    // Before the first grab the object is explicitly not held.
    if (!(target == None) && frame > 0) {
        bool earlier = false;
        for (int64_t id : HoldKeyframes(*t)) {
            const obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(id));
            earlier = earlier || (k && k->position.IsNumeric() && k->position.ToReal() < frame);
        }
        if (!earlier) {
            const VarType start = AddKeyframe(*t, VarType(int64_t(0)));
            if (obj_keyframe* k = InstanceOf<obj_keyframe>(start)) {
                SetSlotValue(k->value, SlotHoldTarget, None);
                hold_kf_new_channels(timeline, start);
                hold_kf_key_channels(start, VarType(Slots({SlotHoldTarget})));
            }
        }
    }
    VarType held = None;
    for (int64_t id : HoldKeyframes(*t)) {
        const obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(id));
        if (k && k->position == VarType(frame)) {
            held = VarType(id);
            break;
        }
    }
    if (held == None) {
        held = AddKeyframe(*t, VarType(frame));
        hold_kf_new_channels(timeline, held);
    }
    const std::vector<int64_t> keys = HoldKeyframes(*t);
    size_t first = 0;
    while (first < keys.size() && VarType(keys[first]) != held) ++first;
    if (first == keys.size()) return;  // the keyframe-add path did not list it
    const VarType previous = hold_kf_target(held);
    if (previous == None && !(target == None)) hold_kf_pin_place(timeline, held);

    std::vector<int64_t> released;
    for (size_t i = first; i < keys.size(); ++i) {
        const VarType k(keys[i]);
        if (i > first) {
            if (!(hold_kf_target(k) == previous)) break;
            if (!(previous == None) && target == None) released.push_back(keys[i]);
        }
        SetSlotValue(InstanceOf<obj_keyframe>(k)->value, SlotHoldTarget, target);
        hold_kf_key_channels(k, VarType(Slots({SlotHoldTarget})));
    }
    hold_fix(timeline, double(first));
    const obj_keyframe* place = InstanceOf<obj_keyframe>(held);
    for (int64_t id : released) {
        obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(id));
        if (!k || !place) continue;
        for (int64_t slot = 0; slot < 6; ++slot) SetSlotValue(k->value, slot, ArrayElement(place->value, slot));
        hold_kf_key_channels(VarType(id), VarType(HoldPlacementSlots()));
    }
    t->update_matrix = true;
}

void hold_kf_drop(const VarType& timeline, double frame) {
    obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t || !(t->phys_settings.Get(0) == VarType(int64_t(1))) || !(t->phys_settings.Get(1) == VarType(int64_t(2))))
        return;
    bool reached = false;
    for (int64_t id : HoldKeyframes(*t)) {
        obj_keyframe* k = InstanceOf<obj_keyframe>(VarType(id));
        if (!k) continue;
        if (!reached) {
            if (k->position.IsNumeric() && k->position.ToReal() < frame) continue;
            reached = true;
        } else if (!(hold_kf_target(VarType(id)) == None)) {
            break;  // held again from here
        }
        SetSlotValue(k->value, SlotPhysEnabled, VarType(true));
        hold_kf_key_channels(VarType(id), VarType(Slots({SlotPhysEnabled})));
    }
    t->update_matrix = true;
    CallScriptNamed("phys_live_invalidate", {}, "hold_kf_drop");
}

ArrType hold_selected_tls(const VarType& target) {
    ArrType out;
    for (obj_timeline* t : InstancesOf<obj_timeline>()) {
        if (!(t->selected > 0) || Locked(t->lock) || !t->value_type.Get(1).ToBool()) continue;
        if (!(target == None) && !hold_target_ok(VarType(t->id), target)) continue;
        out.Push(VarType(t->id));
    }
    return out;
}

ZB_SCRIPT(hold_kf_new_channels);
ZB_SCRIPT(hold_kf_pin_place);
ZB_SCRIPT(hold_set);
ZB_SCRIPT(hold_kf_drop);
ZB_SCRIPT(hold_selected_tls);

}  // namespace CppProject
