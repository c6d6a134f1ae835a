// Extrude, duplicate and inset on small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

EditMesh QuadWithFace(int32_t select_mode) {
    EditMesh m = Grid(1, 1);
    m.select_mode = select_mode;
    return m;
}

TEST(MeshOpsExtrude, Cases) {
    RunCases({
        {"centre quad of a grid", [] { EditMesh m = Grid(3, 3, 3.0); SelectFaces(m, {4}); return m; },
         [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {5, 20, 32, 13}},
        {"free-standing quad", [] { EditMesh m = Grid(1, 1); SelectFaces(m, {0}); return m; },
         [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {5, 8, 12, 5}},
        {"closed cube", [] { EditMesh m = Cube(); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {6, 16, 24, 12}},
        {"two adjacent quads", [] { EditMesh m = Grid(2, 1, 2.0); SelectFaces(m, {0, 1}); return m; },
         [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {8, 12, 19, 8}},
        {"boundary edge of a quad", [] { EditMesh m = QuadWithFace(2); SelectEdgeList(m, {0}); return m; },
         [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {2, 6, 7, 2}},
        {"loose edge", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             m.AddVert({1, 0, 0}, FLAG_SELECTED);
             m.AddEdge(0, 1, FLAG_SELECTED);
             m.Compact();
             return m;
         }, [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {2, 4, 4, 1}},
        {"two separate vertices", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             m.AddVert({3, 0, 0}, FLAG_SELECTED);
             return m;
         }, [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {2, 4, 2, 0}},
        {"nothing selected", [] { return Grid(2, 2); }, [](EditMesh& m) { return MeshExtrude(m, 1.0); },
         {0, 9, 12, 4}},
        {"hidden selected face", [] {
             EditMesh m = Grid(1, 1);
             m.faces[0].flags = FLAG_SELECTED | FLAG_HIDDEN;
             for (MeshEdge& e : m.edges) e.flags = FLAG_HIDDEN;
             for (MeshVert& v : m.verts) v.flags = FLAG_HIDDEN;
             return m;
         }, [](EditMesh& m) { return MeshExtrude(m, 1.0); }, {0, 4, 4, 1}},
    });
}

TEST(MeshOpsExtrude, FaceRegionMovesAlongNormalAndKeepsSharedVertices) {
    EditMesh m = Grid(3, 3, 3.0);
    SelectFaces(m, {4});
    ASSERT_EQ(MeshExtrude(m, 1.0), 5);
    // The moved quad sits one unit up; the old corners stay for the neighbours.
    const std::vector<int32_t> sel = m.SelectedFaces();
    ASSERT_EQ(sel.size(), 1u);
    for (int32_t v : m.faces[sel[0]].verts) EXPECT_DOUBLE_EQ(m.verts[v].y, 1.0);
    EXPECT_GT(UnitNormal(m, sel[0]).y, 0.999);
    EXPECT_GE(VertAt(m, {-0.5, 0, 0.5}), 0);
    EXPECT_EQ(InconsistentEdges(m), 0);
}

TEST(MeshOpsExtrude, FreeQuadSideFacesPointOutward) {
    EditMesh m = Grid(1, 1);
    SelectFaces(m, {0});
    ASSERT_EQ(MeshExtrude(m, 1.0), 5);
    const Vec3 centre{0, 0.5, 0};
    int sides = 0;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const Vec3 n = UnitNormal(m, int32_t(f));
        if (std::fabs(n.y) > 0.5) continue;
        ++sides;
        EXPECT_GT(Vec3Dot(n, m.FaceCentre(m.faces[f]) - centre), 0.0) << "side face " << f;
    }
    EXPECT_EQ(sides, 4);
    EXPECT_EQ(InconsistentEdges(m), 0);
}

TEST(MeshOpsExtrude, ClosedCubeLeavesFlippedShellInPlace) {
    EditMesh m = Cube();
    SelectAllFaces(m);
    ASSERT_EQ(MeshExtrude(m, 1.0), 6);
    // Area normals cancel, so the new shell coincides with the old one.
    for (size_t v = 8; v < m.verts.size(); ++v) EXPECT_GE(VertAt(m, m.verts[v].Pos()), 0);
    EXPECT_EQ(m.SelectedFaces().size(), 6u);
    EXPECT_NEAR(SignedVolume6(m), 0.0, 1e-9);  // an outward shell plus an inward one
}

TEST(MeshOpsExtrude, EdgeGrowsFaceAgainstItsNeighbour) {
    EditMesh m = Grid(1, 1);
    m.select_mode = 2;
    m.faces[0].has_uv = 1;
    m.faces[0].smooth = 1;
    m.materials = {"a", "b"};
    m.faces[0].material = 1;
    SelectEdgeList(m, {0});
    const int32_t a = m.edges[0].vert_a, b = m.edges[0].vert_b;
    ASSERT_EQ(MeshExtrude(m, 1.0), 2);
    ASSERT_EQ(m.faces.size(), 2u);
    const MeshFace& grown = m.faces[1];
    EXPECT_TRUE(grown.HasSide(b, a));
    EXPECT_EQ(grown.material, 1);
    EXPECT_EQ(grown.smooth, 1);
    EXPECT_EQ(InconsistentEdges(m), 0);
    // Only the new far edge and its two vertices are selected.
    const std::vector<int32_t> edges = m.SelectedEdges();
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_GE(m.edges[edges[0]].vert_a, 4);
    EXPECT_GE(m.edges[edges[0]].vert_b, 4);
    EXPECT_EQ(m.SelectedVerts().size(), 2u);
}

TEST(MeshOpsExtrude, LooseEdgeFaceHasDefaultMaterialAndNoUvs) {
    EditMesh m;
    m.AddVert({0, 0, 0}, FLAG_SELECTED);
    m.AddVert({1, 0, 0}, FLAG_SELECTED);
    m.AddEdge(0, 1, FLAG_SELECTED);
    m.Compact();
    ASSERT_EQ(MeshExtrude(m, 1.0), 2);
    ASSERT_EQ(m.faces.size(), 1u);
    EXPECT_EQ(m.faces[0].material, 0);
    EXPECT_EQ(m.faces[0].has_uv, 0);
    EXPECT_EQ(m.materials.size(), 1u);
}

TEST(MeshOpsDuplicate, Cases) {
    RunCases({
        {"selected quad", [] { EditMesh m = Grid(1, 1); SelectFaces(m, {0}); return m; },
         [](EditMesh& m) { return MeshDuplicate(m); }, {4, 8, 8, 2}},
        {"selected loose edge", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             m.AddVert({1, 0, 0}, FLAG_SELECTED);
             m.AddEdge(0, 1, FLAG_SELECTED);
             m.Compact();
             return m;
         }, [](EditMesh& m) { return MeshDuplicate(m); }, {2, 4, 2, 0}},
        {"nothing selected", [] { return Grid(1, 1); }, [](EditMesh& m) { return MeshDuplicate(m); },
         {0, 4, 4, 1}},
    });
}

TEST(MeshOpsDuplicate, SelectionMovesToTheCopy) {
    EditMesh m = Grid(1, 1);
    SelectFaces(m, {0});
    ASSERT_EQ(MeshDuplicate(m), 4);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{1});
    for (int32_t v : m.faces[1].verts) EXPECT_GE(v, 4);
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(Vec3Length(m.verts[m.faces[1].verts[c]].Pos() - m.verts[m.faces[0].verts[c]].Pos()), 0.0);
}

TEST(MeshOpsInset, Cases) {
    RunCases({
        {"centre quad of a grid", [] { EditMesh m = Grid(3, 3, 3.0); SelectFaces(m, {4}); return m; },
         [](EditMesh& m) { return MeshInset(m, 0.1, 0.0, false); }, {1, 20, 32, 13}},
        {"2x2 block as a region", [] { EditMesh m = Grid(2, 2, 2.0); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshInset(m, 0.1, 0.0, false); }, {4, 17, 28, 12}},
        {"2x2 block individually", [] { EditMesh m = Grid(2, 2, 2.0); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshInset(m, 0.1, 0.0, true); }, {4, 25, 44, 20}},
        {"thickness 0 with depth", [] { EditMesh m = Grid(1, 1); SelectFaces(m, {0}); return m; },
         [](EditMesh& m) { return MeshInset(m, 0.0, 0.5, false); }, {1, 8, 12, 5}},
        {"nothing selected", [] { return Grid(1, 1); }, [](EditMesh& m) { return MeshInset(m, 0.1, 0, false); },
         {0, 4, 4, 1}},
    });
}

TEST(MeshOpsInset, InnerQuadIsMitredInward) {
    EditMesh m = Grid(3, 3, 3.0);
    SelectFaces(m, {4});
    ASSERT_EQ(MeshInset(m, 0.1, 0.0, false), 1);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{4});
    for (int32_t v : m.faces[4].verts) {
        EXPECT_NEAR(std::fabs(m.verts[v].x), 0.4, 1e-12);
        EXPECT_NEAR(std::fabs(m.verts[v].z), 0.4, 1e-12);
    }
    EXPECT_EQ(InconsistentEdges(m), 0);
}

TEST(MeshOpsInset, RegionKeepsCentreVertexShared) {
    EditMesh m = Grid(2, 2, 2.0);
    SelectAllFaces(m);
    ASSERT_EQ(MeshInset(m, 0.1, 0.0, false), 4);
    // The centre vertex (index 4) stays a corner of all four inner faces.
    int holders = 0;
    for (int32_t f = 0; f < 4; ++f) holders += m.faces[f].CornerOf(4) >= 0 ? 1 : 0;
    EXPECT_EQ(holders, 4);
}

TEST(MeshOpsInset, DepthMovesInnerFacesAlongRegionNormal) {
    EditMesh m = Grid(1, 1);
    SelectFaces(m, {0});
    ASSERT_EQ(MeshInset(m, 0.0, 0.5, false), 1);
    for (int32_t v : m.faces[0].verts) EXPECT_DOUBLE_EQ(m.verts[v].y, 0.5);
    EXPECT_EQ(InconsistentEdges(m), 0);
}

TEST(MeshOpsInset, SharpCornerDivisorIsFloored) {
    // A thin triangle: its sharp corner would shoot far out without the floor.
    EditMesh m = Build({{0, 0, 0}, {10, 0, 0}, {0, 0, -1}}, {{0, 1, 2}});
    SelectFaces(m, {0});
    ASSERT_EQ(MeshInset(m, 0.1, 0.0, false), 1);
    for (int32_t c = 0; c < 3; ++c) {
        const Vec3 inner = m.verts[m.faces[0].verts[c]].Pos();
        double nearest = 1e9;
        for (int32_t v = 0; v < 3; ++v) nearest = std::min(nearest, Vec3Length(inner - m.verts[v].Pos()));
        EXPECT_LE(nearest, 2.0 * std::sqrt(2.0) * 0.1 + 1e-12);
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
