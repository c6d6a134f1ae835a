// Merge, dissolve and delete on small fixtures.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <functional>

namespace CppProject::OpsTest {
namespace {

EditMesh Points(std::initializer_list<Vec3> points) {
    EditMesh m;
    for (const Vec3& p : points) m.AddVert(p, FLAG_SELECTED);
    return m;
}

EditMesh GridWith(int32_t mode, std::function<void(EditMesh&)> select) {
    EditMesh m = Grid(2, 2, 2.0);
    m.select_mode = mode;
    select(m);
    return m;
}

TEST(MeshOpsMerge, Cases) {
    RunCases({
        {"two vertices at centre", [] { EditMesh m = Grid(1, 1); SelectVerts(m, {0, 1}); return m; },
         [](EditMesh& m) { return MeshMerge(m, 0, 0); }, {1, 3, 3, 1}},
        {"a quad's four vertices at centre", [] { EditMesh m = Grid(1, 1); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshMerge(m, 0, 0); }, {3, 1, 0, 0}},
        {"coincident seam vertex", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}},
                                {{0, 1, 2}, {3, 4, 5}});
             SelectAllFaces(m);
             return m;
         }, [](EditMesh& m) { return MeshMerge(m, 1, 0.0001); }, {1, 5, 6, 2}},
        {"not transitive along a line", [] { return Points({{0, 0, 0}, {0.8, 0, 0}, {1.6, 0, 0}}); },
         [](EditMesh& m) { return MeshMerge(m, 1, 1.0); }, {1, 2, 0, 0}},
        {"negative distance welds only exact copies", [] { return Points({{0, 0, 0}, {0, 0, 0}, {1e-9, 0, 0}}); },
         [](EditMesh& m) { return MeshMerge(m, 1, -5.0); }, {1, 2, 0, 0}},
        {"one selected vertex", [] { EditMesh m = Grid(1, 1); SelectVerts(m, {2}); return m; },
         [](EditMesh& m) { return MeshMerge(m, 0, 0); }, {0, 4, 4, 1}},
        {"nothing close enough", [] { return Points({{0, 0, 0}, {5, 0, 0}}); },
         [](EditMesh& m) { return MeshMerge(m, 1, 1.0); }, {0, 2, 0, 0}},
        {"duplicate face removed by any weld", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {5, 0, 0}},
                                {{0, 1, 2, 3}, {0, 3, 2, 1}});
             SelectVerts(m, {4, 5});
             return m;
         }, [](EditMesh& m) { return MeshMerge(m, 1, 0.001); }, {1, 5, 4, 1}},
    });
}

TEST(MeshOpsMerge, CentreAndTargetPositions) {
    EditMesh m = Grid(1, 1);
    SelectVerts(m, {0, 1});
    const Vec3 mid = (m.verts[0].Pos() + m.verts[1].Pos()) * 0.5;
    ASSERT_EQ(MeshMerge(m, 0, 0), 1);
    EXPECT_GE(VertAt(m, mid), 0);
    EXPECT_EQ(m.faces[0].verts.size(), 3u);

    EditMesh line = Points({{0, 0, 0}, {0.8, 0, 0}, {1.6, 0, 0}});
    ASSERT_EQ(MeshMerge(line, 1, 1.0), 1);
    EXPECT_GE(VertAt(line, {0, 0, 0}), 0);  // the target keeps its position
    EXPECT_GE(VertAt(line, {1.6, 0, 0}), 0);
}

TEST(MeshOpsDissolve, Cases) {
    RunCases({
        {"centre vertex of a 2x2 grid", [] { return GridWith(1, [](EditMesh& m) { SelectVerts(m, {4}); }); },
         [](EditMesh& m) { return MeshDissolve(m, 0); }, {4, 8, 8, 1}},
        {"edge from the centre to a side middle",
         [] { return GridWith(2, [](EditMesh& m) { SelectEdgeList(m, {EdgeOf(m, 4, 1)}); }); },
         [](EditMesh& m) { return MeshDissolve(m, 1); }, {1, 8, 10, 3}},
        {"all four faces", [] { return GridWith(4, [](EditMesh& m) { SelectAllFaces(m); }); },
         [](EditMesh& m) { return MeshDissolve(m, 2); }, {3, 8, 8, 1}},
        {"mode -1 follows face mode", [] { return GridWith(4, [](EditMesh& m) { SelectAllFaces(m); }); },
         [](EditMesh& m) { return MeshDissolve(m, -1); }, {3, 8, 8, 1}},
        {"opposite windings stay apart", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                                {{0, 1, 2, 3}, {1, 2, 5, 4}});
             SelectAllFaces(m);
             return m;
         }, [](EditMesh& m) { return MeshDissolve(m, 2); }, {0, 6, 7, 2}},
        {"closed cube has no boundary", [] { EditMesh m = Cube(); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshDissolve(m, 2); }, {0, 8, 12, 6}},
        {"a tube has two boundary loops", [] {
             EditMesh m = Cube();
             m.faces[2].flags |= FLAG_DELETED;  // +Y
             m.faces[3].flags |= FLAG_DELETED;  // -Y
             m.Compact();
             SelectAllFaces(m);
             return m;
         }, [](EditMesh& m) { return MeshDissolve(m, 2); }, {0, 8, 12, 4}},
        {"faces touching at one vertex", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, {{0, 1, 2}, {2, 3, 4}});
             SelectAllFaces(m);
             return m;
         }, [](EditMesh& m) { return MeshDissolve(m, 2); }, {0, 5, 6, 2}},
        {"two-edge vertex of a triangle stays", [] {
             EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
             SelectVerts(m, {0});
             return m;
         }, [](EditMesh& m) { return MeshDissolve(m, 0); }, {0, 3, 3, 1}},
        {"loose chain a-v-b", [] {
             EditMesh m;
             m.AddVert({0, 0, 0}, 0);
             m.AddVert({1, 0, 0}, FLAG_SELECTED);
             m.AddVert({2, 0, 0}, 0);
             m.AddEdge(0, 1, 0);
             m.AddEdge(1, 2, 0);
             m.Compact();
             return m;
         }, [](EditMesh& m) { return MeshDissolve(m, 0); }, {1, 2, 1, 0}},
        {"vertex with a loose edge is kept", [] {
             return GridWith(1, [](EditMesh& m) {
                 const int32_t extra = m.AddVert({0, 1, 0}, 0);
                 m.AddEdge(4, extra, 0);
                 m.Compact();
                 SelectVerts(m, {4});
             });
         }, [](EditMesh& m) { return MeshDissolve(m, 0); }, {3, 10, 9, 1}},
        {"nothing selected", [] { return Grid(2, 2, 2.0); }, [](EditMesh& m) { return MeshDissolve(m, 2); },
         {0, 9, 12, 4}},
    });
}

