// Flip, recalculation and split of face windings; join and separate.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>

namespace CppProject::OpsTest {
namespace {

// Faces whose normal points away from the centre.
int OutwardFaces(const EditMesh& m, Vec3 centre) {
    int n = 0;
    for (size_t f = 0; f < m.faces.size(); ++f)
        n += Vec3Dot(m.FaceNormal(m.faces[f]), m.FaceCentre(m.faces[f]) - centre) > 0 ? 1 : 0;
    return n;
}

TEST(MeshOpsNormals, RecalculationCases) {
    struct Case {
        const char* name;
        std::function<void(EditMesh&)> spoil;  // on an all-selected cube
        bool inside;
        int32_t result;
        int outward_after;
    };
    const std::vector<Case> cases = {
        {"all flipped, outward", [](EditMesh& m) { MeshFlipSelected(m); }, false, 6, 6},
        {"one later face inward, outward", [](EditMesh& m) { m.faces[3].Flip(); }, false, 1, 6},
        {"one later face inward, inward", [](EditMesh& m) { m.faces[3].Flip(); }, true, 7, 0},
        {"lowest face inward, outward", [](EditMesh& m) { m.faces[0].Flip(); }, false, 11, 6},
        {"already outward", [](EditMesh&) {}, false, 0, 6},
    };
    for (const Case& c : cases) {
        EditMesh m = Cube();
        SelectAllFaces(m);
        c.spoil(m);
        EXPECT_EQ(MeshRecalcNormals(m, c.inside), c.result) << c.name;
        EXPECT_EQ(OutwardFaces(m, {0, 0, 0}), c.outward_after) << c.name;
        EXPECT_EQ(m.SelectedFaces().size(), 6u) << c.name;
        ExpectValid(m, c.name);
    }
}

TEST(MeshOpsNormals, RegionsAreDecidedSeparately) {
    EditMesh m = Cube();
    m.AddPrimitive("cube", {1.0}, MeshMatrixTranslate({3, 0, 0}));
    SelectAllFaces(m);
    ASSERT_EQ(MeshFlipSelected(m), 12);
    for (int f = 0; f < 6; ++f) m.faces[f].Flip();  // only the second cube is inward now
    EXPECT_EQ(MeshRecalcNormals(m, false), 6);
    EXPECT_NEAR(SignedVolume6(m), 12.0, 1e-9);

    // A single open quad encloses nothing and is never flipped.
    EditMesh quad = Grid(1, 1);
    SelectAllFaces(quad);
    EXPECT_EQ(MeshRecalcNormals(quad, false), 0);
    EXPECT_EQ(MeshRecalcNormals(quad, true), 0);
}

TEST(MeshOpsNormals, ThreeFaceEdgeSeparatesRegions) {
    // Three quads on one edge (0-1): none is joined to another, so only the
    // volume of each alone decides, and a flat face has none.
    EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}, {1, -1, 0}, {0, -1, 0}},
                       {{0, 1, 2, 3}, {1, 0, 5, 4}, {0, 1, 6, 7}});
    SelectAllFaces(m);
    EXPECT_EQ(MeshRecalcNormals(m, false), 0);
}

TEST(MeshOpsSplit, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        Shape want;
    };
    const std::vector<Case> cases = {
        {"one face of a cube", [] { EditMesh m = Cube(); SelectFaces(m, {0}); return m; }, {4, 12, 16, 6}},
        {"all faces of a closed cube", [] { EditMesh m = Cube(); SelectAllFaces(m); return m; }, {0, 8, 12, 6}},
        {"vertex with a loose edge", [] {
             EditMesh m = Grid(1, 1);
             const int32_t extra = m.AddVert({3, 0, 0}, 0);
             m.AddEdge(0, extra, 0);
             m.Compact();
             SelectFaces(m, {0});
             return m;
         }, {1, 6, 5, 1}},
        {"nothing selected", [] { return Cube(); }, {0, 8, 12, 6}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        ExpectShape(m, MeshSplit(m), c.want, c.name);
    }
}

TEST(MeshOpsSplit, SplitFaceBecomesItsOwnPart) {
    EditMesh m = Cube();
    SelectFaces(m, {0});
    ASSERT_EQ(MeshSplit(m), 4);
    int32_t parts = 0;
    MeshLooseParts(m, parts);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
    for (int32_t v : m.faces[0].verts) EXPECT_GE(v, 8);
}

