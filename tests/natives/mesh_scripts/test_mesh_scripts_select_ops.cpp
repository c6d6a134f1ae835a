// Mesh script functions with logic of their own among selection and topology:
// select mode changes, rings, reveal, the nearest selected vertex, bisecting
// in world space, separating loose parts, and joining with missing meshes.
#include "tests/natives/mesh_scripts/mesh_scripts_fixtures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace MeshScriptTest;
using MeshFixtures::Cube;
using MeshFixtures::Grid;

int64_t Count(const ArrType& a) { return a.length; }

TEST(MeshScriptsSelect, SelectModeConvertsOrLeavesTheSelection) {
    Registered m(Cube());
    EXPECT_EQ(mesh_edit_select_mode(m.id, 0), 1);
    EXPECT_EQ(mesh_edit_select_mode(m.id, 8), 1);
    // Three vertices of face 0: in face mode only complete faces remain.
    const MeshFace face = m.mesh().faces[0];
    for (int c = 0; c < 3; ++c) mesh_edit_select(m.id, 0, face.verts[size_t(c)], true);
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 2)), 0);
    EXPECT_EQ(mesh_edit_select_mode(m.id, 4), 4);
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 0)), 0);
    ASSERT_TRUE(mesh_edit_select(m.id, 2, 0, true));
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 0)), 4);
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 1)), 4);
    // Back to vertex mode: edges and faces follow the vertices.
    EXPECT_EQ(mesh_edit_select_mode(m.id, 1), 1);
    EXPECT_EQ(Doubles(mesh_edit_selected(m.id, 2)), (std::vector<double>{0}));
    EXPECT_FALSE(mesh_edit_select(m.id, 3, 0, true));
    EXPECT_FALSE(mesh_edit_select(m.id, 0, 8, true));
    EXPECT_FALSE(mesh_edit_select(m.id, 0, int64_t(1) << 32, true));
}

TEST(MeshScriptsSelect, LoopAndRingOfAGrid) {
    Registered m(Grid(3, 3));
    const int64_t edge = m.mesh().FindEdge(0, 1);
    ASSERT_GE(edge, 0);
    mesh_edit_select_mode(m.id, 2);
    const int64_t ring = mesh_edit_select_ring(m.id, edge, false);
    EXPECT_EQ(ring, 4);  // the four parallel edges across three quads
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 1)), ring);
    EXPECT_EQ(mesh_edit_select_ring(m.id, int64_t(m.mesh().edges.size()), false), 0);
    EXPECT_EQ(mesh_edit_select_loop(m.id, -1, false), 0);
    EXPECT_GT(mesh_edit_select_loop(m.id, edge, false), 0);
}

TEST(MeshScriptsSelect, RevealShowsAndSelectsHiddenElements) {
    Registered m(Cube());
    EXPECT_EQ(mesh_edit_reveal(m.id), 0);
    mesh_edit_select_mode(m.id, 4);
    mesh_edit_select(m.id, 2, 0, true);
    EXPECT_EQ(mesh_edit_hide(m.id, false), 1);
    EXPECT_EQ(Count(mesh_edit_selected(m.id, 2)), 0);
    // The face alone is hidden (its corners and sides belong to other faces
    // too); revealing it shows and selects it again.
    EXPECT_EQ(mesh_edit_reveal(m.id), 1);
    EXPECT_EQ(Doubles(mesh_edit_selected(m.id, 2)), (std::vector<double>{0}));
}

TEST(MeshScriptsSelect, NearestSelectedUsesTheCacheOnlyWhileItIsValid) {
    Registered m(Grid(2, 2));
    for (int v : {0, 4, 8}) mesh_edit_select(m.id, 0, v, true);
    // Top view: the grid fills the 100 x 100 viewport; vertex 8 lies at one corner.
    ASSERT_GT(mesh_edit_project(m.id, Mat(TopView()), 100, 100, false), 0);
    const double x = m.mesh().vert_screen_x[8], y = m.mesh().vert_screen_y[8];
    EXPECT_EQ(mesh_edit_nearest_selected(m.id, x + 1, y - 1), 8);
    // A move clears the cache: the lowest selected visible vertex answers.
    ASSERT_EQ(mesh_edit_translate(m.id, 0, 1, 0), 3);
    EXPECT_EQ(mesh_edit_nearest_selected(m.id, x, y), 0);
    mesh_edit_select_all(m.id, 0);
    EXPECT_EQ(mesh_edit_nearest_selected(m.id, x, y), -1);
}

TEST(MeshScriptsSelect, TransformsMoveTheSelectedVisibleVertices) {
    Registered m(Cube(2));
    mesh_edit_select(m.id, 0, 0, true);
    const Vec3 p = m.mesh().verts[0].Pos();
    EXPECT_EQ(mesh_edit_scale(m.id, 2, 3, 4, 0, 0, 0), 1);
    EXPECT_EQ(m.mesh().verts[0].Pos().y, 3 * p.y);
    EXPECT_EQ(mesh_edit_rotate(m.id, 7, 180, 0, 0, 0), 1);  // axis clamped to Z
    EXPECT_NEAR(m.mesh().verts[0].Pos().z, 4 * p.z, 1e-12);
    EXPECT_NEAR(m.mesh().verts[0].Pos().x, -2 * p.x, 1e-12);
    EXPECT_EQ(mesh_edit_transform(m.id, Mat(MeshMatrixTranslate({1, 0, 0}))), 1);
    const std::vector<double> centre = Doubles(mesh_edit_selection_center(m.id, 1));
    EXPECT_NEAR(centre[0], -2 * p.x + 1, 1e-12);
}

