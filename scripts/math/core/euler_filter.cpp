// Euler angle helpers of the rotation filter: the equivalent triple nearest a
// reference, the even split of the free angle at gimbal lock, and equality.
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>

namespace CppProject {

using MathDetail::Euler;

namespace {

Euler ReadEuler(const VarType& v) {
    const VecType p = MathDetail::Point(v);
    return {p.v[0], p.v[1], p.v[2]};
}

double Distance(const Euler& a, const Euler& r) {
    return std::fabs(a.x - r.x) + std::fabs(a.y - r.y) + std::fabs(a.z - r.z);
}

// Each of the first 11 elements within 0.001.
bool RotationEquals(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 11; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 0.001) return false;
    return true;
}

}  // namespace

VecType rot_euler_filter(const VarType& angles, const VarType& reference) {
    const Euler a = ReadEuler(angles), r = ReadEuler(reference);
    const Euler b = MathDetail::EulerNearest(MathDetail::EulerMatrix(a.x, a.y, a.z), r);
    const Euler& out = Distance(a, r) <= Distance(b, r) + 0.0001 ? a : b;
    return VecType(out.x, out.y, out.z);
}

VecType rot_euler_lock_split(const VarType& angles, const VarType& reference) {
    const Euler a = ReadEuler(angles), r = ReadEuler(reference);
    const VecType unchanged(a.x, a.y, a.z);
    if (std::fabs(std::cos(a.x * 0.0174533)) > 0.0001) return unchanged;
    const Matrix m = MathDetail::EulerMatrix(a.x, a.y, a.z);
    double k;
    if (RotationEquals(MathDetail::EulerMatrix(a.x, a.y + 10, a.z - 10), m))
        k = 1;
    else if (RotationEquals(MathDetail::EulerMatrix(a.x, a.y + 10, a.z + 10), m))
        k = -1;
    else
        return unchanged;
    double l = (a.y + k * a.z) - (r.y + k * r.z);
    l -= 360 * std::round(l / 360);
    const Euler c{a.x, r.y + l / 2, r.z + k * l / 2};
    if (!RotationEquals(MathDetail::EulerMatrix(c.x, c.y, c.z), m)) return unchanged;
    return VecType(c.x, c.y, c.z);
}

bool rot_euler_equals(const VarType& a, const VarType& b) {
    const Euler p = ReadEuler(a), q = ReadEuler(b);
    return std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6 && std::fabs(p.z - q.z) < 1e-6;
}

ZB_SCRIPT(rot_euler_filter);
ZB_SCRIPT(rot_euler_lock_split);
ZB_SCRIPT(rot_euler_equals);

}  // namespace CppProject
