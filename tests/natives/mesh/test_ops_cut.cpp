// Loop cut and subdivision on small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

EditMesh QuadAndTriangle() {
    return Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
}

EditMesh Pentagon() {
    EditMesh m;
    m.EnsureMaterial();
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2.0 * M_PI / 5.0;
        m.AddVert({std::cos(a), std::sin(a), 0}, 0);
    }
    m.AddFace({0, 1, 2, 3, 4}, {}, 0, 0, 0);
    m.Compact();
    return m;
}

TEST(MeshOpsLoopCut, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        std::function<int32_t(EditMesh&)> edge;  // the start edge, looked up on the fixture
        int32_t cuts;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"single quad, one cut", [] { return Grid(1, 1); }, [](EditMesh&) { return 0; }, 1, {1, 6, 7, 2}},
        {"cube from a vertical edge", [] { return Cube(); }, [](EditMesh& m) { return EdgeOf(m, 1, 3); }, 1,
         {4, 12, 20, 10}},
        {"quad, three cuts", [] { return Grid(1, 1); }, [](EditMesh&) { return 0; }, 3, {3, 10, 13, 4}},
        {"triangle at the end of an open ring", QuadAndTriangle, [](EditMesh& m) { return EdgeOf(m, 3, 0); }, 1,
         {1, 7, 9, 3}},
        {"edge -1", [] { return Grid(1, 1); }, [](EditMesh&) { return -1; }, 1, {0, 4, 4, 1}},
        {"edge equal to the edge count", [] { return Grid(1, 1); }, [](EditMesh& m) { return int32_t(m.edges.size()); },
         1, {0, 4, 4, 1}},
        {"zero cuts", [] { return Grid(1, 1); }, [](EditMesh&) { return 0; }, 0, {0, 4, 4, 1}},
        {"loose edge crosses no face", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, 0);
             m.AddVert({1, 0, 0}, 0);
             m.AddEdge(0, 1, 0);
             m.Compact();
             return m;
         }, [](EditMesh&) { return 0; }, 1, {0, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        const int32_t edge = c.edge(m);
        ExpectShape(m, MeshLoopCut(m, edge, c.cuts), c.want, c.name);
    }
}

TEST(MeshOpsLoopCut, CutsAreEvenAndOnlyCrossEdgesSelected) {
    EditMesh m = Grid(1, 1);  // x and z from -0.5 to 0.5; edge 0 runs along x at z = 0.5
    m.select_mode = 2;
    ASSERT_EQ(MeshLoopCut(m, 0, 3), 3);
    for (double x : {-0.25, 0.0, 0.25}) {
        EXPECT_GE(VertAt(m, {x, 0, 0.5}), 0) << x;
        EXPECT_GE(VertAt(m, {x, 0, -0.5}), 0) << x;
    }
    const std::vector<int32_t> sel = m.SelectedEdges();
    ASSERT_EQ(sel.size(), 3u);
    for (int32_t e : sel)
        EXPECT_DOUBLE_EQ(m.verts[m.edges[e].vert_a].x, m.verts[m.edges[e].vert_b].x);  // crosswise edges
    EXPECT_EQ(InconsistentEdges(m), 0);
}

TEST(MeshOpsLoopCut, CubeBandBecomesEightQuadsAndCapsStayQuads) {
    EditMesh m = Cube();
    ASSERT_EQ(MeshLoopCut(m, EdgeOf(m, 1, 3), 1), 4);
    EXPECT_EQ(CountFacesWithCorners(m, 4), 10u);
    for (size_t v = 8; v < 12; ++v) EXPECT_NEAR(m.verts[v].y, 0.0, 1e-12);
    EXPECT_EQ(InconsistentEdges(m), 0);
    EXPECT_NEAR(SignedVolume6(m), 6.0, 1e-9);
}

