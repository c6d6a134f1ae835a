// The matrix builders and decompositions of the graphics runtime that the
// core Matrix does not hold itself: axis rotations, Euler angles,
// translation-rotation-scale, the safe inverse and point transforms.
#pragma once

#include "runtime/core/matrix_math.h"
#include "runtime/core/vec_type.h"

namespace CppProject {

// out = b x a with the output first (a is applied first).
void MatrixMultiplyTo(Matrix& out, const Matrix& a, const Matrix& b);
// (x, y, z, 1) through m without the division by w.
VecType MatrixTransformPoint(const Matrix& m, double x, double y, double z);
// The inverse by cofactors; the identity when |det| < 1e-300.
Matrix MatrixInverse(const Matrix& source);
// Angle in degrees about an axis that callers pass normalised.
Matrix MatrixRotationAxis(const VecType& axis, double angle);
// The transpose of Matrix::RotationXYZ of the vector's angles.
Matrix MatrixFromEuler(const VecType& degrees);
// Translation, then rotation by the normalised quaternion (x, y, z, w; a
// length <= 1e-12 counts as no rotation), then scale: M = T * R * S.
Matrix MatrixFromTRS(const VecType& translation, const VecType& quaternion, const VecType& scale);
// Angles in degrees that MatrixFromEuler turns back into m (gimbal lock at
// |x| = 90 gives y = 0); components below 1e-9 in magnitude are 0.
VecType MatrixToEuler(const Matrix& m);

}  // namespace CppProject
