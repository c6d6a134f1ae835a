// Noise, Halton sequences and shake offsets.
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>

namespace CppProject {
namespace {

double Simplex(std::initializer_list<double> args) {
    VarType values[5];
    int n = 0;
    for (double a : args) values[n++] = VarType(a);
    return simplex_lib(VarArgs(values, values + n));
}

TEST(Simplex, ZerosAndKnownOneDimensionalValues) {
    for (double x : {-7.0, 0.0, 3.0, 1000.0}) EXPECT_EQ(Simplex({x}), 0) << x;
    EXPECT_EQ(Simplex({0, 0}), 0);
    EXPECT_EQ(Simplex({0, 0, 0}), 0);
    EXPECT_EQ(Simplex({0, 0, 0, 0}), 0);
    // Halfway between lattice points, from the permutation's first entries
    // (151, 160, 137) and the 1D gradients: 0.25 × 0.75⁴ × (8 × 0.5 − 1 × 0.5).
    EXPECT_DOUBLE_EQ(Simplex({0.5}), 0.27685546875);
    EXPECT_DOUBLE_EQ(Simplex({1.5}), 0.11865234375);
}

TEST(Simplex, ArgumentCountPicksTheDimension) {
    EXPECT_EQ(Simplex({0.3, 1.7}), SimplexNoise2(0.3f, 1.7f));
    EXPECT_EQ(Simplex({0.3, 1.7, -2.2}), SimplexNoise3(0.3f, 1.7f, -2.2f));
    EXPECT_EQ(Simplex({0.3, 1.7, -2.2, 4.1}), SimplexNoise4(0.3f, 1.7f, -2.2f, 4.1f));
    EXPECT_EQ(Simplex({0.3, 1.7, -2.2, 4.1, 99}), Simplex({0.3, 1.7, -2.2, 4.1}));
    EXPECT_NE(Simplex({0.3, 1.7}), Simplex({0.3}));
}

TEST(Simplex, BoundedContinuousAndVaried) {
    // Across a grid through negative coordinates: bounded, continuous
    // (small steps make small changes, also across 0) and not constant.
    double lo = 1, hi = -1;
    for (double a = -3.05; a < 3; a += 0.1)
        for (double b = -2.05; b < 2; b += 0.25) {
            const double v[4] = {Simplex({a}), Simplex({a, b}), Simplex({a, b, a * 0.7}), Simplex({a, b, 0.3, b})};
            const double w[4] = {Simplex({a + 1e-3}), Simplex({a + 1e-3, b}), Simplex({a + 1e-3, b, a * 0.7}),
                                 Simplex({a + 1e-3, b, 0.3, b})};
            for (int d = 0; d < 4; ++d) {
                ASSERT_LE(std::fabs(v[d]), 1.5) << d;
                ASSERT_LT(std::fabs(v[d] - w[d]), 0.05) << d << " at " << a << ", " << b;
                lo = std::min(lo, v[d]);
                hi = std::max(hi, v[d]);
            }
        }
    EXPECT_LT(lo, -0.2);
    EXPECT_GT(hi, 0.2);
    // Huge and non-finite coordinates give a number, never a crash.
    EXPECT_TRUE(std::isfinite(Simplex({1e30, -1e30, 3e38, 1e20})));
    EXPECT_FALSE(std::isinf(Simplex({NAN, INFINITY})));
}

TEST(Halton, RadicalInverse) {
    const std::tuple<double, double, double> cases[] = {{1, 2, 0.5}, {2, 2, 0.25}, {3, 2, 0.75},   {1, 3, 1.0 / 3},
                                                        {0, 2, 0},   {-5, 2, 0},   {5, 3, 7.0 / 9}};
    for (const auto& [index, base, value] : cases) EXPECT_NEAR(halton(index, base), value, 1e-15);
    // Bases that have no digits return at once.
    EXPECT_EQ(halton(5, 1), 0);
    EXPECT_EQ(halton(5, 0), 0);
    EXPECT_GE(halton(1e300, 1.0000001), 0);
}

TEST(Shake, NoisyAndCircular) {
    for (bool circular : {false, true}) MathTest::ExpectXYZ(generate_shake_value(3.7, 0, 1, circular), 0, 0, 0);
    MathTest::ExpectXYZ(generate_shake_value(0, 2, 0, true), 0, 2, 2, 1e-8);
    const VecType n = generate_shake_value(0.5, 2, 0, false);
    EXPECT_DOUBLE_EQ(n.v[0], 2 * SimplexNoise1(0.5f));
    EXPECT_DOUBLE_EQ(n.v[1], 2 * SimplexNoise1(1000.5f));
    EXPECT_DOUBLE_EQ(n.v[2], 2 * SimplexNoise1(2000.5f));
}

}  // namespace
}  // namespace CppProject
