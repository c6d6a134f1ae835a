// The projection cache with occlusion, picking, box selection, and the
// stateless screen helpers.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

using namespace CppProject;

namespace {

// Orthographic: x, y in -1..1 fill a 200 x 200 viewport; the key is z.
MeshMatrix Ortho() { return MeshMatrixIdentity(); }

// Perspective looking down -Z from the origin: w = -z, key 1 / w.
MeshMatrix Perspective() {
    MeshMatrix m{};
    m[0] = 1;
    m[5] = 1;
    m[10] = -1;
    m[11] = -1;
    m[14] = -0.1;
    return m;
}

// A front quad at depth key 0.5 over x, y in -0.5..0.5, then loose vertices:
// 4 behind the quad's middle, 5 behind but outside it, 6 in front of it.
EditMesh Scene() {
    EditMesh m = MeshFixtures::Build({{-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}, {-0.5, 0.5, 0.5},
                                      {0.05, 0.05, -0.5}, {0.9, 0.9, -0.5}, {0.1, 0.1, 0.9}},
                                     {{0, 1, 2, 3}});
    return m;
}

// The front quad alone.
EditMesh FrontQuad() {
    return MeshFixtures::Build({{-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}, {-0.5, 0.5, 0.5}}, {{0, 1, 2, 3}});
}

}  // namespace

TEST(EditMeshProject, VisibilityWithAndWithoutOcclusion) {
    EditMesh m = Scene();
    m.verts[6].flags |= FLAG_HIDDEN;
    EXPECT_EQ(m.Project(Ortho(), 200, 200, false), 6);
    EXPECT_TRUE(m.projection_valid);
    EXPECT_DOUBLE_EQ(m.vert_screen_x[1], 150.0);
    EXPECT_DOUBLE_EQ(m.vert_screen_y[1], 150.0);
    EXPECT_EQ(m.vert_projected[6], 0);  // hidden: never projected
    EXPECT_EQ(m.vert_screen_x[6], 0.0);

    EXPECT_EQ(m.Project(Ortho(), 200, 200, true), 5);
    EXPECT_EQ(m.vert_visible[0], 1);  // on the nearest face
    EXPECT_EQ(m.vert_visible[4], 0);  // behind the face's interior
    EXPECT_EQ(m.vert_visible[5], 1);  // nothing rasterised around it
    EXPECT_EQ(m.face_visible[0], 1);
    for (size_t e = 0; e < m.edges.size(); ++e) EXPECT_EQ(m.edge_visible[e], 1);

    m.verts[6].flags &= ~FLAG_HIDDEN;
    m.verts[6].SetPos({0.05, 0.05, 0.9});
    m.projection_valid = 0;
    m.Project(Ortho(), 200, 200, true);
    EXPECT_EQ(m.vert_visible[6], 1);  // in front of the face
}

TEST(EditMeshProject, PerspectiveBehindTheCamera) {
    EditMesh m = MeshFixtures::Build({{0, 0, -2}, {1, 0, -2}, {0, 1, 1}}, {});
    EXPECT_EQ(m.Project(Perspective(), 100, 100, true), 2);
    EXPECT_EQ(m.vert_projected[2], 0);
    EXPECT_DOUBLE_EQ(m.vert_depth[0], 0.5);
    EXPECT_DOUBLE_EQ(m.vert_screen_x[1], 75.0);
}

TEST(EditMeshProject, PerspectiveOcclusionTolerance) {
    // A quad at distance 2 covering the view's middle; behind it a vertex at
    // distance 4 (hidden) and one at 2.01 (within the 1 % depth tolerance).
    EditMesh m = MeshFixtures::Build({{-1, -1, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 1, -2},
                                      {0.1, 0.1, -4}, {0.1, 0.1, -2.01}},
                                     {{0, 1, 2, 3}});
    EXPECT_EQ(m.Project(Perspective(), 400, 400, true), 5);
    EXPECT_EQ(m.vert_visible[4], 0);
    EXPECT_EQ(m.vert_visible[5], 1);
    // An edge through hidden space whose ends are both visible stays visible.
    EditMesh e = MeshFixtures::Build({{-1, -1, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 1, -2},
                                      {-3, 0, -4}, {3, 0, -4}},
                                     {{0, 1, 2, 3}});
    e.AddEdge(4, 5, 0);
    e.SnapshotLooseEdges();
    e.Compact();
    e.Project(Perspective(), 400, 400, true);
    EXPECT_EQ(e.vert_visible[4], 1);
    EXPECT_EQ(e.vert_visible[5], 1);
    EXPECT_EQ(e.edge_visible[size_t(e.FindEdge(4, 5))], 1);
}

