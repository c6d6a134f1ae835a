// Mesh script functions of the undo history, the interactive tools (falloff,
// proportional transforms, snapping, the view ray, the knife) and of files
// and text (mesh text, OBJ loading, vertex offsets, the normal check).
#include "tests/natives/mesh_scripts/mesh_scripts_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace MeshScriptTest;
using MeshFixtures::Build;
using MeshFixtures::Cube;

EditMesh Square() { return Build({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}, {{0, 1, 2, 3}}); }

// Knife points in the air (kind -1) at the given positions.
ArrType Air(std::initializer_list<Vec3> points) {
    std::vector<double> r;
    for (const Vec3& p : points) r.insert(r.end(), {-1, -1, 0, p.x, p.y, p.z});
    return Arr(r);
}

TEST(MeshScriptsUndo, HistoryLimitsRedoAndRestore) {
    Registered m(Cube());
    EXPECT_FALSE(mesh_edit_undo(m.id));
    EXPECT_FALSE(mesh_edit_redo(m.id));
    for (int i = 0; i < 70; ++i) {
        ASSERT_TRUE(mesh_edit_undo_push(m.id));
        mesh_edit_add_vert(m.id, i, 0, 0);
    }
    EXPECT_EQ(Doubles(mesh_edit_undo_count(m.id)), (std::vector<double>{64, 0}));
    const std::string before = m.mesh().WriteText();
    ASSERT_TRUE(mesh_edit_undo(m.id));
    EXPECT_EQ(Doubles(mesh_edit_undo_count(m.id)), (std::vector<double>{63, 1}));
    ASSERT_TRUE(mesh_edit_redo(m.id));
    EXPECT_EQ(m.mesh().WriteText(), before);
    ASSERT_TRUE(mesh_edit_undo(m.id));
    ASSERT_TRUE(mesh_edit_undo_push(m.id));
    EXPECT_EQ(Doubles(mesh_edit_undo_count(m.id)), (std::vector<double>{64, 0}));
    int undone = 0;
    while (mesh_edit_undo(m.id)) ++undone;
    EXPECT_EQ(undone, 64);
    EXPECT_EQ(m.mesh().verts.size(), 8u + 6u);  // the oldest snapshot kept held six extra vertices
}

TEST(MeshScriptsTools, FalloffWeights) {
    EXPECT_DOUBLE_EQ(mesh_edit_falloff(3, 0.25, 0), 0.75);
    EXPECT_DOUBLE_EQ(mesh_edit_falloff(0, 0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(mesh_edit_falloff(5, 2, 0), 1);
    EXPECT_DOUBLE_EQ(mesh_edit_falloff(1, 1.5, 0), 0);
    EXPECT_DOUBLE_EQ(mesh_edit_falloff(int64_t(1) << 32, 0.25, 0), 0.75);  // no wrap onto "smooth"
    const double r = mesh_edit_falloff(6, 0, 12345);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 1);
    EXPECT_EQ(mesh_edit_falloff(6, 0, 12345), r);
}

TEST(MeshScriptsTools, ProportionalTransformStartsFromTheRecordedPositions) {
    Registered m(Cube(2));
    mesh_edit_select(m.id, 0, 0, true);
    const Vec3 p0 = m.mesh().verts[0].Pos(), p1 = m.mesh().verts[1].Pos();
    ASSERT_EQ(mesh_edit_tf_begin(m.id, Identity(), false), 1);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(mesh_edit_tf_apply(m.id, 2, Arr({2, 2, 2, 0, 0, 0}), 0, 0, false), 1);
        EXPECT_EQ(m.mesh().verts[0].Pos().x, 2 * p0.x);
        EXPECT_EQ(m.mesh().verts[1].Pos().x, p1.x);
    }
    mesh_edit_add_vert(m.id, 9, 9, 9);
    EXPECT_EQ(mesh_edit_tf_apply(m.id, 0, Arr({1, 0, 0}), 0, 0, false), 0);  // vertex count changed
    EXPECT_TRUE(mesh_edit_tf_end(m.id));
    EXPECT_FALSE(mesh_edit_tf_end(m.id));
    MeshMatrix singular{};
    EXPECT_EQ(mesh_edit_tf_begin(m.id, Mat(singular), false), -1);
}

