// Face triangulation and the shading normals of face corners.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

using namespace CppProject;

namespace {

using Tris = std::vector<int32_t>;

EditMesh Polygon(std::initializer_list<Vec3> points) {
    EditMesh m;
    std::vector<int32_t> corners;
    for (const Vec3& p : points) corners.push_back(m.AddVert(p, 0));
    m.AddFace(corners, {}, 0, 0, 0);
    return m;
}

double MaxDifference(EditMesh& m) {
    std::vector<int64_t> offsets;
    std::vector<Vec3> all;
    m.AllCornerNormals(offsets, all);
    double worst = 0.0;
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const std::vector<Vec3> one = m.FaceCornerNormals(int32_t(f));
        for (size_t k = 0; k < one.size(); ++k) {
            const Vec3 d = one[k] - all[size_t(offsets[f]) + k];
            worst = std::max({worst, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
        }
    }
    return worst;
}

}  // namespace

TEST(EditMeshTriangulate, Cases) {
    struct Case {
        const char* name;
        EditMesh mesh;
        Tris expected;
    };
    Case cases[] = {
        {"triangle", Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2}},
        {"two corners", Polygon({{0, 0, 0}, {1, 0, 0}}), {}},
        {"square: equal diagonals go to 0-2", Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), {0, 1, 2, 0, 2, 3}},
        {"shorter 1-3 diagonal", Polygon({{0, 0, 0}, {2, -0.5, 0}, {4, 0, 0}, {2, 0.5, 0}}), {1, 2, 3, 1, 3, 0}},
        {"dart with reflex corner 1", Polygon({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {1, 2, 0}}), {1, 2, 3, 1, 3, 0}},
        {"dart with reflex corner 3: split 1-3", Polygon({{0, 0, 0}, {1, -2, 0}, {2, 0, 0}, {1, -0.5, 0}}),
         {1, 2, 3, 1, 3, 0}},
        {"bow tie: neither split clean", Polygon({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2, 0, 2, 3}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.TriangulateFace(c.mesh.faces[0]), c.expected);
    }
}