TEST(EditMeshProject, Pick) {
    EditMesh m = FrontQuad();
    int32_t kind, index;
    double d;
    m.Pick(100, 100, 0, 50, kind, index, d);
    EXPECT_EQ(kind, -1);  // no projection yet
    m.Project(Ortho(), 200, 200, false);
    m.Pick(100, 50, 0, 1000, kind, index, d);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 2);  // vertices 2 and 3 are 50 px away: the lower index wins
    EXPECT_DOUBLE_EQ(d, 50.0);
    m.Pick(100, 50, 0, 50, kind, index, d);
    EXPECT_EQ(index, -1);  // exactly at the radius is not picked

    m.Pick(100, 51, 1, 5, kind, index, d);  // the top edge between 2 and 3
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, m.FindEdge(2, 3));
    EXPECT_DOUBLE_EQ(d, 1.0);

    // Far from the centre but inside the face: picked by containment.
    m.Pick(140, 140, 2, 5, kind, index, d);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(d, std::hypot(40, 40), 1e-12);

    // A change of positions invalidates the cache.
    m.verts[0].flags |= FLAG_SELECTED;
    m.TransformSelection(MeshMatrixTranslate({0.01, 0, 0}));
    m.Pick(100, 50, 0, 1000, kind, index, d);
    EXPECT_EQ(kind, -1);
}

TEST(EditMeshProject, SelectBox) {
    EditMesh m = Scene();
    for (int v : {4, 5, 6}) m.verts[size_t(v)].flags |= FLAG_HIDDEN;  // hidden: never boxed
    // Corners given in either order select the same vertices.
    EXPECT_EQ(m.SelectBox(Ortho(), 200, 200, 160, 20, 40, 100, 1, false), 2);
    EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m.SelectedEdges().size(), 1u);
    EXPECT_EQ(m.SelectBox(Ortho(), 200, 200, 0, 0, 200, 200, 2, false), 4);
    EXPECT_TRUE(m.SelectedVerts().empty());
    m.SelectBox(Ortho(), 200, 200, 0, 0, 200, 200, 1, false);
    m.SelectBox(Ortho(), 200, 200, 140, 140, 160, 160, 0, false);
    EXPECT_EQ(m.SelectedVerts(), std::vector<int32_t>{1});

    m.select_mode = 4;
    EXPECT_EQ(m.SelectBox(Ortho(), 200, 200, 90, 90, 110, 110, 0, false), 1);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
    EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(EditMeshScreen, InvertMatrix4) {
    MeshMatrix inv;
    MeshMatrix s = MeshMatrixIdentity();
    s[0] = 2;
    s[5] = 4;
    s[10] = 0.5;
    ASSERT_TRUE(InvertMatrix4(s, inv));
    EXPECT_EQ(inv[0], 0.5);
    EXPECT_EQ(inv[5], 0.25);
    EXPECT_EQ(inv[10], 2.0);
    MeshMatrix zero_row = MeshMatrixIdentity();
    zero_row[4] = zero_row[5] = zero_row[6] = zero_row[7] = 0;
    EXPECT_FALSE(InvertMatrix4(zero_row, inv));
    EXPECT_FALSE(InvertMatrix4(MeshMatrix{}, inv));

    const MeshMatrix g = MeshMatrixMultiply(MeshMatrixRotate(0, 30, {1, 2, 3}), Perspective());
    ASSERT_TRUE(InvertMatrix4(g, inv));
    const MeshMatrix id = MeshMatrixMultiply(g, inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id[size_t(i)], i % 5 == 0 ? 1.0 : 0.0, 1e-12);
}

