// Knife cuts along screen paths over small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

// The identity view on a 100 x 100 viewport: (x, y) lands at ((x + 1) 50, (1 - y) 50).
const MeshMatrix kView = MeshMatrixIdentity();

EditMesh Square(double z = 0.0) {
    return Build({{-0.5, -0.5, z}, {0.5, -0.5, z}, {0.5, 0.5, z}, {-0.5, 0.5, z}}, {{0, 1, 2, 3}});
}

// Two unit quads side by side: x in [-1, 0] and [0, 1].
EditMesh TwoSquares() {
    return Build({{-1, -0.5, 0}, {0, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {0, 0.5, 0}, {-1, 0.5, 0}},
                 {{0, 1, 4, 5}, {1, 2, 3, 4}});
}

std::vector<double> Air(std::initializer_list<Vec3> points) {
    std::vector<double> r;
    for (const Vec3& p : points) r.insert(r.end(), {-1, -1, 0, p.x, p.y, p.z});
    return r;
}

TEST(MeshOpsKnife, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        std::function<std::vector<double>(EditMesh&)> path;
        bool through;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"across a lone quad", [] { return Square(); },
         [](EditMesh&) { return Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}); }, false, {1, 6, 7, 2}},
        {"ending inside the neighbour", TwoSquares,
         [](EditMesh&) { return Air({{-1.3, 0.1, 0}, {0.5, 0.2, 0}}); }, false, {1, 8, 10, 3}},
        {"corner to opposite corner", [] { return Square(); },
         [](EditMesh&) { return std::vector<double>{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}; }, false, {1, 4, 5, 2}},
        {"along an existing side", [] { return Square(); },
         [](EditMesh&) { return std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}; }, false, {0, 4, 4, 1}},
        {"two clicks on one spot", [] { return Square(); },
         [](EditMesh&) { return Air({{-0.8, 0.1, 0}, {-0.8, 0.1, 0}}); }, false, {0, 4, 4, 1}},
        {"through two corners lands on them", [] { return Square(); },
         [](EditMesh&) { return Air({{-0.8, -0.8, 0}, {0.8, 0.8, 0}}); }, false, {1, 4, 5, 2}},
        {"free point inside the face", [] { return Square(); },
         [](EditMesh&) { return Air({{-0.8, 0, 0}, {0, 0.2, 0}, {0.8, 0, 0}}); }, false, {1, 7, 8, 2}},
        {"hidden face is not cut", [] {
             EditMesh m = Square();
             m.faces[0].flags |= FLAG_HIDDEN;
             return m;
         }, [](EditMesh&) { return Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}); }, false, {0, 4, 4, 1}},
        {"back face behind the front one is kept", [] {
             EditMesh m = Square();
             m.AddPrimitive("plane", {1.0}, MeshMatrixRotate(0, 90, {0, 0, 0}));  // a second square
             for (size_t v = 4; v < 8; ++v) m.verts[v].z = -0.5;
             m.DeselectAll();
             return m;
         }, [](EditMesh&) { return Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}); }, false, {1, 10, 11, 3}},
        {"cut through reaches the back face", [] {
             EditMesh m = Square();
             m.AddPrimitive("plane", {1.0}, MeshMatrixRotate(0, 90, {0, 0, 0}));
             for (size_t v = 4; v < 8; ++v) m.verts[v].z = -0.5;
             m.DeselectAll();
             return m;
         }, [](EditMesh&) { return Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}); }, true, {2, 12, 14, 4}},
        {"out-of-range indexes become free points", [] { return Square(); },
         [](EditMesh&) {
             return std::vector<double>{0, 99, 0, -0.8, 0.1, 0, 1, 1e30, 0.5, 0.8, 0.1, 0};
         }, false, {1, 6, 7, 2}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        const std::vector<double> reals = c.path(m);
        ExpectShape(m, MeshKnife(m, kView, 100, 100, reals, c.through), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
    }
}

TEST(MeshOpsKnife, SplitSelectsOnlyTheCutAndSharesSideVertices) {
    EditMesh m = TwoSquares();
    m.has_custom_normals = 1;
    for (MeshFace& f : m.faces) f.normals.assign(4, {0, 0, 1});
    m.select_mode = 2;
    ASSERT_EQ(MeshKnife(m, kView, 100, 100, Air({{-1.3, 0.1, 0}, {0.5, 0.2, 0}}), false), 1);
    const std::vector<int32_t> sel = m.SelectedEdges();
    ASSERT_EQ(sel.size(), 1u);
    const Vec3 a = m.verts[m.edges[sel[0]].vert_a].Pos(), b = m.verts[m.edges[sel[0]].vert_b].Pos();
    EXPECT_NEAR(std::min(a.x, b.x), -1.0, 1e-12);
    EXPECT_NEAR(std::max(a.x, b.x), 0.0, 1e-12);
    EXPECT_EQ(CountFacesWithCorners(m, 5), 1u);  // the neighbour took the side vertex
    EXPECT_EQ(m.has_custom_normals, 0);
    for (const MeshFace& f : m.faces) EXPECT_TRUE(f.normals.empty());
}

