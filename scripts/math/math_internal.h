// Helpers shared by the math scripts: lenient argument reading, Euler
// rotation matrices in the scripts' convention and the nearest-Euler search.
#pragma once

#include "runtime/core/matrix_math.h"
#include "runtime/core/var_type.h"

#include <cmath>

namespace CppProject::MathDetail {

double NumSlow(const VarType& v);

// A number argument: Real and Integer exactly, Boolean as 0 or 1, text
// parsed as a number (0 when it is none), anything else (Undefined,
// arrays) 0, without a warning.
inline double Num(const VarType& v) {
    if (v.IsPlainNumber()) return v.PlainNumber();
    return NumSlow(v);
}

// A point argument: a vector as it is, an array's first 2 to 4 elements as
// numbers (missing ones 0), any other value the zero vector.
VecType Point(const VarType& v);

// An array argument: an array's elements, a vector's components or a
// matrix's elements; any other value gives an empty array.
ArrType AsArray(const VarType& v);

// a and b blended element by element (a's length; b's missing elements 0).
ArrType LerpArrays(const ArrType& a, const ArrType& b, double t);

// A flag counts as set when it compares greater than 0 (text always does).
inline bool Flag(const VarType& v) { return v > 0.0; }

// The rotation that turns a point about Y by y, then about X by x, then about
// Z by z (degrees, each clockwise seen from the positive end of its axis):
// the rotation of matrix_create with zero position and unit scale.
Matrix EulerMatrix(double x, double y, double z);
// The matrix that applies a first and then b.
Matrix Then(const Matrix& a, const Matrix& b);

struct Euler {
    double x, y, z;
};

// The Euler angles (EulerMatrix's convention) of a rotation matrix, chosen
// among the two equivalent triples and whole-turn shifts of each angle to lie
// nearest the reference (sum of absolute differences).
Euler EulerNearest(const Matrix& m, const Euler& reference);

}  // namespace CppProject::MathDetail
