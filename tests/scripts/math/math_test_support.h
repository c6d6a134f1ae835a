// Small value makers and checks shared by the math script tests.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"
#include "runtime/core/vec_type.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace CppProject::MathTest {

inline ArrType Arr(std::initializer_list<double> values) {
    ArrType a;
    for (double v : values) a.Push(VarType(v));
    return a;
}
inline VarType ArrV(std::initializer_list<double> values) { return VarType(Arr(values)); }
inline VarType Vec3(double x, double y, double z) { return VarType(VecType(x, y, z)); }
inline VarType Str(const char* text) { return VarType(StringType::FromCStr(text)); }

inline void ExpectXYZ(const VecType& v, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(v.v[0], x, tolerance);
    EXPECT_NEAR(v.v[1], y, tolerance);
    EXPECT_NEAR(v.v[2], z, tolerance);
}
inline void ExpectElements(const ArrType& a, std::initializer_list<double> values, double tolerance = 1e-9) {
    ASSERT_EQ(a.length, int64_t(values.size()));
    int64_t i = 0;
    for (double v : values) {
        EXPECT_NEAR(a.Get(i).ToReal(), v, tolerance) << "element " << i;
        ++i;
    }
}

}  // namespace CppProject::MathTest
