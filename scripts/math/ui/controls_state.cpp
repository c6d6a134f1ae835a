// The wind dial's busy test, the background tab's choice of dials, and the
// points of the gizmo axes with their mirroring towards the camera.
#include "generated/project/objects/object_types.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/render/view_control/view_control.h"
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

bool wind_dial_active() {
    const app* a = AppInstance;
    return a && WindDialActive(a->interface_busy, a->window_focus);  // window_focus: the keyboard focus
}

bool env_time_use_dials(const VarType& narrow) {
    app* a = AppInstance;
    if (!a) return EnvTimeUseDials(VarType(0.0), narrow, VarType(0.0), VarType(0.0));
    // compact_layout is the compact-layout flag, layout_compact_override the
    // narrow-content flag.
    return EnvTimeUseDials(VarType(a->setting_env_time_control), narrow, VarType(a->compact_layout),
                           VarType(a->layout_compact_override));
}

namespace {

VecType OnAxis(int64_t axis, double length) {
    VecType v(0.0, 0.0, 0.0);
    if (axis >= 0 && axis <= 2) v.v[axis] = length;
    return v;
}

VecType Negated(const VecType& v) { return VecType(-v.v[0], -v.v[1], -v.v[2]); }

}  // namespace

VecType control_pos(const VarType& value, const VarType& valueAlt, int64_t axis, const MatrixType& matrix,
                    bool useFirst) {
    VecType a = OnAxis(axis, value.ToReal()), b = OnAxis(axis, valueAlt.ToReal());
    app* state = AppInstance;
    // An axis outside 0..2 has no flip flag: its points are never mirrored.
    if (state && axis >= 0 && axis <= 2) {
        ArrType& flips = state->view_control_flip;
        if (state->view_control_edit == -4) {
            auto* tl = static_cast<obj_timeline*>(
                Asset::Find(tl_edit, AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
            const VecType centre = tl ? MathDetail::Point(tl->world_pos) : VecType(0.0, 0.0, 0.0);
            const double d = point3D_distance(VecType(cam_from.v[0], cam_from.v[1], cam_from.v[2]), centre);
            const double ratio = state->gizmo_ratio;  // view_control_size
            const VecType probe = point3D_mul_matrix(OnAxis(axis, d * 0.2125 * ratio), matrix);
            const bool flip = control_test_point(VarType(probe), VarType(centre), 0) == 1 &&
                              state->setting_gizmos_face_camera > 0.0;
            if (flip) {
                a = Negated(a);
                b = Negated(b);
            }
            flips[axis] = VarType(flip);
        } else if (flips.Get(axis).ToBool()) {
            a = Negated(a);
            b = Negated(b);
        }
    }
    return point3D_mul_matrix(useFirst ? a : b, matrix);
}

ZB_SCRIPT(wind_dial_active);
ZB_SCRIPT(env_time_use_dials, -4);
ZB_SCRIPT(control_pos);

}  // namespace CppProject
