// Edge bevel on cube edges and its refusals.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>
#include <functional>
#include <limits>

namespace CppProject::OpsTest {
namespace {

// A unit cube with the given edges (as vertex pairs) selected in edge mode.
EditMesh CubeWithEdges(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    EditMesh m = Cube();
    m.select_mode = 2;
    std::vector<int32_t> edges;
    for (const auto& [a, b] : pairs) edges.push_back(EdgeOf(m, a, b));
    SelectEdgeList(m, edges);
    return m;
}

TEST(MeshOpsBevel, Cases) {
    struct Case {
        const char* name;
        std::function<EditMesh()> make;
        double width;
        int32_t segments;
        Shape want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"one cube edge, one segment", [] { return CubeWithEdges({{1, 3}}); }, 0.25, 1, {1, 10, 15, 7}},
        {"one cube edge, three segments", [] { return CubeWithEdges({{1, 3}}); }, 0.25, 3, {1, 14, 21, 9}},
        {"segments 0 acts as 1", [] { return CubeWithEdges({{1, 3}}); }, 0.25, 0, {1, 10, 15, 7}},
        {"two edges at a corner, one segment", [] { return CubeWithEdges({{1, 3}, {3, 7}}); }, 0.25, 1,
         {2, 11, 17, 8}},
        {"two edges at a corner, three segments", [] { return CubeWithEdges({{1, 3}, {3, 7}}); }, 0.25, 3,
         {2, 19, 30, 13}},
        {"width 0", [] { return CubeWithEdges({{1, 3}}); }, 0.0, 1, {0, 8, 12, 6}},
        {"negative width", [] { return CubeWithEdges({{1, 3}}); }, -1.0, 1, {0, 8, 12, 6}},
        {"width not a number", [=] { return CubeWithEdges({{1, 3}}); }, nan, 1, {0, 8, 12, 6}},
        {"border edge of an open grid", [] {
             EditMesh m = Grid(2, 2, 2.0);
             m.select_mode = 2;
             SelectEdgeList(m, {EdgeOf(m, 0, 1)});
             return m;
         }, 0.25, 1, {0, 9, 12, 4}},
        {"nothing selected", [] { return Cube(); }, 0.25, 1, {0, 8, 12, 6}},
    };
    for (const Case& c : cases) {
        EditMesh m = c.make();
        const bool closed = m.faces.size() == 6;
        ExpectShape(m, MeshBevel(m, c.width, c.segments), c.want, c.name);
        EXPECT_EQ(InconsistentEdges(m), 0) << c.name;
        // A bevelled closed cube stays closed.
        m.RebuildTopology();
        for (size_t e = 0; closed && e < m.edges.size(); ++e)
            EXPECT_EQ(m.edge_faces[e].size(), 2u) << c.name << " edge " << e;
    }
}

TEST(MeshOpsBevel, OneEdgeOneSegmentShape) {
    EditMesh m = CubeWithEdges({{1, 3}});  // the vertical edge at x = 0.5, z = -0.5
    ASSERT_EQ(MeshBevel(m, 0.25, 1), 1);
    for (double y : {-0.5, 0.5}) {
        EXPECT_GE(VertAt(m, {0.5, y, -0.25}), 0) << y;  // slid along the +X face's third edges
        EXPECT_GE(VertAt(m, {0.25, y, -0.5}), 0) << y;  // slid along the -Z face's third edges
        EXPECT_EQ(VertAt(m, {0.5, y, -0.5}), -1) << y;  // the old corners are gone
    }
    EXPECT_EQ(CountFacesWithCorners(m, 5), 2u);
    EXPECT_EQ(CountFacesWithCorners(m, 4), 5u);
    const std::vector<int32_t> sel = m.SelectedFaces();
    ASSERT_EQ(sel.size(), 1u);
    const Vec3 n = UnitNormal(m, sel[0]);
    EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(n.z, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(SignedVolume6(m), 6.0 * (1.0 - 0.25 * 0.25 / 2.0), 1e-12);
}

TEST(MeshOpsBevel, ThreeSegmentsFollowACircularArc) {
    EditMesh m = CubeWithEdges({{1, 3}});
    ASSERT_EQ(MeshBevel(m, 0.25, 3), 1);
    EXPECT_EQ(CountFacesWithCorners(m, 7), 2u);  // the end faces took the arc vertices
    int arc = 0;
    for (const MeshVert& v : m.verts) {
        const double dx = v.x - 0.25, dz = v.z + 0.25;
        if (dx > 1e-9 && dz < -1e-9) {  // strictly outside the inner corner point
            ++arc;
            EXPECT_NEAR(std::hypot(dx, dz), 0.25, 1e-12);
        }
    }
    EXPECT_EQ(arc, 4);
}

TEST(MeshOpsBevel, SlideStopsShortOfTheNextCorner) {
    EditMesh m = CubeWithEdges({{1, 3}});
    ASSERT_EQ(MeshBevel(m, 5.0, 1), 1);
    EXPECT_GE(VertAt(m, {0.5, 0.5, 0.4}, 1e-12), 0);   // 0.9 of the unit edge from z = -0.5
    EXPECT_GE(VertAt(m, {-0.4, 0.5, -0.5}, 1e-12), 0);
    ExpectValid(m);
}

TEST(MeshOpsBevel, CornerOfTwoEdgesGetsAnInsetVertex) {
    EditMesh m = CubeWithEdges({{1, 3}, {3, 7}});
    ASSERT_EQ(MeshBevel(m, 0.25, 1), 2);
    // Inside the +X face, 0.25 from both bevelled edges.
    EXPECT_GE(VertAt(m, {0.5, 0.25, -0.25}, 1e-12), 0);

    EditMesh capped = CubeWithEdges({{1, 3}, {3, 7}});
    ASSERT_EQ(MeshBevel(capped, 0.25, 3), 2);
    EXPECT_EQ(CountFacesWithCorners(capped, 6), 1u);  // the hexagonal cap
}

TEST(MeshOpsBevel, StripUvsBlendFromOneFaceToTheOther) {
    EditMesh m = CubeWithEdges({{1, 3}});
    ASSERT_EQ(MeshBevel(m, 0.25, 1), 1);
    const int32_t strip = m.SelectedFaces()[0];
    const MeshFace& s = m.faces[strip];
    // Corners 0 and 1 lie on the first face's side, 2 and 3 on the second's;
    // each carries the UV its vertex has in that face.
    m.RebuildTopology();
    for (size_t c = 0; c < 4; ++c) {
        int found = 0;
        for (size_t f = 0; f < m.faces.size(); ++f) {
            if (int32_t(f) == strip) continue;
            const int32_t k = m.faces[f].CornerOf(s.verts[c]);
            if (k < 0) continue;
            if (std::fabs(m.faces[f].uvs[2 * k] - s.uvs[2 * c]) < 1e-12 &&
                std::fabs(m.faces[f].uvs[2 * k + 1] - s.uvs[2 * c + 1]) < 1e-12)
                ++found;
        }
        EXPECT_GE(found, 1) << "corner " << c;
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
