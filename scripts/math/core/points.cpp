// Points, vectors and scalar helpers: angles between points, projection to
// the screen, plane intersection, interpolation, wrapped angles and snapping.
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/random.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_angles.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <chrono>
#include <cmath>

namespace CppProject {

using MathDetail::Flag;
using MathDetail::Num;
using MathDetail::Point;

bool point3D_project_behind = false;

namespace {

constexpr double TruncatedPi = 3.14159265;
constexpr double RadToDeg = 57.2957958;  // radtodeg's factor

VecType Mul3(const VecType& a, double s) { return VecType(a.v[0] * s, a.v[1] * s, a.v[2] * s); }

double Clamp(double x, double lo, double hi) { return x < lo ? lo : x > hi ? hi : x; }

}  // namespace

ArrType point3D_angle(const VarType& from, const VarType& to) {
    const VecType d = point3D_sub(Point(to), Point(from));
    const double tilt = std::atan2(std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1]), d.v[2]) * 180.0 / TruncatedPi;
    const double turn = std::atan2(d.v[0], d.v[1]) * 180.0 / TruncatedPi;
    ArrType out;
    out.Push(VarType(tilt));
    out.Push(VarType(int64_t(0)));
    out.Push(VarType(turn));
    return out;
}

double point3D_angle_deg(const VarType& a, const VarType& b) {
    const VecType va = Point(a), vb = Point(b);
    const double lengths = vec3_length(va) * vec3_length(vb);
    if (lengths < 0.0001) return 0;
    return RadToDeg * std::acos(Clamp(vec3_dot(va, vb) / lengths, -1, 1));
}

double point3D_angle_signed(const VarType& a, const VarType& b, const VarType& axis) {
    const VecType cross = VecType::Cross(Point(a), Point(b));
    const double side = vec3_dot(Point(axis), cross);
    return point3D_angle_deg(a, b) * double((side > 0) - (side < 0));
}

VecType point3D_plane_intersect(const VarType& planePoint, const VarType& planeNormal, const VarType& rayOrigin,
                                const VarType& rayDir) {
    const VecType pp = Point(planePoint), pn = Point(planeNormal), ro = Point(rayOrigin), rd = Point(rayDir);
    const double denominator = std::max(vec3_dot(pn, rd), 0.0001);
    const double t = vec3_dot(point3D_sub(pp, ro), pn) / denominator;
    return point3D_add(ro, Mul3(rd, t));
}

ArrType point3D_project(const VarType& point, const MatrixType& matrix, double width, double height) {
    const VecType p = Point(point);
    const VecType v = point4D_mul_matrix(VecType(p.v[0], p.v[1], p.v[2], 1), matrix);
    ArrType out;
    if (v.v[3] <= 0) {
        point3D_project_behind = true;
        out.Push(VarType(int64_t(0)));
        out.Push(VarType(int64_t(0)));
        return out;
    }
    point3D_project_behind = false;
    const VecType n = point4D_homogenize(v);
    out.Push(VarType((n.v[0] + 1) * 0.5 * width));
    out.Push(VarType((1 - n.v[1]) * 0.5 * height));
    return out;
}

VecType point3D_project_plane(const VarType& point, const VarType& planePoint, const VarType& planeNormal) {
    const VecType p = Point(point), pp = Point(planePoint), pn = Point(planeNormal);
    return point3D_sub(p, Mul3(pn, vec3_dot(pn, p) - vec3_dot(pn, pp)));
}

VecType point3D_triangle_normal(const VarType& a, const VarType& b, const VarType& scale) {
    return vec3_normalize(vec3_cross(point3D_mul(Point(a), scale), point3D_mul(Point(b), scale)));
}

VecType point_direction_3d(const VarType& from, const VarType& to) {
    const VecType f = Point(from), t = Point(to);
    const double dist = vec3_length(point3D_sub(t, f));
    if (dist == 0) return VecType(0, 0, 0);
    const double x = -std::asin(Clamp((t.v[2] - f.v[2]) / dist, -1, 1)) * 57.29577957855229;
    // point_direction: −atan2(dy, dx) in degrees, screen y down.
    const double z = -std::atan2(t.v[1] - f.v[1], t.v[0] - f.v[0]) * RadToDeg + 90;
    return VecType(x, 0, z);
}

ArrType point_lerp(const VarType& a, const VarType& b, double t) {
    return MathDetail::LerpArrays(MathDetail::AsArray(a), MathDetail::AsArray(b), t);
}

