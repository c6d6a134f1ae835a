// Mirror, triangulate and bisect on small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

EditMesh UnitQuadAt(double left) {
    EditMesh m = Build({{left, 0, 0}, {1, 0, 0}, {1, 1, 0}, {left, 1, 0}}, {{0, 1, 2, 3}});
    SelectAllFaces(m);
    return m;
}

EditMesh Hexagon() {
    EditMesh m;
    m.EnsureMaterial();
    for (int i = 0; i < 6; ++i) m.AddVert({std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0}, 0);
    m.AddFace({0, 1, 2, 3, 4, 5}, {}, 0, 0, 0);
    m.Compact();
    SelectAllFaces(m);
    return m;
}

TEST(MeshOpsMirror, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        double threshold;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"shared vertices on the plane", [] { return UnitQuadAt(0.0); }, 0.001, {4, 6, 7, 2}},
        {"exactly at the threshold is shared", [] { return UnitQuadAt(0.25); }, 0.25, {4, 6, 7, 2}},
        {"just off the plane with threshold 0", [] { return UnitQuadAt(0.0005); }, 0.0, {4, 8, 8, 2}},
        {"nothing selected", [] { EditMesh m = UnitQuadAt(0); m.DeselectAll(); return m; }, 0.001, {0, 4, 4, 1}},
        {"selected loose edge", [] {
             EditMesh m;
             m.AddVert({1, 0, 0}, FLAG_SELECTED);
             m.AddVert({2, 0, 0}, FLAG_SELECTED);
             m.AddEdge(0, 1, FLAG_SELECTED);
             m.Compact();
             return m;
         }, 0.001, {2, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, MeshMirror(m, 0, 0.0, true, c.threshold), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
    }
}

TEST(MeshOpsMirror, DuplicateIsReflectedAndConsistentlyWound) {
    EditMesh m = UnitQuadAt(0.0);
    ASSERT_EQ(MeshMirror(m, 0, 0.0, true, 0.001), 4);
    EXPECT_GE(VertAt(m, {-1, 1, 0}), 0);
    EXPECT_GT(UnitNormal(m, 1).z, 0.999);  // both halves face the same way
    EXPECT_EQ(m.SelectedFaces().size(), 2u);
}

TEST(MeshOpsMirror, InPlaceKeepsACubeOutward) {
    EditMesh m = Cube();
    SelectAllFaces(m);
    ASSERT_EQ(MeshMirror(m, 1, 2.0, false, 0.0), 8);
    for (const MeshVert& v : m.verts) EXPECT_NEAR(std::fabs(v.y - 4.0), 0.5, 1e-12);
    double volume = 0.0;  // about the cube's own centre
    for (const MeshFace& f : m.faces)
        volume += Vec3Dot(m.FaceNormal(f), m.FaceCentre(f) - Vec3{0, 4, 0});
    EXPECT_GT(volume, 0.0);
    EXPECT_EQ(m.topology_valid, 0);
}

TEST(MeshOpsTriangulate, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"cube", [] { EditMesh m = Cube(); SelectAllFaces(m); return m; }, {12, 8, 18, 12}},
        {"hexagon", Hexagon, {4, 6, 9, 4}},
        {"triangles are left alone", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
             SelectAllFaces(m);
             return m;
         }, {0, 3, 3, 1}},
        {"nothing selected", [] { return Cube(); }, {0, 8, 12, 6}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, MeshTriangulate(m), c.want, c.name);
    }
}

TEST(MeshOpsTriangulate, TrianglesKeepWindingAndSelection) {
    EditMesh m = Cube();
    SelectAllFaces(m);
    std::vector<Vec3> before;
    for (size_t f = 0; f < 6; ++f) before.push_back(UnitNormal(m, int32_t(f)));
    ASSERT_EQ(MeshTriangulate(m), 12);
    for (size_t f = 0; f < 6; ++f) EXPECT_GT(Vec3Dot(UnitNormal(m, int32_t(f)), before[f]), 0.999);
    EXPECT_NEAR(SignedVolume6(m), 6.0, 1e-12);
    EXPECT_EQ(m.SelectedFaces().size(), 12u);
}