TEST(MeshOpsLoopCut, StripUvsFollowTheirOwnFace) {
    EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    m.faces[0].uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    ASSERT_EQ(MeshLoopCut(m, EdgeOf(m, 0, 1), 1), 1);
    // The new vertex on side 0-1 is the middle of that side, in space and in UV.
    const int32_t mid = VertAt(m, {0.5, 0, 0});
    ASSERT_GE(mid, 0);
    for (const MeshFace& f : m.faces) {
        const int32_t c = f.CornerOf(mid);
        ASSERT_GE(c, 0);
        EXPECT_DOUBLE_EQ(f.uvs[2 * c], 0.5);
        EXPECT_DOUBLE_EQ(f.uvs[2 * c + 1], 0.0);
    }
}

TEST(MeshOpsSubdivide, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        int32_t cuts;
        Shape want;
    };
    auto all_edges = [](EditMesh m) {
        m.select_mode = 2;
        std::vector<int32_t> all;
        for (size_t e = 0; e < m.edges.size(); ++e) all.push_back(int32_t(e));
        SelectEdgeList(m, all);
        return m;
    };
    auto tri = [] { return Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}); };
    const std::vector<Case> cases = {
        {"quad, one cut", [&] { return all_edges(Grid(1, 1)); }, 1, {4, 9, 12, 4}},
        {"quad, two cuts", [&] { return all_edges(Grid(1, 1)); }, 2, {4, 16, 24, 9}},
        {"triangle, one cut", [&] { return all_edges(tri()); }, 1, {3, 6, 9, 4}},
        {"triangle, two cuts", [&] { return all_edges(tri()); }, 2, {3, 10, 18, 9}},
        {"pentagon, one cut", [&] { return all_edges(Pentagon()); }, 1, {5, 11, 15, 5}},
        {"pentagon, two cuts", [&] { return all_edges(Pentagon()); }, 2, {5, 15, 15, 1}},
        {"one edge between two quads", [] {
             EditMesh m = Grid(2, 1, 2.0);
             m.select_mode = 2;
             SelectEdgeList(m, {EdgeOf(m, 1, 4)});
             return m;
         }, 1, {1, 7, 8, 2}},
        {"zero cuts acts as one", [&] { return all_edges(Grid(1, 1)); }, 0, {4, 9, 12, 4}},
        {"negative cuts act as one", [&] { return all_edges(Grid(1, 1)); }, -3, {4, 9, 12, 4}},
        {"nothing selected", [] { return Grid(1, 1); }, 1, {0, 4, 4, 1}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, MeshSubdivide(m, c.cuts), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
    }
}

TEST(MeshOpsSubdivide, GridPointsAreBilinear) {
    EditMesh m = Build({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, {{0, 1, 2, 3}});
    m.faces[0].uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    m.faces[0].has_uv = 1;
    for (int v = 0; v < 4; ++v) m.verts[v].flags |= FLAG_SELECTED;
    m.FlushFromVerts();
    ASSERT_EQ(MeshSubdivide(m, 2), 4);
    for (double x : {0.0, 1.0, 2.0, 3.0})
        for (double y : {0.0, 1.0, 2.0, 3.0}) EXPECT_GE(VertAt(m, {x, y, 0}, 1e-12), 0) << x << "," << y;
    // Every corner's UV is its position scaled into the unit square.
    for (const MeshFace& f : m.faces)
        for (size_t c = 0; c < f.verts.size(); ++c) {
            EXPECT_NEAR(f.uvs[2 * c], m.verts[f.verts[c]].x / 3.0, 1e-12);
            EXPECT_NEAR(f.uvs[2 * c + 1], m.verts[f.verts[c]].y / 3.0, 1e-12);
        }
    EXPECT_EQ(m.SelectedFaces().size(), 9u);
}

TEST(MeshOpsSubdivide, FanCentreIsTheMeanOfTheCorners) {
    EditMesh m = Pentagon();
    for (MeshVert& v : m.verts) v.flags |= FLAG_SELECTED;
    m.FlushFromVerts();
    ASSERT_EQ(MeshSubdivide(m, 1), 5);
    EXPECT_GE(VertAt(m, {0, 0, 0}, 1e-12), 0);
    for (const MeshFace& f : m.faces) EXPECT_EQ(f.verts.size(), 4u);
}

}  // namespace
}  // namespace CppProject::OpsTest
