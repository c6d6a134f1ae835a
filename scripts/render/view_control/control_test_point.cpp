// Whether a gizmo point lies behind the gizmo's centre as seen from the camera.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math_internal.h"
#include "scripts/render/view_control/view_control.h"

#include <cmath>

namespace CppProject {

VecType cam_from(0.0, 0.0, 0.0);
int64_t view_draw_mode = 0;

namespace {

double Dot(const VecType& a, const VecType& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
VecType Minus(const VecType& a, const VecType& b) { return VecType(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]); }

// Clamped to +-1e8; a NaN stays NaN, so every comparison with it fails.
double Bound(double x) { return x < -1e8 ? -1e8 : x > 1e8 ? 1e8 : x; }

}  // namespace

double control_test_point(const VarType& point, const VarType& centre, double margin) {
    const VecType c(cam_from.v[0], cam_from.v[1], cam_from.v[2]);
    const VecType o = MathDetail::Point(centre), p = MathDetail::Point(point);
    VecType u = Minus(c, o);
    const double length = std::sqrt(Dot(u, u));
    if (length != 0) u = VecType(u.v[0] / length, u.v[1] / length, u.v[2] / length);
    const double distance = AppInstance ? AppInstance->project_render_distance.ToReal() : 0;
    const VecType toFar(u.v[0] * distance, u.v[1] * distance, u.v[2] * distance);  // P - C
    const double span = std::sqrt(Dot(toFar, toFar));
    auto depth = [&](const VecType& v) { return Bound(Dot(Minus(v, c), toFar) / span); };
    return depth(o) > depth(p) + margin ? 1 : 0;
}

ZB_SCRIPT(control_test_point);

}  // namespace CppProject
