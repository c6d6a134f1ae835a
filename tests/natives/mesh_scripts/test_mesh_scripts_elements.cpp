// Mesh script functions over lifecycle, single elements, materials, marks and
// bulk data; the failure values for an id that names no mesh; calls through
// the script bindings with dynamic arguments.
#include "tests/natives/mesh_scripts/mesh_scripts_fixtures.h"

#include "runtime/core/script.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

extern "C" const CppProject::ScriptCallable zb_script_callable_mesh_edit_vert_get;
extern "C" const CppProject::ScriptCallable zb_script_callable_mesh_edit_add_face;
extern "C" const CppProject::ScriptCallable zb_script_callable_mesh_edit_data_set;

namespace CppProject {
namespace {

using namespace MeshScriptTest;
using MeshFixtures::Build;
using MeshFixtures::Cube;

EditMesh Quad() { return Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); }

TEST(MeshScriptsLifecycle, IdsAreNeverReusedAndAFailedCopyTakesNoId) {
    const int64_t a = mesh_edit_create();
    const int64_t b = mesh_edit_create();
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(mesh_edit_destroy(a));
    EXPECT_FALSE(mesh_edit_destroy(a));
    EXPECT_FALSE(mesh_edit_exists(a));
    EXPECT_EQ(mesh_edit_copy(a), -1);
    const int64_t c = mesh_edit_create();
    EXPECT_EQ(c, b + 1);  // neither a's id nor a slot taken by the failed copy
    mesh_edit_destroy(b);
    mesh_edit_destroy(c);
}

TEST(MeshScriptsLifecycle, CopyAndClearKeepWhatTheySay) {
    Registered src(Cube());
    src.mesh().select_mode = 4;
    ASSERT_TRUE(mesh_edit_undo_push(src.id));
    const int64_t copy = mesh_edit_copy(src.id);
    ASSERT_GT(copy, src.id);
    EXPECT_EQ(FindEditMesh(copy)->topology_valid, 0);
    EXPECT_EQ(Doubles(mesh_edit_stats(copy))[0], 8);
    EXPECT_EQ(Doubles(mesh_edit_undo_count(copy)), (std::vector<double>{0, 0}));
    EXPECT_TRUE(mesh_edit_clear(src.id));
    EXPECT_EQ(Doubles(mesh_edit_stats(src.id))[0], 0);
    EXPECT_EQ(src.mesh().select_mode, 4);
    EXPECT_EQ(Doubles(mesh_edit_undo_count(src.id)), (std::vector<double>{1, 0}));
    mesh_edit_destroy(copy);
}

// Every function of this file answers an id that names no mesh with its
// failure value and no change.
TEST(MeshScriptsLifecycle, MissingIdGivesTheFailureValues) {
    const int64_t none = mesh_edit_create();
    mesh_edit_destroy(none);
    EXPECT_FALSE(mesh_edit_clear(none));
    EXPECT_EQ(mesh_edit_stats(none).length, 0);
    EXPECT_EQ(mesh_edit_vert_get(none, 0).length, 0);
    EXPECT_FALSE(mesh_edit_vert_set(none, 0, 1, 2, 3));
    EXPECT_EQ(mesh_edit_add_vert(none, 1, 2, 3), -1);
    EXPECT_EQ(mesh_edit_add_face(none, Arr({0, 1, 2}), ArrType(), 0), -1);
    EXPECT_EQ(mesh_edit_edge_get(none, 0).length, 0);
    EXPECT_EQ(mesh_edit_face_get(none, 0).length, 0);
    EXPECT_EQ(mesh_edit_face_flags(none).length, 0);
    EXPECT_EQ(mesh_edit_uvs_set(none, Arr({0}), Arr({0, 0})), 0);
    EXPECT_EQ(Doubles(mesh_edit_active(none)), (std::vector<double>{-1, -1}));
    EXPECT_EQ(mesh_edit_material_add(none, Str("a")), -1);
    EXPECT_FALSE(mesh_edit_material_rename(none, 0, Str("a")));
    EXPECT_EQ(mesh_edit_data(none).length, 0);
    EXPECT_FALSE(mesh_edit_data_set(none, VarType(mesh_edit_data(none))));
    EXPECT_EQ(mesh_edit_select_mode(none, 2), 0);
    EXPECT_EQ(Doubles(mesh_edit_pick(none, 0, 0, 0, 10)), (std::vector<double>{-1, -1, 0}));
    EXPECT_EQ(Doubles(mesh_edit_selection_center(none, 0)), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(mesh_edit_nearest_selected(none, 0, 0), -1);
    EXPECT_EQ(mesh_edit_extrude(none, 1), 0);
    EXPECT_EQ(mesh_edit_separate_loose(none, 10).length, 0);
    EXPECT_FALSE(mesh_edit_undo_push(none));
    EXPECT_EQ(Doubles(mesh_edit_undo_count(none)), (std::vector<double>{0, 0}));
    EXPECT_EQ(mesh_edit_serialize(none).ToQString(), QString());
    EXPECT_EQ(mesh_edit_load_obj(none, Str("x.obj")).ToQString(), QStringLiteral("No such mesh."));
    EXPECT_EQ(mesh_edit_normals_check(none), -1);
    EXPECT_EQ(mesh_edit_vbuffer(none, Identity(), ArrType()), -1);
    EXPECT_EQ(Doubles(mesh_edit_snap_find(none, 0, 0, 7, 10)),
              (std::vector<double>{-1, -1, 0, 0, 0, 0, 0, 0, 0, -1e300}));
}

TEST(MeshScriptsElements, VertexAndFaceAccess) {
    Registered m(Quad());
    m.mesh().verts[2].flags = FLAG_SELECTED;
    EXPECT_EQ(Doubles(mesh_edit_vert_get(m.id, 2)), (std::vector<double>{1, 1, 0, 1, 0}));
    EXPECT_EQ(mesh_edit_vert_get(m.id, 4).length, 0);
    EXPECT_EQ(mesh_edit_vert_get(m.id, -1).length, 0);
    EXPECT_FALSE(mesh_edit_vert_set(m.id, 4, 0, 0, 0));

    EXPECT_TRUE(mesh_edit_face_uv_set(m.id, 0, 3, 0.25, 0.75));
    EXPECT_FALSE(mesh_edit_face_uv_set(m.id, 0, 4, 0, 0));
    const ArrType face = mesh_edit_face_get(m.id, 0);
    ASSERT_EQ(face.length, 7);
    EXPECT_EQ(face.Get(4).ToReal(), 1);  // has_uv set by the UV write
    EXPECT_EQ(Doubles(*face.data[5].Arr()), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Doubles(*face.data[6].Arr()), (std::vector<double>{0, 0, 0, 0, 0, 0, 0.25, 0.75}));

    const ArrType edge = mesh_edit_edge_get(m.id, 0);
    ASSERT_EQ(edge.length, 7);
    EXPECT_EQ(edge.Get(6).ToReal(), 1);  // one face on the edge
    EXPECT_EQ(mesh_edit_add_vert(m.id, 5, 5, 5), 4);
    EXPECT_EQ(m.mesh().topology_valid, 0);
}

TEST(MeshScriptsElements, VertexMoveDropsEveryCustomNormal) {
    Registered m(Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}}));
    m.mesh().has_custom_normals = 1;
    for (MeshFace& f : m.mesh().faces) f.normals.assign(f.verts.size(), Vec3{0, 0, 1});
    m.mesh().projection_valid = 1;
    ASSERT_TRUE(mesh_edit_vert_set(m.id, 0, 0, 0, 1));
    EXPECT_EQ(m.mesh().has_custom_normals, 0);
    EXPECT_TRUE(m.mesh().faces[1].normals.empty());  // the face away from vertex 0 too
    EXPECT_EQ(m.mesh().projection_valid, 0);
}

