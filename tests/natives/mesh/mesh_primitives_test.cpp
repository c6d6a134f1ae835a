// Ready-made shapes: sizes, outward winding, selection and the size caps.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace CppProject;

namespace {

struct PrimitiveCase {
    const char* kind;
    std::vector<double> params;
    size_t verts, faces, edges;
    int32_t result;
    bool closed;  // closed and wound outward
};

}  // namespace

TEST(EditMeshPrimitives, SizesAndWinding) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PrimitiveCase cases[] = {
        {"plane", {}, 4, 1, 4, 4, false},
        {"grid", {0.7}, 10, 4, 13, 10, false},  // 1 column, 4 rows
        {"grid", {3, 2}, 12, 6, 17, 12, false},
        {"cube", {}, 8, 6, 12, 8, true},
        {"circle", {2}, 3, 0, 3, 3, false},
        {"circle", {}, 16, 0, 16, 16, false},
        {"circle", {16, 0.5, 1}, 16, 1, 16, 16, false},
        {"circle", {16, 0.5, 2}, 17, 16, 32, 17, false},
        {"cone", {}, 17, 17, 32, 17, true},
        {"cylinder", {}, 32, 18, 48, 32, true},
        {"cylinder", {16, 0.5, 1, 0.5}, 32, 16, 48, 32, false},
        {"uv_sphere", {}, 114, 128, 240, 114, true},
        {"uv_sphere", {16, 1}, 18, 32, 48, 18, true},
        {"ico_sphere", {1}, 12, 20, 30, 12, true},
        {"ico_sphere", {}, 42, 80, 120, 42, true},
        {"ico_sphere", {3}, 162, 320, 480, 162, true},
        {"torus", {}, 192, 192, 384, 192, true},
        {"grid", {nan, nan}, 4, 1, 4, 4, false},  // a count that is no number takes its minimum
        {"pyramid", {}, 0, 0, 0, 0, false},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.params.size()) + " parameters");
        EditMesh m;
        EXPECT_EQ(m.AddPrimitive(c.kind, c.params, MeshMatrixIdentity()), c.result);
        EXPECT_EQ(m.verts.size(), c.verts);
        EXPECT_EQ(m.faces.size(), c.faces);
        EXPECT_EQ(m.edges.size(), c.edges);
        const auto s = m.Stats();
        if (c.closed) {
            EXPECT_EQ(s[6], 0.0);   // no boundary
            EXPECT_EQ(s[12], 0.0);  // consistent winding
            EXPECT_GT(s[13], 0.0);  // outward
        }
        // The new shape, and only it, is selected.
        EXPECT_EQ(s[3], double(c.verts));
        EXPECT_EQ(s[4], double(c.edges));
        EXPECT_EQ(s[5], double(c.faces));
    }
}

TEST(EditMeshPrimitives, CountsFromAFileAreCapped) {
    EditMesh m;
    m.AddPrimitive("grid", {1e12, 2}, MeshMatrixIdentity());
    EXPECT_EQ(m.faces.size(), 1024u * 2u);
    EditMesh ico;
    ico.AddPrimitive("ico_sphere", {1e9}, MeshMatrixIdentity());
    EXPECT_EQ(ico.faces.size(), 20u * 16384u);  // level 8
}

TEST(EditMeshPrimitives, PlacedByTheMatrixAndAddedBesideExistingGeometry) {
    EditMesh m = MeshFixtures::Cube(1.0);
    m.verts[0].flags |= FLAG_SELECTED;
    MeshMatrix t = MeshMatrixTranslate({10, 0, 0});
    EXPECT_EQ(m.AddPrimitive("plane", {2}, t), 4);
    ASSERT_EQ(m.verts.size(), 12u);
    EXPECT_DOUBLE_EQ(m.verts[8].x, 9.0);
    EXPECT_DOUBLE_EQ(m.verts[8].z, 1.0);
    EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{8, 9, 10, 11}));
    EXPECT_EQ(m.faces[6].uvs, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(m.materials, std::vector<std::string>{""});

    // A mirroring matrix keeps the windings as built, so the faces point inward.
    EditMesh mirrored;
    MeshMatrix flip = MeshMatrixIdentity();
    flip[0] = -1;
    mirrored.AddPrimitive("cube", {}, flip);
    EXPECT_LT(mirrored.Stats()[13], 0.0);
}

TEST(EditMeshPrimitives, SelectionFollowsTheMode) {
    EditMesh m = MeshFixtures::Cube();
    m.select_mode = 4;
    m.AddPrimitive("plane", {}, MeshMatrixTranslate({5, 0, 0}));
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{6});
    EXPECT_EQ(m.SelectedVerts().size(), 4u);
}