TEST(EditMeshTriangulate, EarClippingFollowsTheNormal) {
    // A convex pentagon in the XZ plane facing -Y.
    EditMesh m = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {1, 0, 3}, {0, 0, 2}});
    ASSERT_LT(m.FaceNormal(m.faces[0]).y, 0.0);
    const Tris t = m.TriangulateFace(m.faces[0]);
    ASSERT_EQ(t.size(), 9u);
    double area = 0.0;
    for (size_t i = 0; i < 9; i += 3) {
        for (int k = 0; k < 3; ++k) EXPECT_LT(t[i + size_t(k)], 5);
        const Vec3 a = m.verts[size_t(t[i])].Pos(), b = m.verts[size_t(t[i + 1])].Pos(), c = m.verts[size_t(t[i + 2])].Pos();
        const Vec3 n = Vec3Cross(b - a, c - a);
        EXPECT_LT(n.y, 0.0);  // every triangle keeps the face's winding
        area += Vec3Length(n) / 2;
    }
    EXPECT_DOUBLE_EQ(area, 5.0);

    // A concave L shape: the reflex corner never becomes an ear tip.
    EditMesh l = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    const Tris lt = l.TriangulateFace(l.faces[0]);
    ASSERT_EQ(lt.size(), 12u);
    double larea = 0.0;
    for (size_t i = 0; i < 12; i += 3) {
        const Vec3 a = l.verts[size_t(lt[i])].Pos(), b = l.verts[size_t(lt[i + 1])].Pos(), c = l.verts[size_t(lt[i + 2])].Pos();
        larea += Vec3Cross(b - a, c - a).z / 2;
    }
    EXPECT_DOUBLE_EQ(larea, 3.0);

    // A self-intersecting bow tie whose lobes cancel has no ear: the fan.
    EditMesh bow = Polygon({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    EXPECT_EQ(bow.TriangulateFace(bow.faces[0]), (Tris{0, 1, 2, 0, 2, 3, 0, 3, 4}));
}

TEST(EditMeshCornerNormals, FlatSmoothSharpAndCustom) {
    {
        SCOPED_TRACE("flat cube: each corner takes its face's normal");
        EditMesh m = MeshFixtures::Cube(2);
        const std::vector<Vec3> n = m.FaceCornerNormals(0);  // the +X face
        for (const Vec3& v : n) EXPECT_EQ(v.x, 1.0);
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
    {
        SCOPED_TRACE("smooth cube: three faces meet at every corner");
        EditMesh m = MeshFixtures::Cube(2);
        for (MeshFace& f : m.faces) f.smooth = 1;
        const std::vector<Vec3> n = m.FaceCornerNormals(0);
        const double k = 1.0 / std::sqrt(3.0);
        for (const Vec3& v : n) {
            EXPECT_NEAR(std::fabs(v.x), k, 1e-15);
            EXPECT_NEAR(std::fabs(v.y), k, 1e-15);
            EXPECT_NEAR(std::fabs(v.z), k, 1e-15);
        }
        EXPECT_EQ(MaxDifference(m), 0.0);
        for (MeshEdge& e : m.edges) e.flags |= EDGE_SHARP;
        for (const Vec3& v : m.FaceCornerNormals(0)) EXPECT_EQ(v.x, 1.0);
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
    {
        SCOPED_TRACE("a flat neighbour does not join; a third face on an edge breaks the fan");
        EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {2, 1, 0}, {2, 1, -1}, {1, 1, -2}},
                                         {{0, 1, 2, 3}, {1, 4, 5, 2}});
        m.faces[0].smooth = 1;
        for (const Vec3& v : m.FaceCornerNormals(0)) EXPECT_EQ(v.y, 1.0);
        m.faces[1].smooth = 1;
        EXPECT_LT(m.FaceCornerNormals(0)[1].y, 0.99);
        EXPECT_EQ(MaxDifference(m), 0.0);
        m.AddFace({1, 2, 6}, {}, 0, 1, 0);
        m.Compact();
        EXPECT_EQ(m.FaceCornerNormals(0)[1].y, 1.0);
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
    {
        SCOPED_TRACE("custom normals are returned and still weigh into neighbours' fans");
        EditMesh m = MeshFixtures::Grid(2, 1);
        for (MeshFace& f : m.faces) f.smooth = 1;
        m.verts[2].y = 0.5;  // fold along the middle edge
        m.verts[5].y = 0.5;
        m.has_custom_normals = 1;
        m.faces[1].normals.assign(4, Vec3{0, 0, 1});
        EXPECT_EQ(m.FaceCornerNormals(1)[0].z, 1.0);
        const std::vector<Vec3> n0 = m.FaceCornerNormals(0);
        EXPECT_LT(n0[1].x, 0.0);  // the fan at vertex 1 holds the tilted neighbour
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
    {
        SCOPED_TRACE("a vertex used twice by one face takes the slow path and agrees");
        EditMesh m;
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 2, 0}, Vec3{1, 1, 0.1}, Vec3{0, 2, 0}, Vec3{-1, 1, 0}})
            m.AddVert(p, 0);
        m.AddFace({0, 1, 2, 3, 4, 3}, {}, 0, 1, 0);
        m.AddFace({0, 3, 5}, {}, 0, 1, 0);
        m.Compact();
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
}

TEST(EditMeshCornerNormals, AgreeOnPrimitives) {
    for (const char* kind : {"uv_sphere", "ico_sphere", "torus", "cylinder"}) {
        SCOPED_TRACE(kind);
        EditMesh m;
        m.AddPrimitive(kind, {}, MeshMatrixIdentity());
        for (size_t i = 0; i < m.edges.size(); i += 7) m.edges[i].flags |= EDGE_SHARP;
        EXPECT_EQ(MaxDifference(m), 0.0);
    }
}