TEST(MeshOpsKnife, ClickedEdgePointKeepsItsParameter) {
    EditMesh m = Square();
    const int32_t left = EdgeOf(m, 3, 0);
    const double t = m.edges[left].vert_a == 3 ? 0.4 : 0.6;  // 0.4 of the way from vertex 3
    ASSERT_EQ(MeshKnife(m, kView, 100, 100, {1, double(left), t, 0, 0, 0, -1, -1, 0, 0.8, 0.3, 0}, false), 1);
    EXPECT_GE(VertAt(m, {-0.5, 0.1, 0}, 1e-12), 0);
}

TEST(MeshOpsKnife, InnerPointTakesTheFacesUvAndMarksSurvive) {
    EditMesh m = Square();
    for (size_t c = 0; c < 4; ++c) {
        m.faces[0].uvs[2 * c] = m.verts[m.faces[0].verts[c]].x + 0.5;
        m.faces[0].uvs[2 * c + 1] = m.verts[m.faces[0].verts[c]].y + 0.5;
    }
    m.faces[0].has_uv = 1;
    m.edges[EdgeOf(m, 3, 0)].flags |= EDGE_SEAM;
    ASSERT_EQ(MeshKnife(m, kView, 100, 100, Air({{-0.8, 0.2, 0}, {0, 0.2, 0}, {0.8, 0.2, 0}}), false), 1);
    const int32_t inner = VertAt(m, {0, 0.2, 0}, 1e-9);
    ASSERT_GE(inner, 0);
    for (const MeshFace& f : m.faces) {
        const int32_t c = f.CornerOf(inner);
        ASSERT_GE(c, 0);
        EXPECT_NEAR(f.uvs[2 * c], 0.5, 1e-9);
        EXPECT_NEAR(f.uvs[2 * c + 1], 0.7, 1e-9);
    }
    const int32_t cut = VertAt(m, {-0.5, 0.2, 0}, 1e-9);
    ASSERT_GE(cut, 0);
    EXPECT_TRUE(m.edges[EdgeOf(m, 3, cut)].flags & EDGE_SEAM);
    EXPECT_TRUE(m.edges[EdgeOf(m, cut, 0)].flags & EDGE_SEAM);
    EXPECT_FALSE(m.edges[EdgeOf(m, cut, inner)].flags & EDGE_SEAM);
}

TEST(MeshOpsKnife, NewSideVertexInheritsHiddenFromTheLowerEnd) {
    EditMesh m = Square();
    m.verts[0].flags |= FLAG_HIDDEN;
    ASSERT_EQ(MeshKnife(m, kView, 100, 100, Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}), false), 1);
    const int32_t left = VertAt(m, {-0.5, 0.1, 0}, 1e-9), right = VertAt(m, {0.5, 0.1, 0}, 1e-9);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_TRUE(m.verts[left].flags & FLAG_HIDDEN);  // side 3-0: vertex 0 is the lower one
    EXPECT_FALSE(m.verts[right].flags & FLAG_HIDDEN);
}

TEST(MeshOpsKnife, FailuresLeaveNoTrace) {
    // Along an existing side: the side vertices the analysis might add are undone too.
    EditMesh m = Square();
    m.edges[0].flags |= EDGE_SHARP;
    const std::string before = m.WriteText();
    EXPECT_EQ(MeshKnife(m, kView, 100, 100, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, false), 0);
    EXPECT_EQ(m.WriteText(), before);

    // A point behind the camera spoils the whole path.
    MeshMatrix view{};
    view[0] = 1;
    view[5] = 1;
    view[11] = -1;
    EditMesh far = Square(-2.0);
    EXPECT_EQ(MeshKnife(far, view, 100, 100, Air({{-0.8, 0.1, -2}, {0.8, 0.1, 1}}), true), 0);
    EXPECT_EQ(far.faces.size(), 1u);
    EXPECT_TRUE(MeshKnifePoints(far, view, 100, 100, Air({{-0.8, 0.1, -2}, {0.8, 0.1, 1}}), true).empty());
}

TEST(MeshOpsKnife, PreviewReportsSegmentEnds) {
    EditMesh m = Square();
    const std::vector<double> pts = MeshKnifePoints(m, kView, 100, 100, Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}), false);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_NEAR(pts[0], 25, 1e-9);
    EXPECT_NEAR(pts[1], 45, 1e-9);
    EXPECT_NEAR(pts[2], 75, 1e-9);
    EXPECT_NEAR(pts[3], 45, 1e-9);
    EXPECT_EQ(m.faces.size(), 1u);
}

TEST(MeshOpsKnife, PathPointAtClampsItsPosition) {
    EditMesh m = Square();
    std::vector<KnifePoint> path;
    ASSERT_TRUE(MeshBuildKnifePath(m, kView, 100, 100, true, Air({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}), path));
    double x = 0, y = 0;
    KnifePathPointAt(path, 1.5, x, y);
    EXPECT_NEAR(x, 75, 1e-12);
    KnifePathPointAt(path, -4.0, x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    KnifePathPointAt(path, 1e30, x, y);  // outside the index range: segment 0, fraction clamped to 1
    EXPECT_NEAR(x, 50, 1e-12);
    KnifePathPointAt(path, 7.0, x, y);
    EXPECT_NEAR(x, 100, 1e-12);
}

}  // namespace
}  // namespace CppProject::OpsTest
