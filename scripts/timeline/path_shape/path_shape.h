// The ring of a path's shape and the per-axis size of its spline records.
// A record is an array: position 0-2, size factor 4, forward 5-7, up 8-10
// and, when it has more than 13 elements, a per-axis size 11-13.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <cstdint>

namespace CppProject {

// The keyframe value slot of the shape's turn around the path, in degrees.
constexpr int64_t PathShapeRotationSlot = 505;

// [ring rotation in radians, radius factor]: [0, 1] for a flat ring; else the
// path's shape rotation, turned by half a facet and widened so that its flat
// sides lie at the radius when the shape is aligned and detail >= 3.
ArrType path_shape_ring(const VarType& timeline, double detail, const VarType& flat);
// The offset scaled per axis by the record's per-axis size (when it has one
// that is not (1, 1, 1)).
VecType path_point_size_offset(const VecType& offset, const ArrType& record);
// The normal divided per axis by that size (at least 0.0001) and made unit
// length; unchanged without a per-axis size.
VecType path_point_size_normal(const VecType& normal, const ArrType& record);

}  // namespace CppProject
