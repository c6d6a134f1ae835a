// Rotation keys: which keyframes key rotation, which segments blend as a
// quaternion, and the full rotation of a timeline at a rotation key.
#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/core/builtins/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/timeline/channels/channels.h"

namespace CppProject {

namespace {

obj_timeline& SelfTimeline(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_timeline::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a timeline").arg(QLatin1String(script)));
    return *static_cast<obj_timeline*>(scope.self);
}

}  // namespace

bool tl_rot_quat_is_key(const VarType& keyframe) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    const VarType kc = kf ? SlotValue(kf->value, SlotKeyChannels) : VarType();
    if (kc.type == VarType::TString && kc.Str()->Length() == 0) return true;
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
    const bool all = kc.type == VarType::TString && kc.Str()->Length() == 0;
    VecType out(0, 0, 0);
    for (int64_t i = 0; i < 3; ++i) {
        const int64_t slot = SlotRotX + i;
        if (all || tl_channels_has(kc, VarType(slot)))
            out.v[i] = real(SlotValue(values, slot));
        else
            // A partial key takes the other angles from the channel animation.
            out.v[i] = real(CallScriptByName("tl_channels_value_at", timeline.id,
                                             {VarType(slot), kf ? kf->position : VarType()}));
    }
    return out;
}

VecType tl_rot_quat_key_rot(ScriptScope scope, const VarType& keyframe) {
    return RotQuatKeyRot(SelfTimeline(scope, "tl_rot_quat_key_rot"), keyframe);
}

ZB_SCRIPT(tl_rot_quat_is_key);
ZB_SCRIPT(tl_rot_quat_seg);
ZB_SCRIPT(tl_rot_quat_key_rot);

}  // namespace CppProject
