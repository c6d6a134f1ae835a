// The work camera's relations: its position from the focus, the orbit
// angles and the zoom; its orbit from where it stands; the zoom's limits; and
// the axis-view animation's frame while no snap runs.
#include "scripts/render/view_control/view_control.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

app& WorkCameraApp(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

// Element i of a point held as a vector or an array.
double Component(const VarType& point, int i) {
    if (point.type == VarType::TVector) return point.Vec()->v[i];
    if (point.type == VarType::TArray) return point.Arr()->Get(i).ToReal();
    return 0;
}

constexpr double Degrees = 3.14159265358979323846 / 180;

}  // namespace

double view_nav_zoom_clamp(const VarType& zoom) {
    const double limit = std::clamp(AppInstance ? AppInstance->project_render_distance.ToReal() : 100000.0, 100.0, 1000000.0);
    const double z = zoom.IsNumeric() ? zoom.ToReal() : std::nan("");
    if (std::isnan(z) || std::fabs(z) >= 1000000000) return !std::isnan(z) && z > 0 ? limit : 100;
    return std::clamp(z, 1.0, limit);
}

void camera_work_set_from() {
    app& a = WorkCameraApp("camera_work_set_from");
    const double h = a.cam_work_angle_xy.ToReal() * Degrees, p = a.cam_work_angle_z.ToReal() * Degrees;
    const double zoom = a.cam_work_zoom.ToReal();
    a.cam_work_from = VarType(VecType(Component(a.cam_work_focus, 0) + zoom * std::cos(h) * std::cos(p),
                                      Component(a.cam_work_focus, 1) - zoom * std::sin(h) * std::cos(p),
                                      Component(a.cam_work_focus, 2) + zoom * std::sin(p)));
}

void camera_work_set_angle() {
    app& a = WorkCameraApp("camera_work_set_angle");
    const double fx = Component(a.cam_work_focus, 0), fy = Component(a.cam_work_focus, 1), fz = Component(a.cam_work_focus, 2);
    const double x = Component(a.cam_work_from, 0), y = Component(a.cam_work_from, 1), z = Component(a.cam_work_from, 2);
    a.cam_work_angle_xy = VarType(-std::atan2(y - fy, x - fx) / Degrees);
    a.cam_work_angle_z = VarType(std::clamp(point_zdirection(fx, fy, fz, x, y, z), -89.9, 89.9));
    const double distance = std::sqrt((x - fx) * (x - fx) + (y - fy) * (y - fy) + (z - fz) * (z - fz));
    a.cam_work_zoom = VarType(distance);
    a.cam_work_zoom_goal = VarType(distance);
    a.cam_work_look_xy = a.cam_work_angle_xy;
    a.cam_work_look_z = VarType(-a.cam_work_angle_z.ToReal());
}

double view_nav_update() {
    app& a = WorkCameraApp("view_nav_update");
    // Without a running snap there is no frame of animation to make.
    if (!a.view_nav_snap_active) return 0;
    FatalError(QStringLiteral("view_nav_update: the axis-view animation is not part of this program yet"));
}

ZB_SCRIPT(view_nav_zoom_clamp);
ZB_SCRIPT(camera_work_set_from);
ZB_SCRIPT(camera_work_set_angle);
ZB_SCRIPT(view_nav_update);

}  // namespace CppProject
