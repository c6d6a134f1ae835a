// The matrix builders and decompositions of the graphics runtime.
#include "runtime/graphics/matrices.h"

#include "runtime/core/script_angles.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {
constexpr double DegToRad = ScriptDegToRad;
}

void MatrixMultiplyTo(Matrix& out, const Matrix& a, const Matrix& b) { Matrix::Multiply(a, out, b); }

VecType MatrixTransformPoint(const Matrix& m, double x, double y, double z) {
    return VecType(m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
                   m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14]);
}

Matrix MatrixInverse(const Matrix& source) {
    const double* m = source.m;
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Matrix out = Matrix::Identity();
    if (std::fabs(det) < 1e-300) return out;
    const double r = 1 / det;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * r;
    return out;
}

Matrix MatrixRotationAxis(const VecType& axis, double angle) {
    const double t0 = angle * DegToRad, s = std::sin(t0), c = std::cos(t0), t = 1 - c;
    const double x = axis.v[0], y = axis.v[1], z = axis.v[2];
    Matrix r;
    r.m[0] = x * x * t + c, r.m[1] = x * y * t + z * s, r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s, r.m[5] = y * y * t + c, r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s, r.m[9] = y * z * t - x * s, r.m[10] = z * z * t + c;
    r.m[15] = 1;
    return r;
}

Matrix MatrixFromEuler(const VecType& degrees) {
    return Matrix::RotationXYZ(degrees.v[0], degrees.v[1], degrees.v[2]).Transpose();
}

Matrix MatrixFromTRS(const VecType& translation, const VecType& quaternion, const VecType& scale) {
    double x = quaternion.v[0], y = quaternion.v[1], z = quaternion.v[2], w = quaternion.v[3];
    const double len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len <= 1e-12) {
        x = y = z = 0, w = 1;
    } else {
        x /= len, y /= len, z /= len, w /= len;
    }
    const double sx = scale.v[0], sy = scale.v[1], sz = scale.v[2];
    Matrix r;
    r.m[0] = (1 - 2 * (y * y + z * z)) * sx, r.m[1] = 2 * (x * y + w * z) * sx, r.m[2] = 2 * (x * z - w * y) * sx;
    r.m[4] = 2 * (x * y - w * z) * sy, r.m[5] = (1 - 2 * (x * x + z * z)) * sy, r.m[6] = 2 * (y * z + w * x) * sy;
    r.m[8] = 2 * (x * z + w * y) * sz, r.m[9] = 2 * (y * z - w * x) * sz, r.m[10] = (1 - 2 * (x * x + y * y)) * sz;
    r.m[12] = translation.v[0], r.m[13] = translation.v[1], r.m[14] = translation.v[2], r.m[15] = 1;
    return r;
}

VecType MatrixToEuler(const Matrix& m) {
    const double s = std::clamp(m.m[6], -1.0, 1.0);
    const double ax = std::asin(s);
    double ay, az;
    if (std::fabs(s) < 0.999999999999) {
        ay = std::atan2(-m.m[2], m.m[10]);
        az = std::atan2(-m.m[4], m.m[5]);
    } else {
        ay = 0;
        az = std::atan2(m.m[1], m.m[0]);
    }
    double out[3] = {-ax / DegToRad, -ay / DegToRad, -az / DegToRad};
    for (double& v : out)
        if (std::fabs(v) < 1e-9) v = 0;
    return VecType(out[0], out[1], out[2]);
}

}  // namespace CppProject
