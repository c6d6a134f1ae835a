// The array script functions: array, array_add, array_contains,
// array_copy_1d and array_copy_2d.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// A new array of copies of all arguments, reserved exactly once.
VarType array(VarArgs args);
// Makes `array` an array in place (following an Array& or Variant&), then
// appends the value, or each element of an array value when `spread` is
// true; returns `array` (an Array& comes back as the same reference).
VarType array_add(VarType array, const VarType& value, bool spread = true);
// Whether the array held or referred to by `array` contains the value.
bool array_contains(const VarType& array, const VarType& value);
// Integer gives an empty array without a warning; otherwise the array conversion.
VarType array_copy_1d(const VarType& value);
// A row-by-row copy; a row without elements leaves Real 0.0 when a later row is written.
VarType array_copy_2d(const VarType& value);

}  // namespace CppProject
