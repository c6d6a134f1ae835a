// The matrix script functions that build, invert, transpose and clean up
// transforms, and matrix_build, which matrix_create uses.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// Translation, rotation in degrees (about z, then x, then y; inverted) and scale.
VarType matrix_build(double x, double y, double z, double xrot, double yrot, double zrot, double xscale,
                     double yscale, double zscale);
VarType matrix_create(const VecType& position, const VecType& rotation, const VecType& scale);
VarType matrix_create_ortho(double left, double right, double lower, double upper, double nearZ, double farZ);
// The inverse; a singular matrix (determinant exactly 0) gives sixteen zeros.
VarType matrix_inverse(const MatrixType& m);
// Elements 12, 13, 14 as a vector of size 3.
VarType matrix_position(const MatrixType& m);
VarType matrix_transpose(const MatrixType& m);
// Change a Matrix or a 16-element Array in place (usually a Matrix&, Array&
// or Variant& reference); other values warn "Invalid input".
void matrix_remove_rotation(VarType& m);
void matrix_remove_scale(VarType& m);

}  // namespace CppProject
