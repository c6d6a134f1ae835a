// Fill and bridge on small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

EditMesh OpenTopCube() {
    EditMesh m = Cube();
    m.faces[2].flags |= FLAG_DELETED;  // +Y (2, 6, 7, 3)
    m.Compact();
    m.select_mode = 2;
    SelectEdgeList(m, {EdgeOf(m, 2, 6), EdgeOf(m, 6, 7), EdgeOf(m, 7, 3), EdgeOf(m, 3, 2)});
    return m;
}

// Loose points with loose edges between consecutive ones (closed when asked).
void AddPolyline(EditMesh& m, const std::vector<Vec3>& points, bool closed, int32_t flags) {
    const int32_t base = int32_t(m.verts.size());
    for (const Vec3& p : points) m.AddVert(p, flags);
    const int32_t n = int32_t(points.size());
    for (int32_t i = 0; i + 1 < n; ++i) m.AddEdge(base + i, base + i + 1, flags);
    if (closed) m.AddEdge(base + n - 1, base, flags);
}

std::vector<Vec3> Ring(int n, double y, double radius) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2.0 * M_PI / n;
        pts.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    }
    return pts;
}

double FaceArea(const EditMesh& m, int32_t f) { return 0.5 * Vec3Length(m.FaceNormal(m.faces[f])); }

TEST(MeshOpsFill, Cases) {
    const std::vector<OpCase> cases = {
        {"hole of a cube", OpenTopCube, MeshFill, {1, 8, 12, 6}},
        {"loop whose face exists", [] {
             EditMesh m = Grid(1, 1);
             m.select_mode = 2;
             SelectEdgeList(m, {0, 1, 2, 3});
             return m;
         }, MeshFill, {0, 4, 4, 1}},
        {"two vertices without an edge", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             m.AddVert({1, 0, 0}, FLAG_SELECTED);
             return m;
         }, MeshFill, {1, 2, 1, 0}},
        {"five loose vertices in a plane", [] {
             EditMesh m;
             for (int i : {0, 2, 4, 1, 3}) {  // shuffled around the circle
                 const double a = i * 2.0 * M_PI / 5.0;
                 m.AddVert({std::cos(a), 0, std::sin(a)}, FLAG_SELECTED);
             }
             return m;
         }, MeshFill, {1, 5, 5, 1}},
        {"branching edges fall back to all vertices", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             m.AddVert({1, 0.2, 0}, FLAG_SELECTED);
             m.AddVert({2, 0, 0}, FLAG_SELECTED);
             m.AddVert({1, 1, 0}, FLAG_SELECTED);
             for (int32_t v : {0, 2, 3}) m.AddEdge(1, v, FLAG_SELECTED);
             m.Compact();
             return m;
         }, MeshFill, {1, 4, 5, 1}},
        {"one vertex", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, FLAG_SELECTED);
             return m;
         }, MeshFill, {0, 1, 0, 0}},
    };
    for (const OpCase& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, c.run(m), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
    }
}

TEST(MeshOpsFill, HoleFaceRestoresAClosedOutwardCube) {
    EditMesh m = OpenTopCube();
    ASSERT_EQ(MeshFill(m), 1);
    EXPECT_NEAR(SignedVolume6(m), 6.0, 1e-12);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{5});
    EXPECT_EQ(m.faces[5].has_uv, 1);
    EXPECT_EQ(m.faces[5].material, 0);
}

TEST(MeshOpsFill, ShuffledPointsMakeASimplePolygon) {
    EditMesh m;
    for (int i : {0, 2, 4, 1, 3}) {
        const double a = i * 2.0 * M_PI / 5.0;
        m.AddVert({std::cos(a), 0, std::sin(a)}, FLAG_SELECTED);
    }
    ASSERT_EQ(MeshFill(m), 1);
    const double regular = 2.5 * std::sin(2.0 * M_PI / 5.0);
    EXPECT_NEAR(FaceArea(m, 0), regular, 1e-12);
    // Planar UVs span the unit square along the larger side.
    double umax = 0, vmax = 0;
    for (size_t c = 0; c < 5; ++c) {
        umax = std::max(umax, m.faces[0].uvs[2 * c]);
        vmax = std::max(vmax, m.faces[0].uvs[2 * c + 1]);
    }
    EXPECT_NEAR(std::max(umax, vmax), 1.0, 1e-12);
}

