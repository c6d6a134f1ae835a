// Matrix: construction from arrays, the standard transforms, products,
// inversion and the per-axis scale.
#include "runtime/core/matrix_math.h"

#include "runtime/log/log.h"
#include "runtime/core/script_angles.h"
#include "runtime/core/var_type.h"

#include <cmath>

namespace CppProject {

namespace {
constexpr double DegToRad = ScriptDegToRad;

void FillFromArray(Matrix& out, const ArrType& a, const char* function, int line) {
    if (a.length != 16)
        FatalErrorAt(QStringLiteral("MatrixType: Invalid array with size ") + QString::number(qint64(a.length)),
                     function, line);
    for (int i = 0; i < 16; ++i) {
        const VarType& e = a.data[i];
        out.m[i] = e.storage == VarType::TReal ? e.real : e.ToReal();
    }
}

double Dot3(const VecType& a, const VecType& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }

VecType Normalized3(const VecType& a) {
    const double len = std::sqrt(Dot3(a, a));
    return VecType(a.v[0] / len, a.v[1] / len, a.v[2] / len);
}
}  // namespace

Matrix::Matrix(const ArrType& a) : m{} { FillFromArray(*this, a, "CppProject::Matrix::Matrix", __LINE__); }

Matrix& Matrix::operator=(const ArrType& a) {
    Matrix filled;  // nothing changes when the length is refused
    FillFromArray(filled, a, "CppProject::Matrix::operator =", __LINE__);
    *this = filled;
    return *this;
}

Matrix Matrix::Identity() {
    Matrix r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Matrix Matrix::Scaling(double x, double y, double z) {
    Matrix r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    r.m[15] = 1;
    return r;
}

Matrix Matrix::Translation(double x, double y, double z) {
    Matrix r = Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Matrix Matrix::RotationXYZ(double x, double y, double z) {
    const double ax = x * DegToRad, ay = y * DegToRad, az = z * DegToRad;
    Matrix rx = Identity(), ry = Identity(), rz = Identity();
    rz.m[0] = std::cos(az);
    rz.m[1] = std::sin(az);
    rz.m[4] = -std::sin(az);
    rz.m[5] = std::cos(az);
    rx.m[5] = std::cos(ax);
    rx.m[6] = std::sin(ax);
    rx.m[9] = -std::sin(ax);
    rx.m[10] = std::cos(ax);
    ry.m[0] = std::cos(ay);
    ry.m[2] = -std::sin(ay);
    ry.m[8] = std::sin(ay);
    ry.m[10] = std::cos(ay);
    Matrix zx, out;
    Multiply(rz, zx, rx);
    Multiply(zx, out, ry);
    return out;
}

Matrix Matrix::Ortho(double left, double right, double lower, double upper, double nearZ, double farZ) {
    Matrix r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (upper - lower);
    r.m[10] = -2 / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(upper + lower) / (upper - lower);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    r.m[15] = 1;
    return r;
}

Matrix Matrix::Perspective(double fovY, double aspect, double nearZ, double farZ) {
    Matrix r;
    const double t = std::tan(fovY * 0.5 * DegToRad);
    r.m[5] = 1 / t;
    r.m[0] = (1 / t) / aspect;
    r.m[10] = farZ / (farZ - nearZ);
    r.m[14] = -nearZ * farZ / (farZ - nearZ);
    r.m[11] = 1;
    return r;
}

Matrix Matrix::LookAt(const VecType& from, const VecType& to, const VecType& up) {
    const VecType f = Normalized3(VecType(to.v[0] - from.v[0], to.v[1] - from.v[1], to.v[2] - from.v[2]));
    const VecType s = Normalized3(VecType::Cross(up, f));
    const VecType u = VecType::Cross(f, s);
    Matrix r;
    for (int i = 0; i < 3; ++i) {
        r.m[i * 4 + 0] = s.v[i];
        r.m[i * 4 + 1] = u.v[i];
        r.m[i * 4 + 2] = f.v[i];
    }
    r.m[12] = -Dot3(s, from);
    r.m[13] = -Dot3(u, from);
    r.m[14] = -Dot3(f, from);
    r.m[15] = 1;
    return r;
}

void Matrix::Multiply(const Matrix& a, Matrix& out, const Matrix& b) {
    Matrix r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += b.m[k * 4 + row] * a.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    out = r;
}

VecType Matrix::TransformVec(const VecType& v) const {
    const double x = v.v[0], y = v.v[1], z = v.v[2];
    if (v.size == 4) {
        const double w = v.v[3];
        return VecType(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
                       x * m[2] + y * m[6] + z * m[10] + w * m[14], x * m[3] + y * m[7] + z * m[11] + w * m[15]);
    }
    return VecType(x * m[0] + y * m[4] + z * m[8], x * m[1] + y * m[5] + z * m[9], x * m[2] + y * m[6] + z * m[10]);
}

bool Matrix::Invert(Matrix& out) const {
    // Inverse by the adjugate, built from 2x2 minors of the upper and lower
    // halves. Transposition commutes with inversion, so the flat layout can
    // be read either way.
    const double* a = m;
    const double s0 = a[0] * a[5] - a[4] * a[1];
    const double s1 = a[0] * a[6] - a[4] * a[2];
    const double s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2];
    const double s4 = a[1] * a[7] - a[5] * a[3];
    const double s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11];
    const double c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10];
    const double c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10];
    const double c0 = a[8] * a[13] - a[12] * a[9];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0) return false;
    const double d = 1 / det;
    Matrix r;
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * d;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * d;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * d;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * d;
    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * d;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * d;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * d;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * d;
    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * d;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * d;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * d;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * d;
    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * d;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * d;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * d;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * d;
    out = r;
    return true;
}

Matrix Matrix::Transpose() const {
    Matrix r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[4 * row + c] = m[4 * c + row];
    return r;
}

VecType Matrix::GetScale() const {
    auto column = [this](int c) {
        const double x = m[c * 4], y = m[c * 4 + 1], z = m[c * 4 + 2];
        return double(std::sqrt(float(x * x + y * y + z * z)));
    };
    return VecType(column(0), column(1), column(2));
}

}  // namespace CppProject
