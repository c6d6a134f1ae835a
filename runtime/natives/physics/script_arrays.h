// Script arrays as flat lists of reals, the form the physics and contact
// natives take them in and give them back.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/matrix_type.h"
#include "runtime/core/var_type.h"

#include <array>
#include <vector>

namespace CppProject {

// Every element read as a real (integers widened, others converted).
inline std::vector<double> RealsOf(const ArrType& a) {
    std::vector<double> out(size_t(a.length));
    for (int64_t i = 0; i < a.length; ++i) out[size_t(i)] = a.Get(i).ToReal();
    return out;
}

inline ArrType ArrOfReals(const std::vector<double>& v) {
    ArrType out;
    out.Reserve(int64_t(v.size()));
    for (double x : v) out.Push(VarType(x));
    return out;
}

// The sixteen numbers of a matrix value, in its own order.
inline std::array<double, 16> ElementsOf(const MatrixType& m) {
    std::array<double, 16> out;
    for (size_t i = 0; i < 16; ++i) out[i] = m.m.m[i];
    return out;
}

}  // namespace CppProject