TEST(MeshOpsBridge, Cases) {
    const std::vector<OpCase> cases = {
        {"two rings of eight", [] {
             EditMesh m;
             m.select_mode = 2;
             AddPolyline(m, Ring(8, 0, 1), true, FLAG_SELECTED);
             AddPolyline(m, Ring(8, 1, 1), true, FLAG_SELECTED);
             m.Compact();
             return m;
         }, MeshBridge, {8, 16, 24, 8}},
        {"facing faces of two cubes", [] {
             EditMesh m = Cube();
             m.AddPrimitive("cube", {1.0}, MeshMatrixTranslate({3, 0, 0}));
             SelectFaces(m, {0, 7});  // +X of the first, -X of the second
             return m;
         }, MeshBridge, {4, 16, 28, 14}},
        {"two open chains", [] {
             EditMesh m;
             m.select_mode = 2;
             AddPolyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, FLAG_SELECTED);
             AddPolyline(m, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, false, FLAG_SELECTED);
             m.Compact();
             return m;
         }, MeshBridge, {3, 8, 10, 3}},
        {"loops of 4 and 5", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0},
                                 {3.5, 1.5, 0}, {3, 1, 0}},
                                {{0, 1, 2, 3}, {4, 5, 6, 7, 8}});
             SelectAllFaces(m);
             return m;
         }, MeshBridge, {0, 9, 9, 2}},
        {"open and closed chain", [] {
             EditMesh m;
             m.select_mode = 2;
             AddPolyline(m, Ring(4, 0, 1), true, FLAG_SELECTED);
             AddPolyline(m, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, false, FLAG_SELECTED);
             m.Compact();
             return m;
         }, MeshBridge, {0, 8, 7, 0}},
        {"one chain", [] {
             EditMesh m;
             m.select_mode = 2;
             AddPolyline(m, Ring(4, 0, 1), true, FLAG_SELECTED);
             m.Compact();
             return m;
         }, MeshBridge, {0, 4, 4, 0}},
    };
    for (const OpCase& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, c.run(m), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
        for (const MeshFace& f : m.faces) EXPECT_EQ(f.flags & uint32_t(FLAG_DELETED), 0u);
    }
}

TEST(MeshOpsBridge, CubesJoinIntoOneOutwardSolid) {
    EditMesh m = Cube();
    m.AddPrimitive("cube", {1.0}, MeshMatrixTranslate({3, 0, 0}));
    SelectFaces(m, {0, 7});
    ASSERT_EQ(MeshBridge(m), 4);
    EXPECT_NEAR(SignedVolume6(m), 6.0 * 4.0, 1e-9);  // two unit cubes and the 2-unit tunnel between them
    EXPECT_EQ(m.SelectedFaces().size(), 4u);
}

TEST(MeshOpsBridge, OpenChainUvsStepByThirds) {
    EditMesh m;
    m.select_mode = 2;
    AddPolyline(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, FLAG_SELECTED);
    AddPolyline(m, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, false, FLAG_SELECTED);
    m.Compact();
    ASSERT_EQ(MeshBridge(m), 3);
    std::vector<double> us;
    for (const MeshFace& f : m.faces)
        for (size_t c = 0; c < 4; ++c) us.push_back(f.uvs[2 * c]);
    std::sort(us.begin(), us.end());
    us.erase(std::unique(us.begin(), us.end(), [](double a, double b) { return std::fabs(a - b) < 1e-12; }), us.end());
    ASSERT_EQ(us.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(us[i], double(i) / 3.0, 1e-12);
}

TEST(MeshOpsBridge, PairsNearestCornersWhateverTheNumbering) {
    // The second square is numbered from another corner, once in the same and
    // once in the opposite direction; every rung must still be vertical.
    const std::vector<Vec3> corners = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (bool reversed : {false, true}) {
        EditMesh m;
        m.select_mode = 2;
        AddPolyline(m, corners, true, FLAG_SELECTED);
        std::vector<Vec3> upper;
        for (int i = 0; i < 4; ++i) {
            const int k = reversed ? (5 - i) % 4 : (i + 1) % 4;
            upper.push_back(corners[k] + Vec3{0, 1, 0});
        }
        AddPolyline(m, upper, true, FLAG_SELECTED);
        m.Compact();
        ASSERT_EQ(MeshBridge(m), 4) << reversed;
        for (const MeshEdge& e : m.edges) {
            const Vec3 d = m.verts[e.vert_b].Pos() - m.verts[e.vert_a].Pos();
            if (std::fabs(d.y) > 0.5) {
                EXPECT_NEAR(Vec3Length(d), 1.0, 1e-12) << reversed;
            }
        }
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
