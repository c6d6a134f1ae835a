// Easing: every transition name at the ends and the middle, the edges of
// the piecewise formulas, the bezier ease curve, Bézier points and blends.
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>

namespace CppProject {
namespace {

using MathTest::ArrV;
using MathTest::Str;

struct EaseCase {
    const char* name;
    double half;  // the formula's value at t = 0.5
};

// Values at 0.5 worked out from the transition formulas with their own
// constants (1.570796325, 6.2831853, the bounce breakpoints).
constexpr EaseCase EaseCases[] = {
    {"linear", 0.5},
    {"instant", 0},
    {"easeinquad", 0.25},
    {"easeoutquad", 0.75},
    {"easeinoutquad", 0.5},
    {"easeincubic", 0.125},
    {"easeoutcubic", 0.875},
    {"easeinoutcubic", 0.5},
    {"easeinquart", 0.0625},
    {"easeoutquart", 0.9375},
    {"easeinoutquart", 0.5},
    {"easeinquint", 0.03125},
    {"easeoutquint", 0.96875},
    {"easeinoutquint", 0.5},
    {"easeinsine", 0.2928932181788607},
    {"easeoutsine", 0.7071067805519557},
    {"easeinoutsine", 0.4999999991025517},
    {"easeinexpo", 0.03125},
    {"easeoutexpo", 0.96875},
    {"easeinoutexpo", 0.5},
    {"easeincirc", 0.1339745962155614},
    {"easeoutcirc", 0.8660254037844386},
    {"easeinoutcirc", 0.5},
    {"easeinelastic", -0.015625000323838737},
    {"easeoutelastic", 1.0156250003238387},
    {"easeinoutelastic", 0.5},
    {"easeinback", -0.08769750000000004},
    {"easeoutback", 1.0876975},
    {"easeinoutback", 0.5},
    {"easeinbounce", 0.234375},
    {"easeoutbounce", 0.765625},
    {"easeinoutbounce", 0.5},
};

TEST(Ease, EveryTransitionAtStartMiddleAndEnd) {
    for (const EaseCase& c : EaseCases) {
        SCOPED_TRACE(c.name);
        const VarType name = Str(c.name);
        const VarType start = ease(name, VarType(0.0));
        const VarType end = ease(name, VarType(1.0));
        EXPECT_EQ(start.type, VarType::TInteger);
        EXPECT_EQ(start.ToReal(), 0);
        EXPECT_EQ(end.type, VarType::TInteger);
        EXPECT_EQ(end.ToReal(), 1);
        EXPECT_NEAR(ease(name, VarType(0.5)).ToReal(), c.half, 1e-12);
        // The numeric form dispatches on the same ids.
        EXPECT_NEAR(EaseById(name.Str()->ResolvedId(), 0.5), c.half, 1e-12);
    }
}

TEST(Ease, OutsideTheRangeAndUnknownNames) {
    EXPECT_EQ(ease(Str("easeoutbounce"), VarType(1.5)).ToReal(), 1);
    EXPECT_EQ(ease(Str("easeoutbounce"), VarType(-3.0)).ToReal(), 0);
    // Evaluated elsewhere, and unknown names: t itself, its type kept.
    for (const char* name : {"bezier", "curve", "nosuchease", "EASEINQUAD"}) {
        const VarType r = ease(Str(name), VarType(0.3));
        EXPECT_EQ(r.type, VarType::TReal) << name;
        EXPECT_EQ(r.ToReal(), 0.3) << name;
    }
    EXPECT_EQ(ease(VarType(int64_t(7)), VarType(0.3)).ToReal(), 0.3);
    EXPECT_EQ(ease(Str("instant"), VarType(0.99)).type, VarType::TInteger);
    EXPECT_EQ(ease(Str("linear"), VarType(0.25)).ToReal(), 0.25);
}

TEST(Ease, PiecewiseEdgesTakeTheLaterPiece) {
    // At the first bounce breakpoint exactly, the second piece applies.
    const double edge = 0.36363636363636365;
    const double second = 7.5625 * (edge - 0.5454545454545454) * (edge - 0.5454545454545454) + 0.75;
    EXPECT_DOUBLE_EQ(ease(Str("easeoutbounce"), VarType(edge)).ToReal(), second);
    // Just below and above the in-out split the curve is continuous.
    for (const char* name : {"easeinoutquad", "easeinoutcubic", "easeinoutexpo", "easeinoutback"}) {
        const double below = ease(Str(name), VarType(0.5 - 1e-9)).ToReal();
        const double above = ease(Str(name), VarType(0.5 + 1e-9)).ToReal();
        EXPECT_NEAR(below, above, 1e-6) << name;
    }
}

TEST(Ease, NamesInternedAtRunTimeFindTheirTransition) {
    // A name read from a file is interned later than the literal pool.
    const VarType loaded(StringType::FromQString(QStringLiteral("easein") + QStringLiteral("quad")));
    EXPECT_EQ(ease(loaded, VarType(0.5)).ToReal(), 0.25);
}

TEST(EaseBezier, SearchesTheCurveByX) {
    // The straight diagonal: x = 0.5 is hit at the first guess.
    EXPECT_DOUBLE_EQ(ease_bezier_curve(ArrV({0, 0}), ArrV({0, 0}), ArrV({1, 1}), ArrV({1, 1}), 0.5), 0.5);
    EXPECT_EQ(ease_bezier_curve(ArrV({0, 0}), ArrV({5, 9}), ArrV({-3, 2}), ArrV({1, 1}), 0), 0);
    EXPECT_EQ(ease_bezier_curve(ArrV({0, 0}), ArrV({5, 9}), ArrV({-3, 2}), ArrV({1, 1}), 1), 1);
    // An ease-in curve: y stays below x, and the y belongs to a parameter
    // whose x lies within the search tolerance.
    const VarType p0 = ArrV({0, 0}), p1 = ArrV({0.6, 0}), p2 = ArrV({1, 0.4}), p3 = ArrV({1, 1});
    const double y = ease_bezier_curve(p0, p1, p2, p3, 0.3);
    EXPECT_LT(y, 0.3);
    EXPECT_GT(y, 0);
}

TEST(Bezier, PointsOfAnyLengthBlendEveryElement) {
    const ArrType quad = bezier_curve_quad(ArrV({0, 0, 0, 10, 1}), ArrV({2, 2, 0, 20, 1}), ArrV({4, 0, 0, 30, 1}), 0.5);
    MathTest::ExpectElements(quad, {2, 1, 0, 20, 1});
    // Ends of the cubic are its first and last points.
    const VarType p0 = ArrV({1, 2, 3}), p1 = ArrV({4, 5, 6}), p2 = ArrV({7, 8, 9}), p3 = ArrV({10, 11, 12});
    MathTest::ExpectElements(bezier_curve_cubic(p0, p1, p2, p3, 0), {1, 2, 3});
    MathTest::ExpectElements(bezier_curve_cubic(p0, p1, p2, p3, 1), {10, 11, 12});
}

TEST(Blend, ValuesAndColours) {
    EXPECT_DOUBLE_EQ(blend_value(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(blend_value(10, 20, 2), 30);  // not clamped
    // Channels are truncated, not rounded.
    EXPECT_EQ(blend_color(255, 255 << 16, 0.5), 127 | 127 << 16);
    EXPECT_EQ(blend_color(0x102030, 0x102030, 0.7), 0x102030);
}

}  // namespace
}  // namespace CppProject