TEST(MeshOpsJoin, SeparateAndJoinBack) {
    EditMesh cube = Cube();
    SelectFaces(cube, {0});
    EditMesh part;
    ASSERT_EQ(MeshSeparate(cube, part), 1);
    EXPECT_EQ(cube.verts.size(), 8u);
    EXPECT_EQ(cube.edges.size(), 12u);
    EXPECT_EQ(cube.faces.size(), 5u);
    EXPECT_EQ(part.verts.size(), 4u);
    EXPECT_EQ(part.edges.size(), 4u);
    EXPECT_EQ(part.faces.size(), 1u);
    EXPECT_TRUE(cube.SelectedVerts().empty());
    ExpectValid(cube, "source");
    ExpectValid(part, "target");

    ASSERT_EQ(MeshJoin(cube, part, MeshMatrixTranslate({0, 5, 0})), 1);
    EXPECT_EQ(cube.verts.size(), 12u);
    EXPECT_EQ(cube.edges.size(), 16u);
    EXPECT_EQ(cube.faces.size(), 6u);
    EXPECT_EQ(cube.SelectedFaces(), std::vector<int32_t>{5});
    EXPECT_EQ(cube.SelectedEdges().size(), 4u);
    EXPECT_EQ(cube.SelectedVerts().size(), 4u);
    for (int32_t v : cube.faces[5].verts) EXPECT_NEAR(std::fabs(cube.verts[v].y - 5.0), 0.5, 1e-12);
    EXPECT_GE(VertAt(cube, {0.5, 5.5, 0.5}), 0);
    ExpectValid(cube, "joined");
    // The source is not changed and a mesh never joins itself.
    EXPECT_EQ(part.faces.size(), 1u);
    EXPECT_EQ(MeshJoin(cube, cube, MeshMatrixIdentity()), 0);
    EXPECT_EQ(cube.faces.size(), 6u);
}

TEST(MeshOpsJoin, MirroringMatrixFlipsCopiedFaces) {
    for (double sx : {1.0, -1.0}) {
        EditMesh target, source = Cube();
        MeshMatrix m = MeshMatrixIdentity();
        m[0] = sx;
        ASSERT_EQ(MeshJoin(target, source, m), 6);
        EXPECT_NEAR(SignedVolume6(target), 6.0, 1e-12) << sx;  // still outward
    }
}

TEST(MeshOpsJoin, MaterialsMergeByNameAndMarksSurvive) {
    EditMesh source = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    source.materials = {"wood", ""};
    source.faces[0].material = 0;
    source.faces[1].material = 1;
    source.edges[EdgeOf(source, 1, 2)].flags |= EDGE_SEAM;
    EditMesh target;
    target.materials = {"", "stone"};
    ASSERT_EQ(MeshJoin(target, source, MeshMatrixIdentity()), 2);
    EXPECT_EQ(target.materials, (std::vector<std::string>{"", "stone", "wood"}));
    EXPECT_EQ(target.faces[0].material, 2);
    EXPECT_EQ(target.faces[1].material, 0);
    EXPECT_TRUE(target.edges[EdgeOf(target, 1, 2)].flags & EDGE_SEAM);
}

TEST(MeshOpsSeparate, Cases) {
    {
        EditMesh source = Grid(1, 1);
        source.materials = {"a", "b", "c"};
        SelectFaces(source, {0});
        EditMesh target;
        EXPECT_EQ(MeshSeparate(source, target), 1);
        EXPECT_EQ(target.materials, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_TRUE(source.verts.empty());
    }
    {
        EditMesh source = Grid(1, 1);
        source.AddVert({4, 0, 0}, FLAG_SELECTED);
        EditMesh target;
        EXPECT_EQ(MeshSeparate(source, target), 0);  // only an isolated vertex moved
        EXPECT_EQ(source.verts.size(), 4u);
        EXPECT_EQ(target.verts.size(), 1u);
        EXPECT_EQ(target.verts[0].flags & FLAG_SELECTED, 0);
    }
    {
        EditMesh source = Grid(1, 1), target;
        EXPECT_EQ(MeshSeparate(source, target), 0);  // nothing selected
        EXPECT_EQ(source.faces.size(), 1u);
        EXPECT_TRUE(target.verts.empty());
        SelectAllFaces(source);
        EXPECT_EQ(MeshSeparate(source, source), 0);
        EXPECT_EQ(source.faces.size(), 1u);
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
