// Splines: subdivision, evaluation through the control entries, straight
// continuation past the ends, smoothness, and parallel-transported frames.
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>

namespace CppProject {
namespace {

using MathTest::Arr;
using MathTest::ExpectElements;

const VarType Yes(true), No(false);

// A path record of 15 elements: position, roll, scale, frame (zero), size
// and smoothness.
ArrType Record(double x, double y, double z, double roll = 0, double smooth = 1) {
    return Arr({x, y, z, roll, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, smooth});
}

ArrType Points(std::initializer_list<ArrType> records) {
    ArrType a;
    for (const ArrType& r : records) a.Push(VarType(r));
    return a;
}

TEST(SplineSubdivide, OpenAndClosedPatterns) {
    const ArrType a = Arr({0, 0, 0}), b = Arr({10, 0, 0}), c = Arr({10, 10, 0});
    const ArrType open = spline_subdivide(Points({a, b, c}), No);
    ASSERT_EQ(open.length, 5);
    ExpectElements(*open.Get(0).Arr(), {0, 0, 0});
    ExpectElements(*open.Get(1).Arr(), {10, 0, 0});
    ExpectElements(*open.Get(2).Arr(), {10, 5, 0});
    ExpectElements(*open.Get(3).Arr(), {10, 10, 0});
    ExpectElements(*open.Get(4).Arr(), {10, 10, 0});
    const ArrType closed = spline_subdivide(Points({a, b, c}), Yes);
    ASSERT_EQ(closed.length, 7);
    ExpectElements(*closed.Get(0).Arr(), {5, 5, 0});
    ExpectElements(*closed.Get(1).Arr(), {0, 0, 0});
    ExpectElements(*closed.Get(2).Arr(), {5, 0, 0});
    ExpectElements(*closed.Get(6).Arr(), {5, 5, 0});
    EXPECT_EQ(spline_subdivide(Points({a}), No).length, 1);
    EXPECT_EQ(spline_subdivide(ArrType(), Yes).length, 0);
}

TEST(SplineGetPoint, PassesThroughItsCurveEntries) {
    const ArrType s = spline_subdivide(Points({Arr({0, 0, 0}), Arr({10, 0, 0}), Arr({10, 10, 0})}), No);
    for (const VarType& smooth : {No, Yes}) {
        ExpectElements(spline_get_point(0, s, No, smooth, 0), {0, 0, 0});
        ExpectElements(spline_get_point(2, s, No, smooth, 0), {10, 5, 0});
        ExpectElements(spline_get_point(4, s, No, smooth, 0), {10, 10, 0});
    }
    // Straight: the control entry itself; smooth: the quadratic curve with it.
    ExpectElements(spline_get_point(1, s, No, No, 0), {10, 0, 0});
    ExpectElements(spline_get_point(1, s, No, Yes, 0), {7.5, 1.25, 0});
}

TEST(SplineGetPoint, SmoothnessBlendsStraightAndCurved) {
    const ArrType a = Record(0, 0, 0), c = Record(10, 5, 0);
    for (const auto& [amount, x, y] : {std::tuple{0.0, 10.0, 0.0}, {0.5, 8.75, 0.625}, {1.0, 7.5, 1.25}}) {
        const ArrType s = Points({a, Record(10, 0, 0, 0, amount), c});
        const ArrType p = spline_get_point(1, s, No, Yes, 0);
        EXPECT_NEAR(p.Get(0).ToReal(), x, 1e-12) << amount;
        EXPECT_NEAR(p.Get(1).ToReal(), y, 1e-12) << amount;
        EXPECT_EQ(p.length, 15);
    }
}

TEST(SplineGetPoint, ContinuesStraightPastTheEnds) {
    VarType s(Points({Record(0, 0, 0, 7), Record(1, 0, 0), Record(2, 0, 0), Record(3, 0, 0)}));
    const ArrType before = spline_get_point(-2, *s.Arr(), No, No, 0);
    ExpectElements(before, {-2, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    // Past the end along the tangent stored in the second-to-last entry.
    spline_make_frames(s, No, No);
    const ArrType after = spline_get_point(5.5, *s.Arr(), No, No, 0);
    EXPECT_NEAR(after.Get(0).ToReal(), 5.5, 1e-12);
    EXPECT_NEAR(after.Get(1).ToReal(), 0, 1e-12);
    // Closed paths wrap instead: with count 2n, t = 7 is entry 1 again.
    const ArrType loop = spline_subdivide(Points({Arr({0, 0, 0}), Arr({4, 0, 0}), Arr({4, 4, 0})}), Yes);
    ExpectElements(spline_get_point(5.5, loop, Yes, No, 6), {3, 3, 0});
    ExpectElements(spline_get_point(7, loop, Yes, No, 6), {0, 0, 0});
}

TEST(SplineFrames, StraightPathRollsAndVerticalStart) {
    VarType straight(Points(
        {Record(0, 0, 0), Record(1, 0, 0), Record(2, 0, 0, 0), Record(3, 0, 0, 90), Record(4, 0, 0), Record(5, 0, 0)}));
    spline_make_frames(straight, No, No);
    for (int64_t i = 0; i < 6; ++i) {
        const ArrType e = *straight.Arr()->Get(i).Arr();
        SCOPED_TRACE(i);
        EXPECT_NEAR(e.Get(5).ToReal(), 1, 1e-9);
        EXPECT_NEAR(e.Get(6).ToReal(), 0, 1e-9);
        // The roll of entry 3 turns only the normal stored in entry 2.
        if (i == 2) {  // 90 degrees through the factor 0.0174533
            EXPECT_DOUBLE_EQ(e.Get(9).ToReal(), -std::sin(90 * 0.0174533));
            EXPECT_DOUBLE_EQ(e.Get(10).ToReal(), std::cos(90 * 0.0174533));
        } else {
            EXPECT_NEAR(e.Get(9).ToReal(), 0, 1e-9);
            EXPECT_NEAR(e.Get(10).ToReal(), 1, 1e-9);
        }
    }
    VarType up(Points({Record(0, 0, 0), Record(0, 0, 1), Record(0, 0, 2)}));
    spline_make_frames(up, No, No);
    ExpectElements(*up.Arr()->Get(0).Arr(), {0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1}, 1e-9);
}

TEST(SplineFrames, NormalsFollowABendWithoutFlipping) {
    // A quarter circle in the ground plane: normals stay up and the tangent
    // turns from +x to +y.
    ArrType points;
    for (int i = 0; i <= 8; ++i) {
        const double a = M_PI / 2 * i / 8;
        points.Push(VarType(Record(std::sin(a) * 10, 10 - std::cos(a) * 10, 0)));
    }
    VarType s(spline_subdivide(points, No));
    spline_make_frames(s, No, Yes);
    const ArrType& entries = *s.Arr();
    for (int64_t i = 0; i < entries.length; ++i) {
        const ArrType e = *entries.Get(i).Arr();
        EXPECT_NEAR(e.Get(10).ToReal(), 1, 1e-9) << i;
        const double t = std::hypot(e.Get(5).ToReal(), e.Get(6).ToReal());
        EXPECT_NEAR(t, 1, 1e-9) << i;
    }
    EXPECT_GT(entries.Get(entries.length - 2).Arr()->Get(6).ToReal(), 0.9);
    // A closed loop's last entry repeats the first entry's frame.
    VarType loop(spline_subdivide(Points({Record(0, 0, 0), Record(4, 0, 0), Record(4, 4, 0), Record(0, 4, 0)}), Yes));
    spline_make_frames(loop, Yes, No);
    const ArrType first = *loop.Arr()->Get(0).Arr();
    const ArrType last = *loop.Arr()->Get(loop.Arr()->length - 1).Arr();
    for (int64_t k = 5; k <= 10; ++k) EXPECT_NEAR(last.Get(k).ToReal(), first.Get(k).ToReal(), 1e-12) << k;
}

}  // namespace
}  // namespace CppProject
