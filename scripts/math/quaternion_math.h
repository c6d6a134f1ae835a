// Quaternion arithmetic on plain numbers, shared by the rotation scripts,
// the Euler filter and the gimbal rings.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_math.h"
#include "scripts/math/math_internal.h"

namespace CppProject::MathDetail {

struct Quat {
    double w, x, y, z;
};

// The first four elements of an array (read as numbers, text parsed; missing
// ones 0) or the components of a vector; other values give zeros.
Quat ReadQuat(const VarType& q);
ArrType QuatArray(const Quat& q);
// The identity for a length below 1e-9.
Quat QuatNormalize(const Quat& q);
Quat QuatFromMatrix(const Matrix& m);
Matrix QuatToMatrix(const Quat& q);
Quat QuatFromEuler(double x, double y, double z);
double QuatDot(const Quat& a, const Quat& b);
double QuatAngle(const Quat& a, const Quat& b);
// The shorter arc; a linear blend when the two lie within dot 0.9995.
Quat QuatSlerp(const Quat& a, Quat b, double t);
Euler RotBlend(const Euler& from, const Euler& to, double t, bool alongQuaternions);

}  // namespace CppProject::MathDetail