TEST(MeshOpsBisect, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        Vec3 point, normal;
        bool selected_only;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"cube by x = 0", [] { return Cube(); }, {0, 0, 0}, {1, 0, 0}, false, {4, 12, 20, 10}},
        {"through a diagonal's corners", [] { return Grid(1, 1); }, {0, 0, 0}, {1, 0, 1}, false, {1, 4, 5, 2}},
        {"selected only with nothing selected", [] { return Cube(); }, {0, 0, 0}, {1, 0, 0}, true, {0, 8, 12, 6}},
        {"zero normal", [] { return Cube(); }, {0, 0, 0}, {0, 0, 0}, false, {0, 8, 12, 6}},
        {"plane beside the mesh", [] { return Cube(); }, {5, 0, 0}, {1, 0, 0}, false, {0, 8, 12, 6}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, MeshBisect(m, c.point, c.normal, c.selected_only), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
    }
}

TEST(MeshOpsBisect, CutLoopIsSelectedAndMarksContinue) {
    EditMesh m = Cube();
    m.select_mode = 2;
    const int32_t seam = EdgeOf(m, 0, 1);  // runs along x through the plane
    m.edges[seam].flags |= EDGE_SEAM;
    ASSERT_EQ(MeshBisect(m, {0, 0, 0}, {1, 0, 0}, false), 4);
    const std::vector<int32_t> sel = m.SelectedEdges();
    ASSERT_EQ(sel.size(), 4u);
    for (int32_t e : sel) {
        EXPECT_NEAR(m.verts[m.edges[e].vert_a].x, 0.0, 1e-12);
        EXPECT_NEAR(m.verts[m.edges[e].vert_b].x, 0.0, 1e-12);
    }
    const int32_t cut = VertAt(m, {0, -0.5, -0.5});
    ASSERT_GE(cut, 0);
    EXPECT_TRUE(m.edges[EdgeOf(m, 0, cut)].flags & EDGE_SEAM);
    EXPECT_TRUE(m.edges[EdgeOf(m, cut, 1)].flags & EDGE_SEAM);
    EXPECT_NEAR(SignedVolume6(m), 6.0, 1e-12);
}

TEST(MeshOpsBisect, HiddenNeighbourGetsTheCutVertexButIsNotSplit) {
    EditMesh m = Grid(2, 1, 2.0);  // two quads sharing the edge 1-4 at x = 0
    m.faces[1].flags |= FLAG_HIDDEN;
    // A plane crossing both quads' shared side and the first quad.
    ASSERT_EQ(MeshBisect(m, {0, 0, 0.2}, {0, 0, 1}, false), 1);
    EXPECT_EQ(m.faces.size(), 3u);
    size_t hidden = 0;
    for (const MeshFace& f : m.faces)
        if (!f.IsVisible()) {
            ++hidden;
            EXPECT_EQ(f.verts.size(), 5u);
        }
    EXPECT_EQ(hidden, 1u);
    ExpectValid(m);
}

TEST(MeshOpsLooseParts, Numbering) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        int32_t count;
        std::vector<int32_t> first_parts;  // part of vertices 0, 1, ...
    };
    const std::vector<Case> cases = {
        {"empty", [] { return EditMesh(); }, 0, {}},
        {"isolated vertex is its own part", [] {
             EditMesh m = Grid(1, 1);
             m.AddVert({5, 0, 0}, 0);
             return m;
         }, 2, {0, 0, 0, 0, 1}},
        {"two cubes in order", [] {
             EditMesh m = Cube();
             m.AddPrimitive("cube", {1.0}, MeshMatrixTranslate({3, 0, 0}));
             return m;
         }, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"second part holds the lower numbers", [] {
             EditMesh m = Build({{0, 0, 0}, {5, 0, 0}, {1, 0, 0}, {6, 0, 0}, {0, 1, 0}, {5, 1, 0}},
                                {{1, 3, 5}, {0, 2, 4}});
             return m;
         }, 2, {0, 1, 0, 1, 0, 1}},
        {"edge order does not matter", [] {
             EditMesh m;
             for (int i = 0; i < 5; ++i) m.AddVert({double(i), 0, 0}, 0);
             m.AddEdge(3, 4, 0);
             m.AddEdge(1, 2, 0);
             m.AddEdge(2, 0, 0);
             m.Compact();
             return m;
         }, 2, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        int32_t count = -1;
        const std::vector<int32_t> parts = MeshLooseParts(m, count);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(parts, c.first_parts) << c.name;
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