TEST(MeshScriptsOps, BisectWorldCutsInTheMeshsOwnSpace) {
    Registered m(Cube(4));  // x from -2 to 2
    MeshMatrix world = MeshMatrixScale({2, 1, 1}, {0, 0, 0});
    const int64_t cut = mesh_edit_bisect_world(m.id, Mat(world), 2, 0, 0, 1, 0, 0, false);
    EXPECT_GT(cut, 0);
    const auto& verts = m.mesh().verts;
    EXPECT_TRUE(std::any_of(verts.begin(), verts.end(), [](const MeshVert& v) { return std::fabs(v.x - 1) < 1e-12; }));
    MeshMatrix singular{};
    EXPECT_EQ(mesh_edit_bisect_world(m.id, Mat(singular), 0, 0, 0, 1, 0, 0, false), 0);
}

TEST(MeshScriptsOps, SeparateLooseSplitsEveryPartButTheFirst) {
    Registered m;
    for (double x : {0.0, 3.0, 6.0})
        ASSERT_EQ(mesh_edit_primitive(m.id, Str("cube"), Arr({1}), Mat(MeshMatrixTranslate({x, 0, 0}))), 8);
    // A seam on the middle cube.
    EditMesh& mesh = m.mesh();
    const int32_t seam = mesh.FindEdge(mesh.edges[12].vert_a, mesh.edges[12].vert_b);
    mesh.edges[size_t(seam)].flags |= EDGE_SEAM;
    const Vec3 a = mesh.verts[size_t(mesh.edges[12].vert_a)].Pos(), b = mesh.verts[size_t(mesh.edges[12].vert_b)].Pos();
    mesh.mtllib = "lib.mtl";

    EXPECT_EQ(mesh_edit_loose_parts(m.id), 3);
    EXPECT_EQ(mesh_edit_separate_loose(m.id, 1).length, 0);
    EXPECT_EQ(m.mesh().verts.size(), 24u);
    const std::vector<double> ids = Doubles(mesh_edit_separate_loose(m.id, 2));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(Doubles(mesh_edit_stats(m.id))[0], 8);
    EXPECT_LT(m.mesh().verts[0].x, 1);  // the cube holding vertex 0 stays
    for (double id : ids) {
        const EditMesh* part = FindEditMesh(int64_t(id));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->verts.size(), 8u);
        EXPECT_EQ(part->faces.size(), 6u);
        EXPECT_EQ(part->mtllib, "lib.mtl");
        EXPECT_EQ(MeshFixtures::BrokenInvariant(*part), "");
    }
    // The seam travelled with the middle cube.
    EditMesh& middle = *FindEditMesh(int64_t(ids[0]));
    int32_t ia = -1, ib = -1;
    for (size_t v = 0; v < middle.verts.size(); ++v) {
        const Vec3 p = middle.verts[v].Pos();
        if (p.x == a.x && p.y == a.y && p.z == a.z) ia = int32_t(v);
        if (p.x == b.x && p.y == b.y && p.z == b.z) ib = int32_t(v);
    }
    ASSERT_GE(middle.FindEdge(ia, ib), 0);
    EXPECT_TRUE(middle.edges[size_t(middle.FindEdge(ia, ib))].flags & EDGE_SEAM);
    for (double id : ids) mesh_edit_destroy(int64_t(id));
}

TEST(MeshScriptsOps, JoinAndSeparateNeedTwoMeshes) {
    Registered m(Cube());
    const int64_t none = mesh_edit_create();
    mesh_edit_destroy(none);
    EXPECT_EQ(mesh_edit_join(m.id, none, Identity()), 0);
    EXPECT_EQ(mesh_edit_join(none, m.id, Identity()), 0);
    EXPECT_EQ(mesh_edit_separate(m.id, none), 0);
    EXPECT_EQ(mesh_edit_join(m.id, m.id, Identity()), 0);
    Registered other(Cube());
    EXPECT_EQ(mesh_edit_join(m.id, other.id, Mat(MeshMatrixTranslate({5, 0, 0}))), 6);
    EXPECT_EQ(Doubles(mesh_edit_stats(m.id))[2], 12);
    EXPECT_EQ(mesh_edit_separate(m.id, other.id), 6);  // the joined faces arrive selected
}

TEST(MeshScriptsOps, CountsFromTheOperations) {
    struct Case {
        const char* name;
        int64_t (*run)(int64_t id);
        int64_t want;
    } cases[] = {
        {"extrude one face", [](int64_t id) { return mesh_edit_extrude(id, 1); }, 5},
        {"subdivide", [](int64_t id) { return mesh_edit_subdivide(id, 1); }, 4},
        {"loop cut out-of-range edge", [](int64_t id) { return mesh_edit_loop_cut(id, int64_t(1) << 32, 1); }, 0},
        {"bevel", [](int64_t id) { return mesh_edit_bevel(id, 0.1, 1); }, 4},
        {"triangulate the quad into two", [](int64_t id) { return mesh_edit_triangulate(id); }, 2},
        {"flip", [](int64_t id) { return mesh_edit_flip_normals(id); }, 1},
    };
    for (const Case& c : cases) {
        Registered m(Cube());
        mesh_edit_select_mode(m.id, 4);
        ASSERT_TRUE(mesh_edit_select(m.id, 2, 0, true));
        EXPECT_EQ(c.run(m.id), c.want) << c.name;
        EXPECT_EQ(MeshFixtures::BrokenInvariant(m.mesh()), "") << c.name;
    }
}

}  // namespace
}  // namespace CppProject
