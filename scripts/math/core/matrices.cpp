// Matrices beyond the runtime's built-ins: axis-angle and look-at matrices,
// a basis from two axes, tolerant equality and the Euler angles of a rotation.
#include "runtime/log/log.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>

namespace CppProject {

using MathDetail::Num;
using MathDetail::Point;

MatrixType matrix_create_axis_angle(const VarType& axis, double c) {
    const VecType a = Point(axis);
    const double x = a.v[0], y = a.v[1], z = a.v[2];
    const double s = std::sqrt(std::max(0.0, 1 - c * c));
    const double t = 1 - c;
    MatrixType r;
    double* m = r.m.m;
    m[0] = (1 - x * x) * c + x * x;
    m[1] = x * y * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = (1 - y * y) * c + y * y;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = (1 - z * z) * c + z * z;
    m[15] = 1;
    return r;
}

MatrixType matrix_create_lookat(const VarType& from, const VarType& to, const VarType& up) {
    const VecType origin = Point(from);
    const VecType f = Point(vec3_direction(from, to));
    const VecType s = vec3_normalize(vec3_cross(Point(up), f));
    const VecType u = vec3_normalize(vec3_cross(f, s));
    MatrixType r;
    double* m = r.m.m;
    const double rows[4][3] = {{s.v[0], u.v[0], f.v[0]},
                               {s.v[1], u.v[1], f.v[1]},
                               {s.v[2], u.v[2], f.v[2]},
                               {-vec3_dot(s, origin), -vec3_dot(u, origin), -vec3_dot(f, origin)}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) m[4 * i + j] = rows[i][j];
    m[15] = 1;
    return r;
}

ArrType matrix_create_rotate_to(const VarType& axisY, const VarType& axisZ) {
    const VecType y = Point(axisY), z = Point(axisZ);
    const VecType x = vec3_normalize(vec3_cross(y, z));
    const double values[16] = {x.v[0], x.v[1], x.v[2], 0, y.v[0], y.v[1], y.v[2], 0,
                               z.v[0], z.v[1], z.v[2], 0, 0,      0,      0,      1};
    ArrType out;
    out.Reserve(16);
    for (double v : values) out.Push(VarType(v));
    return out;
}

bool matrix_equals(const VarType& a, const VarType& b) {
    const ArrType aa = MathDetail::AsArray(a), bb = MathDetail::AsArray(b);
    for (int64_t i = 0; i < 16; ++i)
        if (std::fabs(Num(aa.Get(i)) - Num(bb.Get(i))) > 0.001) return false;
    return true;
}

namespace {

constexpr double K = 57.29577957855229;

// The three formulas of one solution, in the order (from m8, from m9 and
// m10, from the rest); `flip` takes the second solution's signs.
MathDetail::Euler Solve(const Matrix& mat, bool flip) {
    const double* m = mat.m;
    const double sign = flip ? -1 : 1;
    const double xa = std::atan2(sign * m[9], sign * m[10]);
    const double ya = std::atan2(-m[8], sign * std::sqrt(m[0] * m[0] + m[4] * m[4]));
    const double za = std::atan2(m[2] * std::sin(xa) - m[1] * std::cos(xa), m[5] * std::cos(xa) - m[6] * std::sin(xa));
    return {ya * K, xa * K, za * K};
}

}  // namespace

VecType matrix_rotation(const VarType& m) {
    Matrix original;
    const ArrType elements = MathDetail::AsArray(m);
    for (int64_t i = 0; i < 16; ++i) original.m[i] = Num(elements.Get(i));
    // Each solution is read, rebuilt with matrix_create and read again: the
    // first reading swaps the roles of the angles, the second undoes it.
    MathDetail::Euler a = Solve(original, false);
    a = Solve(MathDetail::EulerMatrix(a.x, a.y, a.z), false);
    MathDetail::Euler b = Solve(original, true);
    b = Solve(MathDetail::EulerMatrix(b.x, b.y, b.z), true);
    const double sumA = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z);
    const double sumB = std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z);
    const MathDetail::Euler& r = sumB < sumA ? b : a;
    return VecType(r.x, r.y, r.z);
}

void math_lib_startup(const StringType& path) {
    // The noise library is built in (simplex_lib); nothing is loaded from path.
    LogWrite(QStringLiteral("External library: ") + path.ToQString());
}

ZB_SCRIPT(matrix_create_axis_angle);
ZB_SCRIPT(matrix_create_lookat);
ZB_SCRIPT(matrix_create_rotate_to);
ZB_SCRIPT(matrix_equals);
ZB_SCRIPT(matrix_rotation);
ZB_SCRIPT(math_lib_startup);

}  // namespace CppProject
