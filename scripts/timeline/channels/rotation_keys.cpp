// Rotation keys: which keyframes key rotation (some or all of its angles),
// which segments blend as a quaternion, the full rotation of a timeline at a
// rotation key, and the ease of a rotation segment.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

namespace {

VarType ChannelsOf(const obj_keyframe* kf) { return kf ? SlotValue(kf->value, SlotKeyChannels) : VarType(); }


// A rotation_quaternion value that switches quaternion blending on.
bool QuatOn(const VarType& v) { return v.type == VarType::TString || (v.IsNumeric() && v.ToReal() > 0); }

bool AnyKeyInterp2(const obj_timeline& t) {
    const List* list = DsFindList(VarType(t.keyframe_list));
    for (int64_t i = 0; list && i < list->Size(); ++i) {
        const obj_keyframe* kf = KeyframeOf(list->Get(i).value);
        const VarType interp = kf ? SlotValue(kf->value, SlotRotInterp) : VarType();
        if (interp.IsNumeric() && interp.ToReal() == 2) return true;
    }
    return false;
}

}  // namespace

bool tl_rot_quat_key_full(const VarType& keyframe) {
    const VarType kc = ChannelsOf(KeyframeOf(keyframe));
    if (IsEmptyText(kc)) return true;
    for (int64_t i = 0; i < 3; ++i)
        if (!tl_channels_has(kc, VarType(SlotRotX + i))) return false;
    return true;
}

bool tl_rot_quat_seg_curve(const VarType& keyframe) {
    const VarType kc = ChannelsOf(KeyframeOf(keyframe));
    if (!string(kc).QStrPtr()->contains(QLatin1String("=curve,"))) return false;
    for (int64_t i = 0; i < 3; ++i)
        if (tl_channels_ease_get(kc, VarType(SlotRotX + i)).QStrPtr()->startsWith(QLatin1String("curve,"))) return true;
    return false;
}

bool tl_rot_quat_any_key(ScriptScope scope) { return AnyKeyInterp2(SelfTimeline(scope, "tl_rot_quat_any_key")); }

bool tl_rot_quat_graph(const VarType& timeline) {
    const obj_timeline* t = TimelineOf(timeline);
    if (!t) return false;
    return QuatOn(t->rotation_quaternion) || AnyKeyInterp2(*t);
}

ArrType tl_rot_quat_keys(ScriptScope scope) {
    obj_timeline& t = SelfTimeline(scope, "tl_rot_quat_keys");
    ChannelsCheck(t);
    return t.channels_rot_keys;
}

ArrType tl_rot_quat_kf_ease(const VarType& keyframe) {
    const VarType kc = ChannelsOf(KeyframeOf(keyframe));
    if (!IsEmptyText(kc))
        for (int64_t i = 0; i < 3; ++i)
            if (tl_channels_has(kc, VarType(SlotRotX + i))) return tl_channels_kf_ease(keyframe, VarType(SlotRotX + i));
    return tl_channels_kf_ease(keyframe, VarType(SlotRotX));
}

bool tl_rot_quat_is_key(const VarType& keyframe) {
    const VarType kc = ChannelsOf(KeyframeOf(keyframe));
    if (IsEmptyText(kc)) return true;
    for (int64_t i = 0; i < 3; ++i)
        if (tl_channels_has(kc, VarType(SlotRotX + i))) return true;
    return false;
}

VarType RotQuatSeg(const obj_timeline& timeline, const VarType& keyframe) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    const VarType interp = kf ? SlotValue(kf->value, SlotRotInterp) : VarType();
    if (interp.IsNumeric()) {
        if (interp.ToReal() == 1) return VarType(false);
        if (interp.ToReal() == 2) return VarType(true);
    }
    return timeline.rotation_quaternion;
}

VarType tl_rot_quat_seg(ScriptScope scope, const VarType& keyframe) {
    return RotQuatSeg(SelfTimeline(scope, "tl_rot_quat_seg"), keyframe);
}

VecType RotQuatKeyRot(obj_timeline& timeline, const VarType& keyframe) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    const VarType values = kf ? kf->value : VarType();
    const VarType kc = SlotValue(values, SlotKeyChannels);
    const bool all = IsEmptyText(kc);
    VecType out(0, 0, 0);
    for (int64_t i = 0; i < 3; ++i) {
        const int64_t slot = SlotRotX + i;
        if (all || tl_channels_has(kc, VarType(slot)))
            out.v[i] = real(SlotValue(values, slot));
        else
            // A partial key takes the other angles from the channel animation.
            out.v[i] = real(CallScriptNamedOn("tl_channels_value_at", timeline.id,
                                              {VarType(slot), kf ? kf->position : VarType()},
                                              "CppProject::tl_rot_quat_key_rot"));
    }
    return out;
}

VecType tl_rot_quat_key_rot(ScriptScope scope, const VarType& keyframe) {
    return RotQuatKeyRot(SelfTimeline(scope, "tl_rot_quat_key_rot"), keyframe);
}

ZB_SCRIPT(tl_rot_quat_is_key);
ZB_SCRIPT(tl_rot_quat_key_full);
ZB_SCRIPT(tl_rot_quat_seg_curve);
ZB_SCRIPT(tl_rot_quat_any_key);
ZB_SCRIPT(tl_rot_quat_graph);
ZB_SCRIPT(tl_rot_quat_keys);
ZB_SCRIPT(tl_rot_quat_kf_ease);
ZB_SCRIPT(tl_rot_quat_seg);
ZB_SCRIPT(tl_rot_quat_key_rot);

}  // namespace CppProject
