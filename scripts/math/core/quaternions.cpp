// Quaternions [w, x, y, z]: normalising, conversion to and from matrices and
// Euler angles, angle and slerp; rot_blend and the sun-angle clock text.
#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"
#include "scripts/math/quaternion_math.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace CppProject {

using MathDetail::Num;
using MathDetail::Quat;

bool (*RotUseNative)() = nullptr;

namespace {

bool UseNative() { return RotUseNative && RotUseNative(); }

}  // namespace

namespace MathDetail {

Quat ReadQuat(const VarType& q) {
    if (q.type == VarType::TVector) {
        const VecType& v = *q.Vec();
        return {v.v[0], v.v[1], v.v[2], v.v[3]};
    }
    Quat out{0, 0, 0, 0};
    if (q.type != VarType::TArray) return out;
    const ArrType& a = *q.Arr();
    double* c[4] = {&out.w, &out.x, &out.y, &out.z};
    for (int64_t i = 0; i < 4 && i < a.length; ++i) *c[i] = real(a.data[i]);
    return out;
}

ArrType QuatArray(const Quat& q) {
    ArrType out;
    out.Reserve(4);
    out.Push(VarType(q.w));
    out.Push(VarType(q.x));
    out.Push(VarType(q.y));
    out.Push(VarType(q.z));
    return out;
}

Quat QuatNormalize(const Quat& q) {
    const double l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (l < 1e-9) return {1, 0, 0, 0};
    return {q.w / l, q.x / l, q.y / l, q.z / l};
}

Quat QuatFromMatrix(const Matrix& mat) {
    const double* m = mat.m;
    const double trace = m[0] + m[5] + m[10];
    double w, x, y, z;
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1);
        w = s / 4, x = (m[6] - m[9]) / s, y = (m[8] - m[2]) / s, z = (m[1] - m[4]) / s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const double s = 2 * std::sqrt(std::max(1e-9, 1 + m[0] - m[5] - m[10]));
        w = (m[6] - m[9]) / s, x = s / 4, y = (m[4] + m[1]) / s, z = (m[8] + m[2]) / s;
    } else if (m[5] > m[10]) {
        const double s = 2 * std::sqrt(std::max(1e-9, 1 + m[5] - m[0] - m[10]));
        w = (m[8] - m[2]) / s, x = (m[4] + m[1]) / s, y = s / 4, z = (m[9] + m[6]) / s;
    } else {
        const double s = 2 * std::sqrt(std::max(1e-9, 1 + m[10] - m[0] - m[5]));
        w = (m[1] - m[4]) / s, x = (m[8] + m[2]) / s, y = (m[9] + m[6]) / s, z = s / 4;
    }
    return QuatNormalize({w, x, y, z});
}

Matrix QuatToMatrix(const Quat& q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix r;
    double* m = r.m;
    m[0] = 1 - 2 * (y * y + z * z), m[1] = 2 * (x * y + w * z), m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z), m[5] = 1 - 2 * (x * x + z * z), m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y), m[9] = 2 * (y * z - w * x), m[10] = 1 - 2 * (x * x + y * y);
    m[15] = 1;
    return r;
}

Quat QuatFromEuler(double x, double y, double z) { return QuatFromMatrix(EulerMatrix(x, y, z)); }

