// Snapping against a projected snapshot of the mesh.
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <cmath>

namespace CppProject::OpsTest {
namespace {

// A square from -0.5 to 0.5 in XY; with the identity view on a 100 x 100
// viewport its corners land at (25, 75), (75, 75), (75, 25), (25, 25).
EditMesh Square() { return Build({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}}, {{0, 1, 2, 3}}); }

struct SnapGuard {
    int64_t id;
    ~SnapGuard() { SnapEnd(id); }
};

SnapHit Query(const EditMesh& m, double x, double y, int32_t targets, double radius, bool exclude = false,
              int64_t id = 201) {
    SnapPrepare(id, m, MeshMatrixIdentity(), 100, 100, false, exclude);
    return SnapFindRecorded(id, x, y, targets, radius);
}

TEST(MeshOpsSnap, Cases) {
    struct Case {
        const char* name;
        bool hide_first;
        bool select_first_and_exclude;
        double x, y;
        int32_t targets;
        double radius;
        int32_t kind, index;
        double distance;
    };
    const std::vector<Case> cases = {
        {"vertex exactly at the radius is missed", false, false, 35, 75, 1, 10, -1, -1, 0},
        {"vertex a pixel inside the radius", false, false, 35, 75, 1, 11, 0, 0, 10},
        {"a vertex in reach beats a nearer edge", false, false, 30, 75, 3, 10, 0, 0, 5},
        {"edge when no vertex is in reach", false, false, 50, 77, 3, 10, 1, 0, 2},
        {"hidden vertex is no target", true, false, 26, 75, 1, 10, -1, -1, 0},
        {"selection excluded with its edges and faces", false, true, 26, 75, 7, 10, -1, -1, 0},
        {"face under the cursor", false, false, 50, 50, 7, 5, 2, 0, 0},
        {"faces ignore the radius", false, false, 50, 50, 4, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        EditMesh m = Square();
        if (c.hide_first) m.verts[0].flags |= FLAG_HIDDEN;
        if (c.select_first_and_exclude) m.verts[0].flags |= FLAG_SELECTED;
        SnapGuard guard{201};
        const SnapHit hit = Query(m, c.x, c.y, c.targets, c.radius, c.select_first_and_exclude);
        EXPECT_EQ(hit.kind, c.kind) << c.name;
        EXPECT_EQ(hit.index, c.index) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-12) << c.name;
        if (hit.kind == 2) {
            EXPECT_EQ(hit.screen_x, c.x) << c.name;
            EXPECT_EQ(hit.screen_y, c.y) << c.name;
            EXPECT_NEAR(hit.point.x, 0.0, 1e-12) << c.name;
        }
        if (hit.kind == -1) {
            EXPECT_EQ(hit.depth, -1e300) << c.name;
        }
    }
}

TEST(MeshOpsSnap, EdgePointAndParameters) {
    EditMesh m = Square();
    SnapGuard guard{202};
    const SnapHit hit = Query(m, 40, 78, 2, 10, false, 202);
    ASSERT_EQ(hit.kind, 1);
    EXPECT_NEAR(hit.t, 0.3, 1e-12);
    EXPECT_NEAR(hit.point.x, -0.2, 1e-12);
    EXPECT_NEAR(hit.screen_x, 40, 1e-12);
    EXPECT_NEAR(hit.screen_y, 75, 1e-12);
    EXPECT_NEAR(hit.distance, 3, 1e-12);
}

TEST(MeshOpsSnap, EndOnEdgeSnapsToItsFirstVertex) {
    EditMesh m;
    m.AddVert({0, 0, 0}, 0);
    m.AddVert({0, 0, 0.5}, 0);
    m.AddEdge(0, 1, 0);
    m.Compact();
    SnapGuard guard{203};
    const SnapHit hit = Query(m, 53, 54, 2, 10, false, 203);
    ASSERT_EQ(hit.kind, 1);
    EXPECT_NEAR(hit.distance, 5, 1e-12);
    EXPECT_EQ(hit.t, 0.0);
    EXPECT_EQ(hit.screen_x, 50);
}

TEST(MeshOpsSnap, MidpointOnlyOnLiveMesh) {
    EditMesh m = Square();
    m.Project(MeshMatrixIdentity(), 100, 100, false);
    const auto screen = m.ProjectVertices(MeshMatrixIdentity(), 100, 100, true);
    const SnapHit hit = SnapFind(m, screen, 30, 75, 2, 25, true);
    ASSERT_EQ(hit.kind, 1);
    EXPECT_EQ(hit.t, 0.5);
    EXPECT_NEAR(hit.screen_x, 50, 1e-12);
    EXPECT_NEAR(hit.distance, 20, 1e-12);
    // Without a valid projection nothing is found.
    m.projection_valid = 0;
    EXPECT_EQ(SnapFind(m, screen, 30, 75, 7, 25, true).kind, -1);
}

TEST(MeshOpsSnap, PerspectiveEdgeParameterIsThreeDimensional) {
    // Looking down -z: w = -z, so the far end of a receding edge shrinks.
    MeshMatrix view{};
    view[0] = 1;
    view[5] = 1;
    view[11] = -1;
    EditMesh m;
    m.AddVert({0.5, 0, -1}, 0);
    m.AddVert({0.5, 0, -3}, 0);
    m.AddEdge(0, 1, 0);
    m.Compact();
    SnapGuard guard{204};
    SnapPrepare(204, m, view, 300, 300, false, false);
    const SnapHit hit = SnapFindRecorded(204, 200, 150, 2, 5);  // the screen middle of the edge
    ASSERT_EQ(hit.kind, 1);
    EXPECT_NEAR(hit.t, 0.25, 1e-12);
    EXPECT_NEAR(hit.point.z, -1.5, 1e-12);
}

TEST(MeshOpsSnap, StatesLiveFromPrepareToEnd) {
    EditMesh m = Square();
    EXPECT_EQ(SnapFindRecorded(205, 25, 75, 7, 10).kind, -1);
    EXPECT_EQ(SnapPrepare(205, m, MeshMatrixIdentity(), 100, 100, false, false), 4);
    m.verts.clear();  // the snapshot does not follow the live mesh
    EXPECT_EQ(SnapFindRecorded(205, 25, 75, 1, 10).kind, 0);
    EXPECT_TRUE(SnapEnd(205));
    EXPECT_FALSE(SnapEnd(205));
    const SnapHit none = SnapFindRecorded(205, 25, 75, 7, 10);
    EXPECT_EQ(none.kind, -1);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.depth, -1e300);
}

}  // namespace
}  // namespace CppProject::OpsTest