TEST(MeshScriptsElements, AddFace) {
    struct Case {
        const char* name;
        int materials;
        std::vector<double> corners, uvs;
        int64_t material;
        int64_t result;
        int32_t face_material;
        size_t material_count;
    } cases[] = {
        {"repeated corner compacted away", 1, {0, 1, 1, 2}, {}, 0, 0, 0, 1},
        {"only two distinct corners", 1, {0, 1, 1}, {}, 0, -1, 0, 1},
        {"too few corners", 1, {0, 1}, {}, 0, -1, 0, 1},
        {"corner out of range", 1, {0, 1, 4}, {}, 0, -1, 0, 1},
        {"negative corner", 1, {0, 1, -1}, {}, 0, -1, 0, 1},
        {"material out of range uses 0", 2, {0, 1, 2}, {}, 5, 0, 0, 2},
        {"no materials adds the empty name", 0, {0, 1, 2}, {}, 0, 0, 0, 1},
        {"existing material kept", 2, {0, 1, 2, 3}, {0, 0, 1, 0, 1, 1, 0, 1}, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        EditMesh mesh;
        for (int i = 0; i < c.materials; ++i) mesh.materials.push_back("m" + std::to_string(i));
        for (int i = 0; i < 4; ++i) mesh.AddVert({double(i & 1), double(i >> 1), 0}, 0);
        Registered m(std::move(mesh));
        EXPECT_EQ(mesh_edit_add_face(m.id, Arr(c.corners), Arr(c.uvs), c.material), c.result) << c.name;
        EXPECT_EQ(m.mesh().materials.size(), c.material_count) << c.name;
        if (c.result < 0) continue;
        const MeshFace& f = m.mesh().faces[size_t(c.result)];
        EXPECT_EQ(f.material, c.face_material) << c.name;
        EXPECT_EQ(f.has_uv, c.uvs.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(MeshFixtures::BrokenInvariant(m.mesh()), "") << c.name;
    }
}

TEST(MeshScriptsElements, UvsSetStopsAtTheFirstFaceItCannotFill) {
    Registered m(Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {1, 4, 2}}));
    // Face 0 takes six values, face 1 would need six more but only four remain.
    EXPECT_EQ(mesh_edit_uvs_set(m.id, Arr({0, 1}), Arr({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), 1);
    EXPECT_EQ(m.mesh().faces[0].uvs, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.mesh().faces[1].has_uv, 0);
    EXPECT_EQ(mesh_edit_uvs_set(m.id, Arr({1, 7, 0}), Arr({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2})), 1);
    EXPECT_EQ(m.mesh().faces[0].uvs[0], 1);  // the walk stopped at face 7
}

TEST(MeshScriptsElements, MaterialsRenameSelectionAndMarks) {
    EditMesh mesh = Cube();
    mesh.materials = {"a", "b"};
    mesh.faces[1].material = mesh.faces[2].material = 1;
    Registered m(std::move(mesh));
    EXPECT_EQ(mesh_edit_material_add(m.id, Str("b")), 1);
    EXPECT_EQ(mesh_edit_material_add(m.id, Str("c")), 2);
    EXPECT_TRUE(mesh_edit_material_rename(m.id, 1, Str("a")));
    EXPECT_EQ(m.mesh().faces[1].material, 0);
    EXPECT_EQ(m.mesh().materials, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(mesh_edit_material_rename(m.id, 2, Str("Red Brick")));
    EXPECT_EQ(Doubles(mesh_edit_materials(m.id)).size(), 3u);
    EXPECT_EQ(mesh_edit_materials(m.id).Get(2).ToStr().ToQString(), QStringLiteral("Red Brick"));
    EXPECT_FALSE(mesh_edit_material_rename(m.id, 3, Str("x")));

    mesh_edit_select_mode(m.id, 4);
    ASSERT_TRUE(mesh_edit_select(m.id, 2, 0, true));
    ASSERT_TRUE(mesh_edit_select(m.id, 2, 3, true));
    EXPECT_EQ(Doubles(mesh_edit_selected(m.id, 2)), (std::vector<double>{0, 3}));
    EXPECT_EQ(mesh_edit_set_material(m.id, 2), 2);
    EXPECT_EQ(mesh_edit_set_material(m.id, 2), 0);
    EXPECT_EQ(mesh_edit_set_material(m.id, 3), 0);
    EXPECT_EQ(mesh_edit_set_smooth(m.id, true), 2);
    EXPECT_EQ(Doubles(mesh_edit_face_flags(m.id))[0], 1 + 4);  // selected, own UVs

    const int64_t edges = int64_t(mesh_edit_selected(m.id, 1).length);
    ASSERT_GT(edges, 0);
    EXPECT_EQ(mesh_edit_mark_edges(m.id, 1, true), edges);
    EXPECT_EQ(mesh_edit_mark_edges(m.id, 1, true), 0);
    EXPECT_EQ(mesh_edit_mark_edges(m.id, 0, true), edges);
    const std::vector<double> flags = Doubles(mesh_edit_edge_flags(m.id));
    EXPECT_EQ(std::count(flags.begin(), flags.end(), double(FLAG_SELECTED | EDGE_SEAM | EDGE_SHARP)), edges);
    EXPECT_EQ(mesh_edit_mark_edges(m.id, 1, false), edges);
}

TEST(MeshScriptsBulkData, RoundTripKeepsGeometryAndEdgeMarksButNotVertexSelection) {
    EditMesh mesh = Cube(2);
    mesh.materials = {"stone", "wood"};
    mesh.faces[2].material = 1;
    mesh.faces[3].smooth = 1;
    mesh.faces[4].has_uv = 0;
    mesh.faces[0].uvs[1] = 0.5;
    mesh.edges[3].flags |= EDGE_SEAM | FLAG_SELECTED;
    mesh.edges[5].flags |= EDGE_SHARP | FLAG_HIDDEN;
    mesh.verts[1].flags |= FLAG_SELECTED;
    mesh.mtllib = "lib.mtl";
    Registered a(std::move(mesh));
    Registered b;
    FindEditMesh(b.id)->mtllib = "kept.mtl";
    mesh_edit_undo_push(b.id);
    ASSERT_TRUE(mesh_edit_data_set(b.id, VarType(mesh_edit_data(a.id))));
    const EditMesh& x = a.mesh();
    const EditMesh& y = b.mesh();
    ASSERT_EQ(y.verts.size(), x.verts.size());
    ASSERT_EQ(y.faces.size(), x.faces.size());
    ASSERT_EQ(y.edges.size(), x.edges.size());
    for (size_t v = 0; v < x.verts.size(); ++v) EXPECT_EQ(y.verts[v].Pos().x, x.verts[v].Pos().x);
    for (size_t f = 0; f < x.faces.size(); ++f) {
        EXPECT_EQ(y.faces[f].verts, x.faces[f].verts);
        EXPECT_EQ(y.faces[f].uvs, x.faces[f].uvs);
        EXPECT_EQ(y.faces[f].material, x.faces[f].material);
        EXPECT_EQ(y.faces[f].smooth, x.faces[f].smooth);
        EXPECT_EQ(y.faces[f].has_uv, x.faces[f].has_uv);
    }
    for (size_t e = 0; e < x.edges.size(); ++e) {
        EXPECT_EQ(y.edges[e].vert_a, x.edges[e].vert_a);
        EXPECT_EQ(y.edges[e].flags, x.edges[e].flags & 15);
    }
    EXPECT_EQ(y.materials, x.materials);
    EXPECT_EQ(y.verts[1].flags, 0);
    EXPECT_EQ(y.mtllib, "kept.mtl");
    EXPECT_EQ(y.undo_stack.size(), 1u);
    EXPECT_EQ(MeshFixtures::BrokenInvariant(y), "");
}

TEST(MeshScriptsBulkData, DataSetIsAllOrNothing) {
    // Three vertices and one triangle; each case changes one part of it.
    auto data = [](std::function<void(std::vector<std::vector<double>>&)> change, int names = 1, int parts = 10) {
        std::vector<std::vector<double>> p = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {3}, {0, 1, 2}, {0, 0, 1, 0, 0, 1}, {0},
                                              {0}, {}, {}, {0}, {}};
        change(p);
        ArrType out;
        for (int i = 0; i < parts; ++i) {
            if (i == 6) {
                ArrType n;
                for (int k = 0; k < names; ++k) n.Push(VarType(Str("m")));
                out.Push(VarType(std::move(n)));
            } else {
                out.Push(VarType(Arr(p[size_t(i)])));
            }
        }
        return VarType(std::move(out));
    };
    using P = std::vector<std::vector<double>>;
    struct Case {
        const char* name;
        VarType value;
        bool ok;
        size_t edges;
    };
    Case cases[] = {
        {"the plain triangle", data([](P&) {}), true, 3},
        {"seven elements", data([](P&) {}, 1, 7), false, 0},
        {"eight elements", data([](P& p) { p[8] = {0}; }, 1, 8), true, 3},
        {"face of two corners", data([](P& p) { p[1] = {2}; }), false, 0},
        {"corner outside the vertices", data([](P& p) { p[2] = {0, 1, 3}; }), false, 0},
        {"too few UVs", data([](P& p) { p[3].pop_back(); }), false, 0},
        {"edge from a vertex to itself", data([](P& p) { p[7] = {1, 1}; }), false, 0},
        {"edge end outside", data([](P& p) { p[7] = {1, 9}; }), false, 0},
        {"repeated pair gives two edges, face side not added again", data([](P& p) { p[7] = {0, 1, 1, 0, 2}; }), true,
         4},
        {"repeated corner collapses", data([](P& p) { p[1] = {4}, p[2] = {0, 1, 1, 2}, p[3] = {0, 0, 0, 0, 0, 0, 0, 0}; }),
         true, 3},
        {"repeated corners leaving two fail", data([](P& p) { p[2] = {0, 1, 0}; }), false, 0},
    };
    for (Case& c : cases) {
        Registered m(Quad());
        EXPECT_EQ(mesh_edit_data_set(m.id, c.value), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(m.mesh().verts.size(), 4u) << c.name;  // untouched
            continue;
        }
        EXPECT_EQ(m.mesh().edges.size(), c.edges) << c.name;
        EXPECT_EQ(m.mesh().faces.size(), 1u) << c.name;
    }
    // Eight elements: every face has UVs of its own and every edge flags 0.
    Registered m(Quad());
    ASSERT_TRUE(mesh_edit_data_set(m.id, data([](P& p) { p[7] = {0, 1}; }, 1, 8)));
    EXPECT_EQ(m.mesh().faces[0].has_uv, 1);
    EXPECT_EQ(m.mesh().edges[0].flags, 0);
    // No names: faces get the empty material name.
    ASSERT_TRUE(mesh_edit_data_set(m.id, data([](P&) {}, 0)));
    EXPECT_EQ(m.mesh().materials, (std::vector<std::string>{""}));
    // Element 6 that is not an array fails.
    ArrType bad;
    for (int i = 0; i < 10; ++i) bad.Push(VarType(ArrType()));
    bad.data[6] = VarType(1.0);
    EXPECT_FALSE(mesh_edit_data_set(m.id, VarType(std::move(bad))));
}

TEST(MeshScriptsBindings, DynamicArgumentsConvert) {
    Registered m(Quad());
    const MeshVert v1 = m.mesh().verts[1];
    VarType args[] = {VarType(double(m.id)), VarType(1.9)};
    const VarType got = zb_script_callable_mesh_edit_vert_get(0, 0, VarArgs(args, args + 2));
    ASSERT_EQ(got.type, VarType::TArray);
    EXPECT_EQ(Doubles(*got.Arr())[0], v1.x);

    // Corners as Integers, a missing material (Undefined reads as 0).
    m.mesh().AddVert({3, 3, 0}, 0);
    ArrType corners;
    for (int64_t c : {1, 4, 2}) corners.Push(VarType(c));
    VarType face_args[] = {VarType(m.id), VarType(corners), VarType(ArrType())};
    const VarType face = zb_script_callable_mesh_edit_add_face(0, 0, VarArgs(face_args, face_args + 3));
    EXPECT_EQ(face.type, VarType::TInteger);
    EXPECT_EQ(face.ToInt(), 1);

    // A missing bulk-data argument fails cleanly.
    VarType only_id[] = {VarType(m.id)};
    EXPECT_FALSE(zb_script_callable_mesh_edit_data_set(0, 0, VarArgs(only_id, only_id + 1)).ToBool());
}

}  // namespace
}  // namespace CppProject