double QuatDot(const Quat& a, const Quat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

double QuatAngle(const Quat& a, const Quat& b) {
    double d = std::fabs(QuatDot(a, b));
    d = d < 0 ? 0 : d > 1 ? 1 : d;
    return 57.2957958 * 2 * std::acos(d);
}

Quat QuatSlerp(const Quat& a, Quat b, double t) {
    double d = QuatDot(a, b);
    if (d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    double wa, wb;
    if (d > 0.9995) {
        wa = 1 - t;
        wb = t;
    } else {
        const double theta = std::acos(d > 1 ? 1 : d < -1 ? -1 : d);
        const double s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return QuatNormalize({wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z});
}

}  // namespace MathDetail

ArrType rot_quat_normalize(const VarType& q) {
    return MathDetail::QuatArray(MathDetail::QuatNormalize(MathDetail::ReadQuat(q)));
}

ArrType rot_quat_from_matrix(const VarType& m) {
    Matrix mat;
    const ArrType elements = MathDetail::AsArray(m);
    for (int64_t i = 0; i < 16; ++i) mat.m[i] = Num(elements.Get(i));
    return MathDetail::QuatArray(MathDetail::QuatFromMatrix(mat));
}

ArrType rot_quat_to_matrix(const VarType& q) {
    const Matrix m = MathDetail::QuatToMatrix(MathDetail::ReadQuat(q));
    ArrType out;
    out.Reserve(16);
    for (double v : m.m) out.Push(VarType(v));
    return out;
}

ArrType rot_quat_from_euler(const VarType& angles) {
    const VecType a = MathDetail::Point(angles);
    return MathDetail::QuatArray(MathDetail::QuatFromEuler(a.v[0], a.v[1], a.v[2]));
}

double rot_quat_dot(const VarType& a, const VarType& b) {
    return MathDetail::QuatDot(MathDetail::ReadQuat(a), MathDetail::ReadQuat(b));
}

double rot_quat_angle(const VarType& a, const VarType& b) {
    return MathDetail::QuatAngle(MathDetail::ReadQuat(a), MathDetail::ReadQuat(b));
}

ArrType rot_quat_slerp(const VarType& a, const VarType& b, double t) {
    if (UseNative()) [[unlikely]]
        return MathDetail::AsArray(CallScriptNamed("rot_quat_slerp_native", {a, b, VarType(t)}, "CppProject::rot_quat_slerp"));
    return MathDetail::QuatArray(MathDetail::QuatSlerp(MathDetail::ReadQuat(a), MathDetail::ReadQuat(b), t));
}

namespace MathDetail {

namespace {

// The script built-in ceil: decimals beyond the fifth are dropped (not
// rounded) first, so 2.000007 gives 2; values past the int64 range and NaN
// take the plain ceiling.
double CeilCut(double x) {
    const double scaled = x * 100000.0;
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return std::ceil(x);
    return std::ceil(double(int64_t(scaled)) / 100000.0);
}

}  // namespace

Euler RotBlend(const Euler& from, const Euler& to, double t, bool alongQuaternions) {
    if (!alongQuaternions)
        return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    if (t == 0) return from;
    const Quat qa = QuatFromEuler(from.x, from.y, from.z), qb = QuatFromEuler(to.x, to.y, to.z);
    const double turn = QuatAngle(qa, qb);
    // Steps of at most 20 degrees keep each step's angles next to the last.
    const double steps = CeilCut(std::fabs(t) * turn / 20);
    const int64_t n = steps > 1 ? int64_t(std::min(steps, 1e6)) : 1;
    Euler e = from;
    for (int64_t k = 1; k <= n; ++k) e = EulerNearest(QuatToMatrix(QuatSlerp(qa, qb, t * double(k) / double(n))), e);
    return e;
}

}  // namespace MathDetail

VecType rot_blend(const VarType& from, const VarType& to, double t, const VarType& mode) {
    if (UseNative()) [[unlikely]]
        return MathDetail::Point(CallScriptNamed("rot_blend_native", {from, to, VarType(t), mode}, "CppProject::rot_blend"));
    const VecType f = MathDetail::Point(from), g = MathDetail::Point(to);
    const MathDetail::Euler e = MathDetail::RotBlend({f.v[0], f.v[1], f.v[2]}, {g.v[0], g.v[1], g.v[2]}, t, mode > 0.0);
    return VecType(e.x, e.y, e.z);
}

StringType rotation_get_time(double angle) {
    const double minutes = angle / 360 * 1440;
    double h = std::floor(minutes / 60);
    const double mins = std::floor(minutes - h * 60);
    h += 12;
    const double days = std::floor(h / 24);
    h = mod_fix(h, 24);
    StringType text;
    if (days != 0) {
        text = string(VarType(days));
        text += ZB_LIT(":");
        if (h < 10) text += ZB_LIT("0");
    }
    text += string(VarType(h));
    text += ZB_LIT(":");
    if (mins < 10) text += ZB_LIT("0");
    text += string(VarType(mins));
    return text;
}

int64_t rot_quat() { return 0; }

ZB_SCRIPT(rot_quat_normalize);
ZB_SCRIPT(rot_quat_from_matrix);
ZB_SCRIPT(rot_quat_to_matrix);
ZB_SCRIPT(rot_quat_from_euler);
ZB_SCRIPT(rot_quat_dot);
ZB_SCRIPT(rot_quat_angle);
ZB_SCRIPT(rot_quat_slerp);
ZB_SCRIPT(rot_blend);
ZB_SCRIPT(rotation_get_time);
ZB_SCRIPT(rot_quat);

}  // namespace CppProject
