// The spring contact solver: the sphere-row test and panel sides, the
// deepest-contact searches, row building and moving, and the turn solve.
#include "runtime/natives/physics/contact_solver.h"

#include "runtime/core/arr_type.h"
#include "runtime/core/var_type.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
double phys_contact_row_depth(const ArrType& rows, int64_t rowOffset, double x, double y, double z, double radius,
                              bool isSigned);
ArrType phys_contact_solve(const ArrType& a, const ArrType& b, const ArrType& c, const ArrType& w);
}  // namespace CppProject

namespace CppProject::Contact {
namespace {

// An axis-aligned row: centre, core half extents, rounding radius, thin axis.
Reals AlignedRow(Vec3 c, Vec3 h, double g, double thin = 3) {
    double bound = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) + g;
    return {c[0], c[1], c[2], 1, 0, 0, 0, 1, 0, 0, 0, 1, h[0], h[1], h[2], g, bound, thin};
}

void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " component " << k;
}

Mat4 Translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

TEST(ContactSphereRow, DepthAndNormalOutsideOnAndInsideTheCore) {
    Row cube = ReadRow(AlignedRow({0, 0, 0}, {1, 1, 1}, 0.5), 0);
    Row point = ReadRow(AlignedRow({0, 0, 0}, {0, 0, 0}, 1), 0);
    struct Case {
        const char* what;
        Row row;
        Vec3 p;
        bool smooth;
        double depth;
        Vec3 normal;
    } cases[] = {
        {"apart by 0.5", cube, {3, 0, 0}, false, -0.5, {1, 0, 0}},
        {"touching the rounded face", cube, {2.5, 0, 0}, false, 0, {1, 0, 0}},
        {"past a corner", cube, {2, 2, 1}, false, 1.5 - std::sqrt(2.0), {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"degenerate row is a sphere", point, {0, 0, -3}, false, -1, {0, 0, -1}},
        {"centre inside, nearest face +x", cube, {0.5, 0, 0}, false, 2, {1, 0, 0}},
        {"centre on the surface counts as inside", cube, {-1, 0, 0}, false, 1.5, {-1, 0, 0}},
        {"centre at the middle: ties go to axis 0", cube, {0, 0, 0}, false, 2.5, {1, 0, 0}},
        {"smooth: two faces at equal distance share the push", cube, {0.5, -0.5, 0}, true, 2,
         {std::sqrt(0.5), -std::sqrt(0.5), 0}},
    };
    for (const Case& c : cases) {
        Result r = SphereRow(c.row, c.p, 1, -1, 0, c.smooth);
        EXPECT_NEAR(r.depth, c.depth, 1e-9) << c.what;
        ExpectVec(r.normal, c.normal, c.what);
        EXPECT_FALSE(r.crossed) << c.what;
    }
    Reals rows = AlignedRow({0, 0, 0}, {1, 1, 1}, 0.5);
    EXPECT_EQ(phys_contact_row_depth([&] {
                  ArrType a;
                  for (double v : rows) a.Push(VarType(v));
                  return a;
              }(), 0, 3, 0, 0, 1, false),
              0);
}

TEST(ContactSphereRow, PanelPushesBackToTheRememberedSide) {
    Row panel = ReadRow(AlignedRow({0, 0, 0}, {2, 2, 0.1}, 0.05, 2), 0);
    // Crossed to below while held above: pushed back up through the plate.
    Result back = SphereRow(panel, {0, 0, -0.3}, 0.5, 2, 1, true);
    EXPECT_TRUE(back.crossed);
    EXPECT_NEAR(back.depth, 0.3 + 0.65, 1e-9);
    ExpectVec(back.normal, {0, 0, 1}, "pushed back");
    // Side unknown: an ordinary rounded box, pushed down.
    Result plain = SphereRow(panel, {0, 0, -0.3}, 0.5, 2, 0, true);
    EXPECT_FALSE(plain.crossed);
    EXPECT_NEAR(plain.depth, 0.35, 1e-9);
    ExpectVec(plain.normal, {0, 0, -1}, "plain");

    struct Case {
        const char* what;
        Vec3 halfExtents;
        double side;
        Vec3 p;
        double want;
    } sides[] = {
        {"unknown: sign of the coordinate", {2, 2, 0.1}, 0, {0, 0, -3}, -1},
        {"unknown at exactly 0: +1", {2, 2, 0.1}, 0, {0, 0, 0}, 1},
        {"passing through the slab keeps its side", {2, 2, 0.1}, 1, {0, 0, -0.5}, 1},
        {"past the slab takes the new side", {2, 2, 0.1}, 1, {0, 0, -0.8}, -1},
        {"beside the panel is re-decided", {2, 2, 0.1}, 1, {5, 0, -0.5}, -1},
        {"a thin plate gets one more unit", {2, 2, 0.001}, 1, {0, 0, -1.1}, 1},
        {"a thin plate beyond that unit", {2, 2, 0.001}, 1, {0, 0, -1.2}, -1},
    };
    for (const Case& c : sides) {
        Row row = ReadRow(AlignedRow({0, 0, 0}, c.halfExtents, 0.05, 2), 0);
        EXPECT_EQ(Side(row, 7, 0.1 + (c.halfExtents[2] > 0.01 ? 0.5 : 0), c.side, c.p), c.want) << c.what;
    }
}

TEST(ContactSearch, DeepestRowByModeMarginAndOrder) {
    Reals rows = AlignedRow({-3, 0, 0}, {1, 1, 1}, 0.5);
    Reals right = AlignedRow({3, 0, 0}, {1, 1, 1}, 0.5);
    rows.insert(rows.end(), right.begin(), right.end());
    Reals none;
    // Equal depths: the first row wins (its normal points +x, away from it).
    Deepest both = RowsDeepest(rows, 18, none, none, none, 0, 0, {0, 0, 0}, 1.6, 0, 0, 0);
    EXPECT_NEAR(both.score, 1.6 + 0.5 - 2, 1e-9);
    ExpectVec(both.normal, {1, 0, 0}, "first row");

    struct Case {
        const char* what;
        int64_t stride, mode;
        Reals kinds, flags;
        double marginPlain, marginPanel, score;
    } cases[] = {
        {"stride 0", 0, 0, {}, {}, 0, 0, kNoContact},
        {"panels only, none", 18, 2, {-1, -1}, {}, 0, 0, kNoContact},
        {"flagged only, none", 18, 1, {}, {0, 0}, 0, 0, kNoContact},
        {"flagged plain row", 18, 4, {}, {0, 1}, 0.05, 0, 0.05},
        {"panel margin", 18, 2, {-1, 0}, {}, 0, 0.02, 0.08},
        {"plain margin", 18, 3, {}, {}, 0.1, 0, 0.0},
    };
    for (const Case& c : cases) {
        Deepest d = RowsDeepest(rows, c.stride, c.kinds, c.flags, none, 0, 0, {0, 0, 0}, 1.6, c.mode, c.marginPlain,
                                c.marginPanel);
        EXPECT_NEAR(d.score, c.score, 1e-9) << c.what;
    }
    // Beyond the bounding radius nothing is tested.
    EXPECT_EQ(RowsDeepest(rows, 18, none, none, none, 0, 0, {0, 40, 0}, 1, 0, 0, 0).score, kNoContact);

    // The obstacle search reports the push for the box and the contact offset.
    BoxHit hit = BoxesDeepest(right, none, 5, {1.5, 0, 0}, 0.5, 0, {1, 0, 0});
    EXPECT_NEAR(hit.score, 0.5 + 0.5 - 0.5, 1e-9);
    ExpectVec(hit.push, {1, 0, 0}, "push");
    ExpectVec(hit.offset, {1, 0, 0}, "offset");
}

TEST(ContactRows, BuildPicksRoundingAndPanels) {
    auto source = [](Vec3 half, double selector) {
        Reals s{0, 0, 0, half[0], half[1], half[2]};
        Mat4 identity = Translation(0, 0, 0);
        s.insert(s.end(), identity.begin(), identity.end());
        s.push_back(selector);
        return s;
    };
    struct Case {
        const char* what;
        Vec3 half;
        double minRadius, rounding, thin;
        Vec3 core;
    } cases[] = {
        {"cube", {2, 2, 2}, 0, 0.5, 3, {1.5, 1.5, 1.5}},
        {"cube with a larger minimum", {2, 2, 2}, 0.8, 0.8, 3, {1.2, 1.2, 1.2}},
        {"plate", {1, 1, 0.2}, 0, 0.05, 2, {0.95, 0.95, 0.15}},
        {"half as thick is no plate", {1, 1, -0.5}, 0, 0.125, 3, {0.875, 0.875, 0.375}},
        {"half size below the rounding", {1, 0.1, 1}, 0.2, 0.2, 1, {0.8, 0, 0.8}},
    };
    for (const Case& c : cases) {
        Reals row = RowsBuild(source(c.half, 0), Translation(0, 0, 0), Translation(0, 0, 0), c.minRadius);
        ASSERT_EQ(row.size(), 18u) << c.what;
        EXPECT_NEAR(row[15], c.rounding, 1e-12) << c.what;
        EXPECT_EQ(row[17], c.thin) << c.what;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(row[size_t(12 + k)], c.core[size_t(k)], 1e-12) << c.what;
        EXPECT_NEAR(row[16], std::sqrt(c.core[0] * c.core[0] + c.core[1] * c.core[1] + c.core[2] * c.core[2]) + c.rounding,
                    1e-12);
    }
    // The selector picks the placement; a partial record is dropped.
    Reals two = source({1, 1, 1}, 0);
    Reals second = source({1, 1, 1}, 1);
    two.insert(two.end(), second.begin(), second.end());
    two.insert(two.end(), {1, 2, 3});
    Reals built = RowsBuild(two, Translation(10, 0, 0), Translation(0, 20, 0), 0);
    ASSERT_EQ(built.size(), 36u);
    EXPECT_EQ(built[0], 10);
    EXPECT_EQ(built[19], 20);
    EXPECT_TRUE(RowsBuild({1, 2, 3}, Translation(0, 0, 0), Translation(0, 0, 0), 0).empty());
    Reals points = PointsBuild({1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 9}, {0, 0, 1}, Translation(10, 0, 0), Translation(0, 20, 0));
    ASSERT_EQ(points.size(), 6u);
    ExpectVec({points[0], points[1], points[2]}, {11, 0, 1}, "first placement");
    ExpectVec({points[3], points[4], points[5]}, {1, 20, 1}, "second placement");
}

TEST(ContactRows, MovingKeepsExtentsAndTurningSkipsTranslation) {
    Reals row = AlignedRow({1, 0, 0}, {1, 2, 3}, 0.5, 2);
    Mat4 scaled{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 0, 0, 1};
    Reals moved = RowsMove(row, scaled);
    ExpectVec({moved[0], moved[1], moved[2]}, {7, 0, 0}, "centre");
    ExpectVec({moved[3], moved[4], moved[5]}, {1, 0, 0}, "axis renormalised");
    for (size_t k = 12; k < 18; ++k) EXPECT_EQ(moved[k], row[k]);
    Reals flat = RowsMove(row, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    ExpectVec({flat[3], flat[4], flat[5]}, {0, 0, 0}, "zero axes");

    Reals turned = RowsTurn(row, {0, 0, 1}, scaled);
    ExpectVec({turned[0], turned[1], turned[2]}, {2, 0, 1}, "turned centre");
    ExpectVec({turned[3], turned[4], turned[5]}, {2, 0, 0}, "axis not renormalised");
    Reals points = PointsMove({1, 1, 1, 2}, scaled);
    ASSERT_EQ(points.size(), 3u);
    ExpectVec({points[0], points[1], points[2]}, {7, 2, 2}, "point");
}

TEST(ContactSolve, MinimisesTheSoftConstraints) {
    auto arr = [](std::initializer_list<double> v) {
        ArrType a;
        for (double x : v) a.Push(VarType(x));
        return a;
    };
    ArrType one = phys_contact_solve(arr({1}), arr({0}), arr({1}), arr({100000}));
    ASSERT_EQ(one.length, 2);
    EXPECT_NEAR(one.Get(0).ToReal(), 100000.0 / 100001.0, 1e-12);
    EXPECT_EQ(one.Get(1).ToReal(), 0);

    struct Case {
        const char* what;
        Reals a, b, c, w;
        double u, v;
    } cases[] = {
        {"nothing to satisfy", {1, 0}, {0, 1}, {-1, 0}, {100, 100}, 0, 0},
        {"two independent constraints", {1, 0}, {0, 1}, {1, 2}, {1, 1}, 0.5, 1},
        {"extra entries of longer lists ignored", {1}, {0, 5}, {2, 7}, {1, 9}, 1, 0},
        {"no constraints", {}, {}, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        std::array<double, 2> uv = Solve2D(c.a, c.b, c.c, c.w);
        EXPECT_NEAR(uv[0], c.u, 1e-9) << c.what;
        EXPECT_NEAR(uv[1], c.v, 1e-9) << c.what;
    }
}

}  // namespace
}  // namespace CppProject::Contact