double point_zdirection(double x1, double y1, double z1, double x2, double y2, double z2) {
    if (x1 == x2 && y1 == y2) return z1 > z2 ? -90 : 90;
    const double horizontal = std::max(0.001, (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    return RadToDeg * std::atan((z2 - z1) / std::sqrt(horizontal));
}

VarType vec3_direction(const VarType& from, const VarType& to) {
    const VecType d = vec3_normalize(point3D_sub(Point(to), Point(from)));
    if (vec3_length(d) == 0) {
        ArrType up;
        up.Push(VarType(int64_t(0)));
        up.Push(VarType(int64_t(1)));
        up.Push(VarType(int64_t(0)));
        return VarType(std::move(up));
    }
    return VarType(d);
}

VecType vec3_normal(const VarType& v, double angle) {
    const VecType a = Point(v);
    const double c = std::cos(angle * ScriptDegToRad), s = -std::sin(angle * ScriptDegToRad);
    if (std::fabs(a.v[2]) == 1) return VecType(c, s, 0);
    const double h = a.v[0] * a.v[0] + a.v[1] * a.v[1];
    const double l = std::sqrt(a.v[2] * a.v[2] + h);
    const double m = c / l;
    const VecType n(-m * a.v[0] * a.v[2] - a.v[1] * s, a.v[0] * s - a.v[1] * m * a.v[2], h * m);
    return vec3_normalize(n);
}

VecType vec3_reflect(const VarType& v, const VarType& n) {
    const VecType a = Point(v), b = Point(n);
    return point3D_sub(a, Mul3(b, 2 * vec3_dot(a, b)));
}

VecType vec3_rotate_axis_angle(const VarType& v, const VarType& axis, double angle) {
    const VecType a = Point(v), k = Point(axis);
    const VecType p = Mul3(k, vec3_dot(a, k));
    const VecType r = point3D_sub(a, p);
    return point3D_add(p, point3D_add(Mul3(r, std::cos(angle)), Mul3(VecType::Cross(k, r), std::sin(angle))));
}

double point_line_distance(double x1, double y1, double x2, double y2, double px, double py) {
    const double dx = x2 - x1, dy = y2 - y1;
    double nx = x1, ny = y1;
    if (dx != 0 || dy != 0) {
        const double t = Clamp(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0, 1);
        nx = x1 + t * dx;
        ny = y1 + t * dy;
    }
    return std::sqrt((px - nx) * (px - nx) + (py - ny) * (py - ny));
}

double lengthdir_z(double length, double direction) { return length * std::sin(direction * ScriptDegToRad); }

double angle_difference_fix(double a, double b) { return std::fmod(std::fmod(a - b, 360.0) + 540.0, 360.0) - 180.0; }

double mod_fix(double a, double b) {
    if (!(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return 0;
    // fmod of a negative a is in (−b, 0]: one addition of b lifts it into
    // [0, b), the same as raising a by whole multiples of b first.
    double r = std::fmod(a, b);
    if (r < 0) r += b;
    return r >= b ? 0 : r;
}

double negate(const VarType& flag) { return Flag(flag) ? -1 : 1; }

VarType snap(const VarType& value, double step) {
    if (step == 0) return value;
    return VarType(std::round(Num(value) / step) * step);
}

double smoothstep(double t) { return t * t * (3 - 2 * t); }

double bool_to_float(const VarType& flag) { return Flag(flag) ? 1 : 0; }

double convert_fov_to_focal_length(double fov, double width, double height) {
    const double aspect = width / height;
    const double longSide = aspect > 1 ? width : height;
    const double shortSide = aspect > 1 ? height : width;
    const double f = longSide / (2 * std::tan(fov * TruncatedPi / 180 * 0.5));
    return std::round(f / (shortSide / 1920)) / 100;
}

double prof_now() {
    if (!(prof_enabled > 0)) return 0;
    return double(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - AppStartTime())
            .count());
}

ZB_SCRIPT(point3D_angle);
ZB_SCRIPT(point3D_angle_deg);
ZB_SCRIPT(point3D_angle_signed);
ZB_SCRIPT(point3D_plane_intersect);
ZB_SCRIPT(point3D_project);
ZB_SCRIPT(point3D_project_plane);
ZB_SCRIPT(point3D_triangle_normal);
ZB_SCRIPT(point_direction_3d);
ZB_SCRIPT(point_lerp);
ZB_SCRIPT(point_zdirection);
ZB_SCRIPT(vec3_direction);
ZB_SCRIPT(vec3_normal);
ZB_SCRIPT(vec3_reflect);
ZB_SCRIPT(vec3_rotate_axis_angle);
ZB_SCRIPT(point_line_distance);
ZB_SCRIPT(lengthdir_z);
ZB_SCRIPT(angle_difference_fix);
ZB_SCRIPT(mod_fix);
ZB_SCRIPT(negate);
ZB_SCRIPT(snap);
ZB_SCRIPT(smoothstep);
ZB_SCRIPT(bool_to_float);
ZB_SCRIPT(convert_fov_to_focal_length);
ZB_SCRIPT(prof_now);

}  // namespace CppProject