TEST(MeshOpsDissolve, MergedFaceKeepsWindingAndClearsSelection) {
    EditMesh m = Grid(2, 2, 2.0);
    SelectVerts(m, {4});
    ASSERT_EQ(MeshDissolve(m, 0), 4);
    ASSERT_EQ(m.faces.size(), 1u);
    EXPECT_GT(UnitNormal(m, 0).y, 0.999);
    EXPECT_TRUE(m.SelectedVerts().empty());
    EXPECT_TRUE(m.SelectedFaces().empty());
    EXPECT_EQ(VertAt(m, {0, 0, 0}), -1);
}

TEST(MeshOpsDelete, Cases) {
    auto cube_with = [](std::function<void(EditMesh&)> select) {
        return [select] {
            EditMesh m = Cube();
            select(m);
            return m;
        };
    };
    RunCases({
        {"cube face, mode 2", cube_with([](EditMesh& m) { SelectFaces(m, {0}); }),
         [](EditMesh& m) { return MeshDelete(m, 2); }, {1, 8, 12, 5}},
        {"cube corner, mode 0", cube_with([](EditMesh& m) { SelectVerts(m, {0}); }),
         [](EditMesh& m) { return MeshDelete(m, 0); }, {1, 7, 9, 3}},
        {"cube edge, mode 1", cube_with([](EditMesh& m) { m.select_mode = 2; SelectEdgeList(m, {0}); }),
         [](EditMesh& m) { return MeshDelete(m, 1); }, {1, 8, 11, 4}},
        {"negative mode acts as faces", cube_with([](EditMesh& m) { SelectFaces(m, {0}); }),
         [](EditMesh& m) { return MeshDelete(m, -3); }, {1, 8, 12, 5}},
        {"single quad, mode 2", [] { EditMesh m = Grid(1, 1); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshDelete(m, 2); }, {1, 0, 0, 0}},
        {"single quad, mode 3", [] { EditMesh m = Grid(1, 1); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshDelete(m, 3); }, {1, 4, 4, 0}},
        {"quad edge, mode 4", [] { EditMesh m = Grid(1, 1); m.select_mode = 2; SelectEdgeList(m, {0}); return m; },
         [](EditMesh& m) { return MeshDelete(m, 4); }, {1, 4, 3, 0}},
        {"unselected loose edge survives", [] {
             EditMesh m = Grid(1, 1);
             const int32_t a = m.AddVert({5, 0, 0}, 0), b = m.AddVert({6, 0, 0}, 0);
             m.AddEdge(a, b, 0);
             m.Compact();
             SelectFaces(m, {0});
             return m;
         }, [](EditMesh& m) { return MeshDelete(m, 2); }, {1, 2, 1, 0}},
        {"hidden selected isolated vertex goes in mode 0", [] {
             EditMesh m = Grid(1, 1);
             m.AddVert({5, 0, 0}, FLAG_SELECTED | FLAG_HIDDEN);
             SelectVerts(m, {0});
             m.verts[4].flags = FLAG_SELECTED | FLAG_HIDDEN;
             return m;
         }, [](EditMesh& m) { return MeshDelete(m, 0); }, {1, 0, 0, 0}},
        {"isolated vertex stays in mode 2", [] {
             EditMesh m = Grid(1, 1);
             m.AddVert({5, 0, 0}, 0);
             SelectAllFaces(m);
             m.verts[4].flags = FLAG_SELECTED;
             return m;
         }, [](EditMesh& m) { return MeshDelete(m, 2); }, {1, 1, 0, 0}},
        {"mode above 4 removes faces but no vertex", [] { EditMesh m = Grid(1, 1); SelectAllFaces(m); return m; },
         [](EditMesh& m) { return MeshDelete(m, 9); }, {1, 4, 0, 0}},
        {"nothing selected", [] { return Cube(); }, [](EditMesh& m) { return MeshDelete(m, 0); }, {0, 8, 12, 6}},
    });
}

TEST(MeshOpsDelete, NothingStaysSelected) {
    EditMesh m = Cube();
    SelectFaces(m, {0});
    ASSERT_EQ(MeshDelete(m, 3), 1);
    EXPECT_TRUE(m.SelectedVerts().empty());
    EXPECT_TRUE(m.SelectedEdges().empty());
    EXPECT_TRUE(m.SelectedFaces().empty());
    // Only-faces keeps every edge of the removed face.
    EXPECT_EQ(m.edges.size(), 12u);
}

}  // namespace
}  // namespace CppProject::OpsTest