TEST(MeshScriptsTools, XMirrorHoldsAVertexOnThePlane) {
    Registered m(Build({{0.00005, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    mesh_edit_select(m.id, 0, 0, true);
    ASSERT_EQ(mesh_edit_tf_begin(m.id, Identity(), true), 1);
    ASSERT_EQ(mesh_edit_tf_apply(m.id, 0, Arr({0.5, 0.25, 0.125}), 0, 0, false), 1);
    const Vec3 p = m.mesh().verts[0].Pos();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0.25);
    EXPECT_EQ(p.z, 0.125);
    mesh_edit_tf_end(m.id);
}

TEST(MeshScriptsTools, SnapFindWorksOnlyBetweenPrepareAndEnd) {
    Registered m(Square());
    ASSERT_EQ(mesh_edit_snap_prepare(m.id, Identity(), 100, 100, false, false), 4);
    // Vertex 2 at (0.5, 0.5) lands on pixel (75, 25).
    const std::vector<double> hit = Doubles(mesh_edit_snap_find(m.id, 74, 26, 1, 10));
    ASSERT_EQ(hit.size(), 10u);
    EXPECT_EQ(hit[0], 0);
    EXPECT_EQ(hit[1], 2);
    EXPECT_EQ(hit[3], 0.5);
    EXPECT_TRUE(mesh_edit_snap_end(m.id));
    EXPECT_FALSE(mesh_edit_snap_end(m.id));
    EXPECT_EQ(Doubles(mesh_edit_snap_find(m.id, 74, 26, 1, 10)),
              (std::vector<double>{-1, -1, 0, 0, 0, 0, 0, 0, 0, -1e300}));
}

TEST(MeshScriptsTools, PointAtNeedsTheMeshsOwnProjectionAndSkipsHiddenVertices) {
    Registered m(Square());
    EXPECT_EQ(Doubles(mesh_edit_point_at(m.id, Identity(), 100, 100, 75, 25, 1, 10, false))[0], -1);
    ASSERT_EQ(mesh_edit_project(m.id, Identity(), 100, 100, false), 4);
    EXPECT_EQ(Doubles(mesh_edit_point_at(m.id, Identity(), 100, 100, 75, 25, 1, 10, false))[1], 2);
    // The edge from vertex 1 to 2, at its middle.
    const std::vector<double> mid = Doubles(mesh_edit_point_at(m.id, Identity(), 100, 100, 76, 48, 2, 10, true));
    EXPECT_EQ(mid[0], 1);
    EXPECT_NEAR(mid[4], 0, 1e-12);
    m.mesh().verts[2].flags |= FLAG_HIDDEN;
    EXPECT_EQ(Doubles(mesh_edit_point_at(m.id, Identity(), 100, 100, 75, 25, 1, 10, false))[0], -1);
}

TEST(MeshScriptsTools, UnprojectCastsTheViewRay) {
    EXPECT_EQ(Doubles(mesh_edit_unproject(Identity(), 100, 100, 50, 50)), (std::vector<double>{0, 0, 0.25, 0, 0, -1}));
    EXPECT_EQ(Doubles(mesh_edit_unproject(Identity(), 0, 100, 50, 50)), (std::vector<double>{0, 0, 0, 0, 0, 1}));
    MeshMatrix singular{};
    EXPECT_EQ(Doubles(mesh_edit_unproject(Mat(singular), 100, 100, 50, 50)), (std::vector<double>{0, 0, 0, 0, 0, 1}));
    // A perspective view (w = -z, camera at the origin looking down -Z): the
    // ray heads away from the camera, where w grows.
    MeshMatrix persp{};
    persp[0] = persp[5] = 1;
    persp[10] = -1;
    persp[11] = -1;
    persp[14] = -0.2;
    const std::vector<double> ray = Doubles(mesh_edit_unproject(Mat(persp), 100, 100, 50, 50));
    EXPECT_NEAR(ray[5], -1, 1e-12);
}

TEST(MeshScriptsTools, KnifeCutsOrLeavesTheMeshAsItWas) {
    Registered m(Square());
    const std::vector<double> points = Doubles(
        mesh_edit_knife_points(m.id, Identity(), 100, 100, Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}), false));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[0], 25, 1e-9);
    EXPECT_NEAR(points[2], 75, 1e-9);
    EXPECT_EQ(mesh_edit_knife_points(m.id, Identity(), 100, 100, Air({{-0.8, 0.1, 0}}), false).length, 0);

    const std::string before = m.mesh().WriteText();
    EXPECT_EQ(mesh_edit_knife(m.id, Identity(), 100, 100, Air({{-0.8, 0.8, 0}, {0.8, 0.8, 0}}), false), 0);
    EXPECT_EQ(m.mesh().WriteText(), before);
    EXPECT_EQ(mesh_edit_knife(m.id, Identity(), 100, 100, Air({{-0.8, 0.1, 0}, {0.8, 0.1, 0}}), false), 1);
    EXPECT_EQ(m.mesh().faces.size(), 2u);
}

