// Select similar over faces, edges and vertices.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <functional>

namespace CppProject::OpsTest {
namespace {

// Separate 1 x h rectangles in the XY plane, one per height, side by side.
EditMesh Rectangles(const std::vector<double>& heights) {
    EditMesh m;
    m.EnsureMaterial();
    double x = 0;
    for (double h : heights) {
        const int32_t b = int32_t(m.verts.size());
        m.AddVert({x, 0, 0}, 0);
        m.AddVert({x + 1, 0, 0}, 0);
        m.AddVert({x + 1, h, 0}, 0);
        m.AddVert({x, h, 0}, 0);
        m.AddFace({b, b + 1, b + 2, b + 3}, {}, 0, 0, 0);
        x += 2;
    }
    m.Compact();
    return m;
}

// Quads in the plane z = 0 plus one in z = 0.001 and one bent by 0.001 at a corner.
EditMesh PlanesFixture() {
    EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                        {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0},
                        {4, 0, 0.001}, {5, 0, 0.001}, {5, 1, 0.001}, {4, 1, 0.001},
                        {6, 0, 0}, {7, 0, 0}, {7, 1, 0.001}, {6, 1, 0}},
                       {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}});
    return m;
}

TEST(MeshOpsSimilar, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        int32_t kind;
        double threshold;
        int32_t count;
    };
    auto faces = [](std::function<EditMesh()> make, std::vector<int32_t> sel) {
        return [=] {
            EditMesh m = make();
            m.select_mode = 4;
            SelectFaces(m, sel);
            return m;
        };
    };
    auto edges = [](std::function<EditMesh()> make, std::function<std::vector<int32_t>(EditMesh&)> sel) {
        return [=] {
            EditMesh m = make();
            m.select_mode = 2;
            SelectEdgeList(m, sel(m));
            return m;
        };
    };
    auto verts = [](std::function<EditMesh()> make, std::vector<int32_t> sel) {
        return [=] {
            EditMesh m = make();
            SelectVerts(m, sel);
            return m;
        };
    };
    auto cube = [] { return Cube(); };
    auto grid = [] { return Grid(2, 2, 2.0); };
    const std::vector<Case> cases = {
        {"normal, threshold 0, cube", faces(cube, {0}), 0, 0.0, 1},
        {"normal, threshold 0, flat grid", faces(grid, {0}), 0, 0.0, 4},
        {"normal, 90 degrees reaches the sides", faces(cube, {0}), 0, 90.0, 5},
        {"area within one percent",
         faces([] { return Rectangles({1.0, 0.995, 1.005, 0.985, 1.015}); }, {0}), 1, 1.0, 3},
        {"zero area matches only zero area", faces([] { return Rectangles({0.0, 1e-13, 0.5}); }, {0}), 1, 50.0, 2},
        {"material", faces([] {
             EditMesh m = Grid(2, 2, 2.0);
             m.materials = {"a", "b"};
             m.faces[1].material = m.faces[3].material = 1;
             return m;
         }, {1}), 2, 0.0, 2},
        {"coplanar excludes a parallel plane and a bent quad", faces(PlanesFixture, {0}), 3, 1.0, 2},
        {"sides", faces([] {
             return Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {5, 0, 0},
                           {6, 0, 0}, {5, 1, 0}},
                          {{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9}});
         }, {0}), 4, 0.0, 2},
        {"a face kind without a row acts as sides", faces(grid, {0}), 7, 0.0, 4},
        {"length", edges(grid, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 0, 1)}; }), 10, 0.0, 12},
        {"direction treats reversed edges alike", edges([] {
             return Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {2, 0, 0}, {2, 1, 0}},
                          {{0, 1, 2}, {3, 4, 5}});
         }, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 0, 1)}; }), 11, 0.0, 2},
        {"seam: a non-seam edge selects every non-seam edge", edges([] {
             EditMesh m = Grid(2, 2, 2.0);
             m.edges[EdgeOf(m, 0, 1)].flags |= EDGE_SEAM;
             return m;
         }, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 4, 1)}; }), 12, 0.0, 11},
        {"sharp", edges([] {
             EditMesh m = Grid(2, 2, 2.0);
             m.edges[EdgeOf(m, 0, 1)].flags |= EDGE_SHARP;
             m.edges[EdgeOf(m, 4, 1)].flags |= EDGE_SHARP;
             return m;
         }, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 0, 1)}; }), 13, 0.0, 2},
        {"face count: boundary edges", edges(grid, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 0, 1)}; }),
         14, 0.0, 8},
        {"an edge kind without a row acts as face count",
         edges(grid, [](EditMesh& m) { return std::vector<int32_t>{EdgeOf(m, 0, 1)}; }), 17, 0.0, 8},
        {"vertex normal on a cube corner", verts(cube, {0}), 20, 1.0, 1},
        {"edge count: cube corners", verts(cube, {0}), 21, 0.0, 8},
        {"face count: grid corners", verts(grid, {0}), 22, 0.0, 4},
        {"a vertex kind without a row acts as face count", verts(grid, {4}), 25, 0.0, 1},
        {"hidden faces are never selected", faces([] {
             EditMesh m = Grid(2, 2, 2.0);
             m.faces[3].flags |= FLAG_HIDDEN;
             return m;
         }, {0}), 0, 0.0, 3},
        {"nothing selected", [] { return Grid(2, 2, 2.0); }, 0, 10.0, 0},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        EXPECT_EQ(MeshSelectSimilar(m, c.kind, c.threshold), c.count) << c.name;
        ExpectValid(m, c.name);
    }
}

TEST(MeshOpsSimilar, VertexModeFlushesToEdgesAndFaces) {
    EditMesh m = Grid(2, 2, 2.0);
    SelectVerts(m, {0});
    // Every grid vertex has the same +Y normal.
    ASSERT_EQ(MeshSelectSimilar(m, 20, 1.0), 9);
    EXPECT_EQ(m.SelectedEdges().size(), 12u);
    EXPECT_EQ(m.SelectedFaces().size(), 4u);
}

TEST(MeshOpsSimilar, ZeroLengthEdgeIsNeverSimilarInDirection) {
    EditMesh m;
    m.AddVert({0, 0, 0}, FLAG_SELECTED);
    m.AddVert({1, 0, 0}, FLAG_SELECTED);
    m.AddVert({5, 0, 0}, 0);
    m.AddVert({5, 0, 0}, 0);
    m.AddEdge(0, 1, FLAG_SELECTED);
    m.AddEdge(2, 3, 0);
    m.Compact();
    m.select_mode = 2;
    EXPECT_EQ(MeshSelectSimilar(m, 11, 180.0), 1);
    EXPECT_EQ(m.edges[1].flags & FLAG_SELECTED, 0);
}

}  // namespace
}  // namespace CppProject::OpsTest
