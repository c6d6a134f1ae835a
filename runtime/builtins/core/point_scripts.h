// The point and vector scripts: constructors and component-wise arithmetic on
// Vector values. Each takes its arguments as already converted values and
// returns a new one; none changes its arguments.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// A "vector" argument is a converted VecType; an operand (`s`) is the value as
// passed: a Vector or Array works per component, anything else is one number.
// Results of size 2 have z and w 0, of size 3 w 0.

VecType point2D(double x, double y);
VecType point2D_add(const VecType& a, const VecType& b);
VecType point2D_sub(const VecType& a, const VecType& b);
VecType point2D_mul(const VecType& p, const VarType& s);
// An exact copy: all four components and p's size.
VecType point2D_copy(const VecType& p);

VecType point3D(double x, double y, double z);
VecType point3D_add(const VecType& a, const VecType& b);
VecType point3D_sub(const VecType& a, const VecType& b);
VecType point3D_mul(const VecType& p, const VarType& s);
VecType point3D_copy(const VecType& p);
// The distance with its root taken in single precision.
double point3D_distance(const VecType& a, const VecType& b);
// (p.x, p.y, p.z, 1) through all 16 elements; x, y, z of the result, no division by w.
VecType point3D_mul_matrix(const VecType& p, const MatrixType& m);

VecType point4D(double x, double y, double z, double w);
VecType point4D_homogenize(const VecType& p);
// Size 4: all 16 elements, size 4; other sizes: the 3x3 block, size 3.
VecType point4D_mul_matrix(const VecType& p, const MatrixType& m);

// Constructors: with y Undefined every component is x as a number, else
// component i is argument i as a number (absent ones 0).
VecType vec2(const VarType& x, const VarType& y = VarType());
VecType vec2_add(const VecType& a, const VecType& b);
VecType vec2_mul(const VecType& v, const VarType& s);
VecType vec2_div(const VecType& v, const VarType& s);
double vec2_dot(const VecType& a, const VecType& b);
double vec2_length(const VecType& v);
// No test for length 0: the zero vector gives NaN components.
VecType vec2_normalize(const VecType& v);

VecType vec3(const VarType& x, const VarType& y = VarType(), const VarType& z = VarType());
VecType vec3_add(const VecType& v, const VarType& s);
VecType vec3_sub(const VecType& a, const VecType& b);
VecType vec3_mul(const VecType& v, const VarType& s);
VecType vec3_div(const VecType& v, const VarType& s);
double vec3_dot(const VecType& a, const VecType& b);
VecType vec3_cross(const VecType& a, const VecType& b);
// Each of x, y, z differs by strictly less than 0.0001.
bool vec3_equals(const VecType& a, const VecType& b);
double vec3_length(const VecType& v);
// Length 0: v unchanged with its size; otherwise x, y, z divided, size 3.
VecType vec3_normalize(const VecType& v);
// The 3x3 block only (no translation), size 3.
VecType vec3_mul_matrix(const VecType& v, const MatrixType& m);

VecType vec4(const VarType& x, const VarType& y = VarType(), const VarType& z = VarType(),
             const VarType& w = VarType());
VecType vec4_add(const VecType& v, const VarType& s);
VecType vec4_sub(const VecType& v, const VarType& s);
VecType vec4_mul(const VecType& v, const VarType& s);
VecType vec4_div(const VecType& v, const VarType& s);
VecType vec4_floor(const VecType& v);
VecType vec4_homogenize(const VecType& v);
// Per component b's when greater (vec4_max) or smaller (vec4_min), else a's:
// ties and NaN keep a's.
VecType vec4_max(const VecType& a, const VecType& b);
VecType vec4_min(const VecType& a, const VecType& b);
VecType vec4_mul_matrix(const VecType& v, const MatrixType& m);

}  // namespace CppProject