TEST(MeshScriptsFiles, TextRoundTripAndFailedReadKeepsTheMesh) {
    EditMesh cube = Cube();
    cube.materials = {"Red Brick"};
    Registered a(std::move(cube));
    Registered b;
    mesh_edit_undo_push(b.id);
    const StringType text = mesh_edit_serialize(a.id);
    EXPECT_TRUE(text.ToQString().startsWith(QStringLiteral("zbmesh 1\n")));
    ASSERT_TRUE(mesh_edit_deserialize(b.id, text));
    EXPECT_EQ(mesh_edit_serialize(b.id).ToQString(), text.ToQString());
    EXPECT_EQ(Doubles(mesh_edit_undo_count(b.id))[0], 1);
    EXPECT_FALSE(mesh_edit_deserialize(b.id, Str("zbmesh 1\nbroken")));
    EXPECT_EQ(mesh_edit_serialize(b.id).ToQString(), text.ToQString());
}

TEST(MeshScriptsFiles, ObjLoadReportsTheReasonAndKeepsTheHistory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Registered m(Cube());
    mesh_edit_undo_push(m.id);
    mesh_edit_undo_push(m.id);
    mesh_edit_undo(m.id);
    const QString missing = dir.filePath(QStringLiteral("missing.obj"));
    EXPECT_EQ(mesh_edit_load_obj(m.id, StringType::FromQString(missing)).ToQString(),
              QStringLiteral("The file can't be read."));
    EXPECT_EQ(Doubles(mesh_edit_undo_count(m.id)), (std::vector<double>{1, 1}));

    const QString obj = dir.filePath(QStringLiteral("cube.obj"));
    const QString side = dir.filePath(QStringLiteral("cube.zbmesh"));
    m.mesh().edges[0].flags |= EDGE_SEAM;
    ASSERT_TRUE(mesh_edit_save_obj(m.id, StringType::FromQString(obj)));
    ASSERT_TRUE(mesh_edit_sidecar_save(m.id, StringType::FromQString(side), StringType::FromQString(obj)));
    Registered back;
    mesh_edit_undo_push(back.id);
    EXPECT_EQ(mesh_edit_load_obj(back.id, StringType::FromQString(obj)).ToQString(), QString());
    EXPECT_EQ(back.mesh().verts.size(), 8u);
    EXPECT_EQ(Doubles(mesh_edit_undo_count(back.id))[0], 1);
    ASSERT_TRUE(mesh_edit_sidecar_load(back.id, StringType::FromQString(side), StringType::FromQString(obj)));
    const std::vector<double> flags = Doubles(mesh_edit_edge_flags(back.id));
    EXPECT_EQ(std::count_if(flags.begin(), flags.end(), [](double f) { return int(f) & EDGE_SEAM; }), 1);
}

TEST(MeshScriptsFiles, ApplyOffsetsTakesCompleteGroupsOfValidVertices) {
    Registered m(Cube());
    m.mesh().has_custom_normals = 1;
    for (MeshFace& f : m.mesh().faces) f.normals.assign(f.verts.size(), Vec3{1, 0, 0});
    const double x0 = m.mesh().verts[0].x, x2 = m.mesh().verts[2].x;
    EXPECT_EQ(mesh_edit_apply_offsets(m.id, Arr({0, 1, 0, 0, 2.5, 1, 0, 0, 1, 0, 0})), 1);
    EXPECT_EQ(m.mesh().verts[0].x, x0 + 1);
    EXPECT_EQ(m.mesh().verts[2].x, x2);
    EXPECT_EQ(m.mesh().has_custom_normals, 0);
    EXPECT_EQ(mesh_edit_apply_offsets(m.id, Arr({-1, 1, 0, 0, 8, 1, 0, 0, 0, 1})), 0);
}

TEST(MeshScriptsFiles, NormalsCheckComparesBothCornerNormalPaths) {
    Registered empty;
    EXPECT_EQ(mesh_edit_normals_check(empty.id), 0);
    EditMesh cube = Cube();
    for (MeshFace& f : cube.faces) f.smooth = 1;
    Registered m(std::move(cube));
    EXPECT_LT(mesh_edit_normals_check(m.id), 1e-12);
}

}  // namespace
}  // namespace CppProject
