// Argument reading, Euler rotation matrices and the nearest-Euler search
// shared by the math scripts.
#include "runtime/core/arr_type.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/vec_type.h"
#include "scripts/math/math_internal.h"

namespace CppProject::MathDetail {

double NumSlow(const VarType& v) {
    switch (v.type) {
        case VarType::TBoolean:
        case VarType::TReal:
        case VarType::TInteger:
            return v.ToReal();
        case VarType::TString:
            return real(v);
        default:
            return 0;
    }
}

VecType Point(const VarType& v) {
    switch (v.type) {
        case VarType::TVector:
            return *v.Vec();
        case VarType::TArray: {
            const ArrType& a = *v.Arr();
            VecType out(0, 0, 0, 0);
            out.size = uint8_t(a.length < 2 ? 2 : a.length > 4 ? 4 : a.length);
            for (int64_t i = 0; i < 4 && i < a.length; ++i) out.v[i] = Num(a.data[i]);
            return out;
        }
        default:
            return VecType(0, 0, 0);
    }
}

ArrType AsArray(const VarType& v) {
    ArrType out;
    switch (v.type) {
        case VarType::TVector:
        case VarType::TMatrix:
        case VarType::TArray:
            v.ToArr(out);
            break;
        default:
            break;
    }
    return out;
}

ArrType LerpArrays(const ArrType& a, const ArrType& b, double t) {
    ArrType out;
    out.Reserve(a.length);
    for (int64_t i = 0; i < a.length; ++i) {
        const double x = Num(a.data[i]);
        out.Push(VarType(x + (Num(b.Get(i)) - x) * t));
    }
    return out;
}

Matrix EulerMatrix(double x, double y, double z) {
    // The runtime builds its rotation about z, then x, then y with the
    // opposite sense; the transpose is the inverse, which is this order.
    return Matrix::RotationXYZ(x, y, z).Transpose();
}

Matrix Then(const Matrix& a, const Matrix& b) {
    Matrix out;
    Matrix::Multiply(a, out, b);
    return out;
}

namespace {

// The inverse of matrix_create's degree factor, so that angles within a
// half turn come back exactly as they went in.
constexpr double K = 1 / 0.0174533;

double NearestTurn(double angle, double reference) { return angle + 360.0 * std::round((reference - angle) / 360.0); }

}  // namespace

Euler EulerNearest(const Matrix& m, const Euler& reference) {
    // EulerMatrix(x, y, z) holds m2 = sin y cos x, m4 = cos x sin z,
    // m5 = cos x cos z, m6 = −sin x, m10 = cos y cos x.
    const double* e = m.m;
    const double sx = -e[6] < -1 ? -1 : -e[6] > 1 ? 1 : -e[6];
    const double x = std::asin(sx) * K;
    double y, z;
    if (std::hypot(e[4], e[5]) > 1e-7 && std::hypot(e[2], e[10]) > 1e-7) {
        y = std::atan2(e[2], e[10]) * K;
        z = std::atan2(e[4], e[5]) * K;
    } else {
        // Gimbal lock: only y − z (x at 90) or y + z (x at −90) is fixed;
        // y stays at the reference and z takes the rest.
        y = reference.y;
        if (sx > 0)
            z = y - std::atan2(e[1], e[0]) * K;
        else
            z = std::atan2(-e[1], e[0]) * K - y;
    }
    const Euler candidates[2] = {{x, y, z}, {180.0 - x, y + 180.0, z + 180.0}};
    Euler best{};
    double bestDistance = 0;
    for (int c = 0; c < 2; ++c) {
        const Euler n{NearestTurn(candidates[c].x, reference.x), NearestTurn(candidates[c].y, reference.y),
                      NearestTurn(candidates[c].z, reference.z)};
        const double d = std::fabs(n.x - reference.x) + std::fabs(n.y - reference.y) + std::fabs(n.z - reference.z);
        if (c == 0 || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace CppProject::MathDetail
