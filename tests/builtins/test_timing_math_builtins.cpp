// The scalar maths built-ins: the rounding rules, the clamped inverse
// trigonometry, the fixed degree factors and the screen-oriented angles, the
// triangle test.
#include "runtime/builtins/math_timing_builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace CppProject {
namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(MathBuiltins, RoundingRules) {
    struct Case {
        const char* what;
        double (*f)(double);
        double x, expected;
    };
    const Case cases[] = {
        {"ceil drops the sixth decimal", &ceil, 2.000001, 2},
        {"ceil keeps the fifth", &ceil, 2.00001, 3},
        {"ceil negative", &ceil, -2.5, -2},
        {"ceil integral", &ceil, 3, 3},
        {"ceil tiny", &ceil, 0.000004, 0},
        {"ceil huge", &ceil, 1e15 + 0.5, 1e15 + 1},
        {"round half up", &round, 0.5, 1},
        {"round half away from zero", &round, -0.5, -1},
        {"round 2.5", &round, 2.5, 3},
        {"floor negative", &floor, -0.5, -1},
        {"frac negative", &frac, -0.25, 0.75},
        {"sign negative zero", &sign, -0.0, 0},
        {"sign negative", &sign, -3, -1},
        {"sign positive", &sign, 1e-300, 1},
        {"sign NaN", &sign, std::nan(""), 0},
        {"abs", &abs, -2.5, 2.5},
        {"sqr", &sqr, -3, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(c.x), c.expected) << c.what;
    EXPECT_TRUE(std::isnan(ceil(std::nan(""))));
    EXPECT_TRUE(std::isnan(sqrt(-1)));
    EXPECT_TRUE(std::isnan(power(-8, 1.0 / 3)));
    EXPECT_EQ(log2(0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(lerp(2, 4, 1.5), 5);
}

TEST(MathBuiltins, InverseTrigonometryClampsItsArgument) {
    EXPECT_EQ(arccos(1.0000001), 0);
    EXPECT_DOUBLE_EQ(arcsin(-2), -Pi / 2);
    EXPECT_DOUBLE_EQ(arctan2(1, -1), 3 * Pi / 4);
}

TEST(MathBuiltins, DegreeFactorsAreTheScriptsOwn) {
    EXPECT_DOUBLE_EQ(degtorad(180), 3.141594);
    EXPECT_NEAR(radtodeg(Pi), 180.0000512, 1e-7);
    EXPECT_DOUBLE_EQ(dsin(90), std::sin(90 * 0.0174533));
    EXPECT_DOUBLE_EQ(dcos(60), std::cos(60 * 0.0174533));
    EXPECT_NEAR(lengthdir_x(2, 0), 2, 1e-12);
    EXPECT_NEAR(lengthdir_y(2, 90), -2, 1e-9);  // up the screen
}

TEST(MathBuiltins, PointDirectionIsCounterClockwiseOnAYDownScreen) {
    EXPECT_NEAR(point_direction(0, 0, 0, 10), -90.0000256, 1e-7);
    EXPECT_NEAR(point_direction(0, 0, -1, 0), -180.0000512, 1e-7);
    EXPECT_NEAR(point_direction(0, 0, 0, -10), 90.0000256, 1e-7);
    EXPECT_EQ(point_direction(3, 4, 3, 4), 0);
    EXPECT_EQ(point_distance(0, 0, 3, 4), 5);
    EXPECT_EQ(point_distance_3d(1, 1, 1, 3, 4, 7), 7);
}

TEST(MathBuiltins, PointInTriangleCountsEdgesAsInside) {
    EXPECT_TRUE(point_in_triangle(0, 0, 0, 0, 1, 0, 0, 1));
    EXPECT_TRUE(point_in_triangle(0.5, 0, 0, 0, 1, 0, 0, 1));
    EXPECT_TRUE(point_in_triangle(0.2, 0.2, 0, 0, 1, 0, 0, 1));
    EXPECT_FALSE(point_in_triangle(0.5005, 0.5005, 0, 0, 1, 0, 0, 1));
    EXPECT_FALSE(point_in_triangle(-0.001, 0.5, 0, 0, 1, 0, 0, 1));
}

}  // namespace
}  // namespace CppProject
