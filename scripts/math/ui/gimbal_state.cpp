// The gimbal rings' swapped state: when the edited keyframe may use the
// swapped layout, and its update by the rotation gizmo each frame.
#include "generated/project/objects/object_types.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/render/view_control/view_control.h"
#include "scripts/timeline/selection/selection.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t RotX = 3, RotY = 4, RotZ = 5, LookAtTarget = 268, RotTarget = 272;

obj_timeline* EditedTimeline() {
    if (tl_edit == -4) return nullptr;
    return static_cast<obj_timeline*>(Asset::Find(tl_edit, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
}

bool IsNone(const VarType& v) { return v == VarType(int64_t(-4)); }

}  // namespace

bool rot_gimbal_can_swap() {
    obj_timeline* tl = EditedTimeline();
    const app* a = AppInstance;
    if (!tl || !a) return false;
    if (!IsNone(ArrayElement(tl->value, LookAtTarget)) || !IsNone(ArrayElement(tl->value, RotTarget))) return false;
    if (a->tl_edit_amount > 1.0 || tl->keyframe_select_amount > 1) return false;
    if (IsNone(tl->keyframe_select)) return true;
    auto* kf = static_cast<obj_keyframe*>(
        Asset::Find(tl->keyframe_select.ToInt(), AssetKey(AssetKind::Object, obj_keyframe::TypeNumber)));
    if (!kf) return true;
    if (!kf->position.IsPlainNumber()) return false;
    return kf->position.PlainNumber() == std::round(a->timeline_marker.ToReal());
}

bool rot_gimbal_swap_update(int64_t view) {
    app* a = AppInstance;
    obj_timeline* tl = EditedTimeline();
    if (!a) return false;
    bool& swapped = *a->GetBoolRef(MemberName::gimbal_swapped);
    if (!tl) return swapped;

    if (!a->interface_busy.ToStr().EqualCStr("rendercontrol")) {
        const VarType angles(VecType(ArrayElement(tl->value, RotX).ToReal(), ArrayElement(tl->value, RotY).ToReal(),
                                     ArrayElement(tl->value, RotZ).ToReal()));
        swapped = rot_gimbal_can_swap() && rot_gimbal_swapped(angles) == 1;
        *a->GetVarRef(MemberName::gimbal_z) = ArrayElement(tl->value, RotZ);
    }
    // view_pos_off: the timeline's screen position is not valid.
    if (swapped && tl->screen_visible) {
        const double s = view_draw_mode == 2 && a->view_scaled > 0 ? a->setting_view_scaling : 1;
        const VecType& pos = *tl->GetVecRef(MemberName::view_pos);
        *a->GetIntRef(MemberName::gimbal_hint_view) = view;
        *a->GetVarRef(MemberName::gimbal_hint_anchor_x) = VarType(a->content_x.ToReal() + pos.v[0] / s);
        *a->GetVarRef(MemberName::gimbal_hint_anchor_y) = VarType(a->content_y.ToReal() + pos.v[1] / s);
    }
    return swapped;
}

ZB_SCRIPT(rot_gimbal_can_swap);
ZB_SCRIPT(rot_gimbal_swap_update);

}  // namespace CppProject
