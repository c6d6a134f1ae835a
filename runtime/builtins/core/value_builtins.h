// The value built-ins that scripts call directly: type tests, conversions,
// max/min/median, random numbers and the array built-ins. Value arguments are
// handed over (a variable arrives as a reference to it); numbers arrive
// already converted.
#pragma once

#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Type tests look at the logical tag only, so a reference answers for its
// target. Inline: they are among the most called functions.
inline bool is_undefined(VarType value) { return value.type == VarType::TUndefined; }
// Real or Integer.
inline bool is_real(VarType value) { return value.type == VarType::TReal || value.type == VarType::TInteger; }
inline bool is_int32(VarType value) { return value.type == VarType::TInteger; }
inline bool is_int64(VarType value) { return value.type == VarType::TInteger; }
inline bool is_bool(VarType value) { return value.type == VarType::TBoolean; }
inline bool is_string(VarType value) { return value.type == VarType::TString; }
// Vector, Matrix or Array.
inline bool is_array(VarType value) {
    return value.type == VarType::TVector || value.type == VarType::TMatrix || value.type == VarType::TArray;
}

// A String is parsed as a C-locale number (white space around it ignored),
// 0 without a warning when it is not one; other values convert as numbers.
double real(VarType value);
StringType string(VarType value);

// The largest (smallest) argument as a real; NaN never replaces the result.
double max(const VarArgs& args);
double min(const VarArgs& args);
// The middle of the three: median(value, low, high) clamps value.
double median(double a, double b, double c);

// Random numbers from the calling OpenMP thread's generator.
double random(double x);
double random_range(double a, double b);
int64_t irandom(int64_t n);
int64_t irandom_range(int64_t a, int64_t b);
// A copy of a random argument; Undefined without arguments.
VarType choose(const VarArgs& args);
void random_set_seed(int64_t seed);
int64_t random_get_seed();
// Seeds the calling thread's generator from the time since the application started.
void randomize();

// size elements: copies of the fill value when exactly two arguments are
// given, else Undefined; none for a size of 0 or less.
ArrType array_create(const VarArgs& args);
// The element count of the value taken as an array; a variable passed by
// reference that is not an array (nor a vector or matrix) becomes an empty one.
int64_t array_length(VarType value);
// Equal lengths and every pair of elements equal.
bool array_equals(VarType a, VarType b);
// Copies length elements from src[src_index...] into dest[dest_index...],
// from the first upward; both grow with Real 0 where an index passes the end.
void array_copy(VarType dest, int64_t dest_index, VarType src, int64_t src_index, int64_t length);

}  // namespace CppProject
