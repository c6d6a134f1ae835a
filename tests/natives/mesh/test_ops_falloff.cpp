// Falloff weights and proportional transforms recorded per mesh id.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>

namespace CppProject::OpsTest {
namespace {

// Points at x = 0, 1, 2, 3 joined in a chain; the first one selected.
EditMesh Chain() {
    EditMesh m;
    for (int i = 0; i < 4; ++i) m.AddVert({double(i), 0, 0}, i == 0 ? FLAG_SELECTED : 0);
    for (int i = 0; i < 3; ++i) m.AddEdge(i, i + 1, 0);
    m.Compact();
    return m;
}

struct StateGuard {
    int64_t id;
    ~StateGuard() { TransformEnd(id); }
};

TEST(MeshOpsFalloff, WeightTable) {
    struct Case {
        int32_t type;
        double d, want;
    };
    const std::vector<Case> cases = {
        {0, 0.5, 0.5},  {0, 0.25, 1.0 - 2.5 * 0.0625}, {1, 0.5, std::sqrt(0.75)}, {2, 0.5, std::sqrt(0.5)},
        {3, 0.5, 0.5},  {4, 0.5, 0.25}, {5, 0.9, 1.0}, {42, 0.25, 0.75}, {-1, 0.25, 0.75},
        {0, -3.0, 1.0}, {3, 7.0, 0.0},  {5, 2.0, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(FalloffWeight(c.type, c.d, 0), c.want, 1e-15) << c.type << " " << c.d;
    // Random: fixed per seed, different across seeds, scaled by 1 - d.
    const double r7 = FalloffWeight(6, 0.0, 7);
    EXPECT_EQ(FalloffWeight(6, 0.0, 7), r7);
    EXPECT_NE(FalloffWeight(6, 0.0, 8), r7);
    EXPECT_NEAR(FalloffWeight(6, 0.5, 7), 0.5 * r7, 1e-15);
    EXPECT_GE(r7, 0.0);
    EXPECT_LE(r7, 1.0);
}

TEST(MeshOpsFalloff, MoveCases) {
    struct Case {
        const char* name;
        double radius;
        int32_t falloff;
        bool connected;
        std::vector<double> want_x;  // after a move of +1 in y is applied, x stays; y per vertex
    };
    const std::vector<Case> cases = {
        {"no radius moves the selection only", 0.0, 3, false, {1, 0, 0, 0}},
        {"negative radius moves the selection only", -2.0, 3, false, {1, 0, 0, 0}},
        {"linear over two units; the vertex at the radius stays", 2.0, 3, false, {1, 0.5, 0, 0}},
        {"constant moves everything inside fully", 2.5, 5, false, {1, 1, 1, 0}},
        {"connected distances along the chain", 2.0, 3, true, {1, 0.5, 0, 0}},
    };
    for (const Case& c : cases) {
        EditMesh m = Chain();
        StateGuard guard{101};
        ASSERT_EQ(TransformBegin(101, m, MeshMatrixIdentity(), false), 1) << c.name;
        const int32_t moved = TransformApply(101, m, 0, {0, 1, 0}, c.radius, c.falloff, c.connected);
        int32_t expect_moved = 0;
        for (size_t v = 0; v < 4; ++v) {
            EXPECT_NEAR(m.verts[v].y, c.want_x[v], 1e-12) << c.name << " vertex " << v;
            EXPECT_DOUBLE_EQ(m.verts[v].x, double(v)) << c.name;
            expect_moved += c.want_x[v] > 0 ? 1 : 0;
        }
        EXPECT_EQ(moved, expect_moved) << c.name;
        EXPECT_EQ(m.projection_valid, 0);
    }
}

TEST(MeshOpsFalloff, AppliesStartFromTheRecordedPositions) {
    EditMesh m = Chain();
    StateGuard guard{102};
    ASSERT_EQ(TransformBegin(102, m, MeshMatrixTranslate({5, 0, 0}), false), 1);
    TransformApply(102, m, 0, {0, 3, 0}, 0, 0, false);
    TransformApply(102, m, 0, {0, 1, 0}, 0, 0, false);
    EXPECT_DOUBLE_EQ(m.verts[0].y, 1.0);
    EXPECT_DOUBLE_EQ(m.verts[0].x, 0.0);  // back through the inverse into mesh space
}

TEST(MeshOpsFalloff, ConnectedModeStaysInsideItsPart) {
    EditMesh m = Cube();
    m.AddPrimitive("cube", {1.0}, MeshMatrixTranslate({1.5, 0, 0}));
    m.DeselectAll();
    m.verts[1].flags |= FLAG_SELECTED;  // (0.5, -0.5, -0.5), 0.5 from the second cube
    std::vector<double> before;
    for (const MeshVert& v : m.verts) before.push_back(v.y);
    StateGuard guard{103};
    ASSERT_EQ(TransformBegin(103, m, MeshMatrixIdentity(), false), 1);
    EXPECT_EQ(TransformApply(103, m, 0, {0, 1, 0}, 100.0, 5, true), 8);
    for (size_t v = 0; v < 16; ++v) EXPECT_EQ(m.verts[v].y, before[v] + (v < 8 ? 1.0 : 0.0)) << v;
    // Straight distances reach across the gap.
    EXPECT_EQ(TransformApply(103, m, 0, {0, 1, 0}, 100.0, 5, false), 16);
}

TEST(MeshOpsFalloff, NothingSelectedMovesNothing) {
    EditMesh m = Chain();
    m.verts[0].flags = 0;
    StateGuard guard{104};
    ASSERT_EQ(TransformBegin(104, m, MeshMatrixIdentity(), false), 0);
    EXPECT_EQ(TransformApply(104, m, 0, {0, 1, 0}, 10.0, 5, false), 0);
    for (const MeshVert& v : m.verts) EXPECT_EQ(v.y, 0.0);
}

TEST(MeshOpsFalloff, ScaleAndRotate) {
    EditMesh m = Chain();
    m.verts[3].flags |= FLAG_SELECTED;
    m.verts[3].z = 4.0;
    StateGuard guard{105};
    ASSERT_EQ(TransformBegin(105, m, MeshMatrixIdentity(), false), 2);
    // Two scale factors only: the missing z factor is 0, so z collapses onto the centre's.
    EXPECT_EQ(TransformApply(105, m, 2, {2, 2}, 0, 0, false), 2);
    EXPECT_DOUBLE_EQ(m.verts[3].x, 6.0);
    EXPECT_DOUBLE_EQ(m.verts[3].z, 0.0);
    // A quarter turn about +z through the origin.
    EXPECT_EQ(TransformApply(105, m, 1, {0, 0, 1, 90, 0, 0, 0}, 0, 0, false), 2);
    EXPECT_NEAR(m.verts[3].x, 0.0, 1e-12);
    EXPECT_NEAR(m.verts[3].y, 3.0, 1e-12);
    // A zero axis moves nothing but still counts the selection.
    EXPECT_EQ(TransformApply(105, m, 1, {0, 0, 0, 90}, 0, 0, false), 2);
    EXPECT_DOUBLE_EQ(m.verts[3].x, 3.0);
}

TEST(MeshOpsFalloff, MirrorPartners) {
    EditMesh m;
    m.AddVert({0.5, 0, 0}, FLAG_SELECTED);
    m.AddVert({-0.5, 0, 0}, 0);
    m.AddVert({0.00005, 1, 0}, FLAG_SELECTED);
    m.AddVert({0.7, 2, 0}, FLAG_SELECTED);
    m.AddVert({-0.7, 2, 0}, FLAG_SELECTED);
    StateGuard guard{106};
    ASSERT_EQ(TransformBegin(106, m, MeshMatrixIdentity(), true), 4);
    EXPECT_EQ(TransformApply(106, m, 0, {0.1, 0, 0}, 0, 0, false), 4);
    EXPECT_NEAR(m.verts[1].x, -0.6, 1e-12);  // follows its partner
    EXPECT_EQ(m.verts[2].x, 0.0);            // stays on the plane
    EXPECT_NEAR(m.verts[4].x, -0.6, 1e-12);  // selected itself: its own weight, not the mirror
}

TEST(MeshOpsFalloff, RefusalsLeaveTheMesh) {
    EditMesh m = Chain();
    MeshMatrix singular{};
    EXPECT_EQ(TransformBegin(107, m, singular, false), -1);
    EXPECT_EQ(TransformApply(107, m, 0, {0, 1, 0}, 0, 0, false), 0);
    EXPECT_FALSE(TransformEnd(107));

    StateGuard guard{108};
    ASSERT_EQ(TransformBegin(108, m, MeshMatrixIdentity(), false), 1);
    m.AddVert({9, 9, 9}, 0);
    EXPECT_EQ(TransformApply(108, m, 0, {0, 1, 0}, 0, 0, false), 0);
    EXPECT_EQ(m.verts[0].y, 0.0);
    EXPECT_TRUE(TransformEnd(108));
    EXPECT_EQ(TransformApply(108, m, 0, {0, 1, 0}, 0, 0, false), 0);
}

}  // namespace
}  // namespace CppProject::OpsTest