TEST(EditMeshScreen, ProjectPointAndEdgeParameters) {
    const ScreenVertex behind = ProjectPoint(Perspective(), 100, 100, false, {0, 0, 1});
    EXPECT_FALSE(behind.visible);
    EXPECT_EQ(behind.x, 0.0);
    EXPECT_EQ(behind.depth, 0.0);
    EXPECT_EQ(behind.weight, 1.0);
    const ScreenVertex a = ProjectPoint(Perspective(), 100, 100, false, {0, 0, -1});
    const ScreenVertex b = ProjectPoint(Perspective(), 100, 100, false, {1, 0, -3});
    EXPECT_TRUE(a.visible);
    EXPECT_DOUBLE_EQ(a.weight, 1.0);
    EXPECT_DOUBLE_EQ(b.depth, 1.0 / 3.0);
    // The screen midpoint of a receding edge lies nearer its near end in 3D.
    const double t = PerspectiveEdgeParam(0.5, a, b);
    EXPECT_DOUBLE_EQ(t, 0.25);
    ScreenVertex same = a;
    EXPECT_EQ(PerspectiveEdgeParam(0.3, a, same), 0.3);
    EXPECT_EQ(PerspectiveEdgeParam(1.7, a, same), 1.0);
    EXPECT_TRUE(IsOrthographic(Ortho()));
    EXPECT_FALSE(IsOrthographic(Perspective()));

    FaceEdgePoint p{true, 3, 0.99999995};
    EXPECT_EQ(p.Corner(4), 0);
    FaceEdgePoint q{false, 0, 0.0};
    EXPECT_TRUE(p.SameAs(q, 4));
    FaceEdgePoint mid1{true, 1, 0.5}, mid2{true, 1, 0.5000001}, mid3{true, 2, 0.5};
    EXPECT_EQ(mid1.Corner(4), -1);
    EXPECT_TRUE(mid1.SameAs(mid2, 4));
    EXPECT_FALSE(mid1.SameAs(mid3, 4));

    EXPECT_TRUE(PointInPolygon2D({0, 10, 10, 0}, {0, 0, 10, 10}, 5, 5));
    EXPECT_FALSE(PointInPolygon2D({0, 10, 10, 0}, {0, 0, 10, 10}, 15, 5));
    EXPECT_FALSE(PointInPolygon2D({}, {}, 0, 0));
}

TEST(EditMeshScreen, PickFacePointAndPickFace) {
    EditMesh m = MeshFixtures::Build({{-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, 0.5}, {-0.5, 0.5, 0.5}}, {{0, 1, 2, 3}});
    m.faces[0].uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<ScreenVertex> sv = m.ProjectVertices(Ortho(), 200, 200, true);
    double depth, u, v;
    Vec3 p;
    // On the 0-2 diagonal: found in the first triangle.
    ASSERT_TRUE(m.PickFacePoint(0, sv, 100, 100, false, depth, p, u, v));
    EXPECT_DOUBLE_EQ(depth, 0.5);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(u, 0.5, 1e-15);
    EXPECT_NEAR(v, 0.5, 1e-15);
    // Just outside: only with accept-outside, clamped onto the face.
    EXPECT_FALSE(m.PickFacePoint(0, sv, 160, 100, false, depth, p, u, v));
    ASSERT_TRUE(m.PickFacePoint(0, sv, 160, 100, true, depth, p, u, v));
    EXPECT_NEAR(p.x, 0.5, 1e-12);

    // Two overlapping quads in perspective: the nearer is picked.
    EditMesh two = MeshFixtures::Build({{-1, -1, -4}, {1, -1, -4}, {1, 1, -4}, {-1, 1, -4},
                                        {-1, -1, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 1, -2}},
                                       {{0, 1, 2, 3}, {4, 5, 6, 7}});
    const std::vector<ScreenVertex> s2 = two.ProjectVertices(Perspective(), 100, 100, false);
    const std::vector<FaceBounds> bounds = two.FaceScreenBounds(s2);
    EXPECT_EQ(two.PickFace(s2, bounds, 50, 50, depth, p), 1);
    EXPECT_DOUBLE_EQ(depth, 0.5);
    EXPECT_DOUBLE_EQ(p.z, -2.0);
    EXPECT_EQ(two.PickFace(s2, bounds, 70, 50, depth, p), 1);
    EXPECT_EQ(two.PickFace(s2, bounds, 0.5, 50, depth, p), -1);

    // Seen edge-on, a face is never picked; a hidden face has no bounds.
    EditMesh edge_on = MeshFixtures::Build({{-1, 0, -1}, {1, 0, -1}, {1, 0, -3}, {-1, 0, -3}}, {{0, 1, 2, 3}});
    const std::vector<ScreenVertex> s3 = edge_on.ProjectVertices(Ortho(), 100, 100, true);
    EXPECT_EQ(edge_on.PickFace(s3, edge_on.FaceScreenBounds(s3), 50, 50, depth, p), -1);
    two.faces[1].flags |= FLAG_HIDDEN;
    EXPECT_FALSE(two.FaceScreenBounds(s2)[1].valid);
}
