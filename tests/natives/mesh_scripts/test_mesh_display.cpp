// Display buffers and the edit overlay of the mesh editor on a GL context:
// which faces a buffer holds, winding under mirroring and flip, texture
// coordinates and fill alpha, and what the overlay draws from the projection.
#include "tests/graphics/gl_test_context.h"
#include "tests/natives/mesh_scripts/mesh_scripts_fixtures.h"

#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/vertex_buffer.h"

#include <cmath>

namespace CppProject {
namespace {

using namespace MeshScriptTest;
using MeshFixtures::Build;

// Two unit quads side by side in the XY plane facing +Z; the second has
// material 2 and UVs of its own.
EditMesh TwoQuads() {
    EditMesh m = Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    m.materials = {"a", "b", "c"};
    m.faces[1].material = 2;
    m.faces[1].has_uv = 1;
    for (size_t c = 0; c < 4; ++c) {
        m.faces[1].uvs[2 * c] = 0.25;
        m.faces[1].uvs[2 * c + 1] = 0.75;
    }
    return m;
}

// The buffer's vertices in order (three per triangle), read back and freed.
std::vector<Vertex> Take(int64_t id) {
    auto* b = static_cast<VertexBuffer*>(Asset::Find(id, AssetKey(AssetKind::VertexBuffer)));
    std::vector<Vertex> out;
    if (!b) return out;
    EXPECT_TRUE(b->completed);
    EXPECT_TRUE(b->ReadBackAll());
    for (Mesh<Vertex>* mesh : b->meshes)
        for (int64_t i = 0; i < mesh->indexCount; ++i) out.push_back(mesh->vertices.data[mesh->indices.data[i]]);
    delete b;
    return out;
}

// Signed area of triangle t seen from +Z.
double Winding(const std::vector<Vertex>& v, size_t t) {
    const Vertex &a = v[3 * t], &b = v[3 * t + 1], &c = v[3 * t + 2];
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

int NormalZByte(const Vertex& v) { return int((v.normal >> 16) & 0xFF); }

using MeshDisplay = Testing::GlTest;

TEST_F(MeshDisplay, BufferHoldsTheFacesOfTheFilter) {
    Registered m(TwoQuads());
    m.mesh().faces[0].flags |= FLAG_HIDDEN;
    EXPECT_EQ(Take(mesh_edit_vbuffer(m.id, Identity(), ArrType())).size(), 12u);  // hidden faces too
    const std::vector<Vertex> only = Take(mesh_edit_vbuffer(m.id, Identity(), Arr({2, 4, 0, 0.5, 2})));
    ASSERT_EQ(only.size(), 6u);
    for (const Vertex& v : only) {
        EXPECT_GE(v.x, 1.0f);
        EXPECT_FLOAT_EQ(v.u, 0.5f);
        EXPECT_FLOAT_EQ(v.v, 1.0f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ((v.data >> 8) & 0xFF, 127u);
    }
    EXPECT_EQ(mesh_edit_vbuffer(m.id, Identity(), Arr({1, 1, 0, 0, 1})), -1);  // no face of material 1
    Registered empty;
    EXPECT_EQ(mesh_edit_vbuffer(empty.id, Identity(), ArrType()), -1);
}

TEST_F(MeshDisplay, FacesWithoutUvsTakeTheGivenPair) {
    Registered m(TwoQuads());
    const std::vector<Vertex> v = Take(mesh_edit_vbuffer(m.id, Identity(), Arr({1, 1, 0, 0, -1, 0.125, 0.375})));
    ASSERT_EQ(v.size(), 12u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, 0.125f);
        EXPECT_FLOAT_EQ(v[i].v, 0.375f);
    }
}

TEST_F(MeshDisplay, MirrorAndFlipDecideWindingAndNormals) {
    struct Case {
        const char* name;
        MeshMatrix matrix;
        double flip;
        bool counter_clockwise;
        bool normal_forward;
    } cases[] = {
        {"plain", MeshMatrixIdentity(), 0, true, true},
        {"mirrored in X", MeshMatrixScale({-1, 1, 1}, {0, 0, 0}), 0, true, true},
        {"flipped", MeshMatrixIdentity(), 1, false, false},
        {"mirrored and flipped", MeshMatrixScale({-1, 1, 1}, {0, 0, 0}), 1, false, false},
    };
    for (const Case& c : cases) {
        Registered m(TwoQuads());
        const std::vector<Vertex> v = Take(mesh_edit_vbuffer(m.id, Mat(c.matrix), Arr({1, 1, c.flip})));
        ASSERT_EQ(v.size(), 12u) << c.name;
        // Mirrored positions turn the winding over once; reversing the
        // order turns it back, so the visible side still faces +Z.
        for (size_t t = 0; t < 4; ++t) EXPECT_EQ(Winding(v, t) > 0, c.counter_clockwise) << c.name;
        EXPECT_EQ(NormalZByte(v[0]) > 128, c.normal_forward) << c.name;
    }
}

TEST_F(MeshDisplay, OverlayFillsSelectedFacesAndTheHoverFaceAtHalfAlpha) {
    Registered m(TwoQuads());
    EXPECT_EQ(mesh_edit_overlay_vbuffer(m.id, Identity(), ArrType()), -1);
    m.mesh().faces[0].flags |= FLAG_SELECTED;
    std::vector<Vertex> v = Take(mesh_edit_overlay_vbuffer(m.id, Identity(), ArrType()));
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].color, uint32_t(1351935) | uint32_t(int(0.2 * 255)) << 24);
    // The hover face (kind 2, index 1) joins at half the alpha.
    v = Take(mesh_edit_overlay_vbuffer(m.id, Identity(), Arr({0, 0, 0, 0, 0, 0, 0, 2, 1})));
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[6].color >> 24, uint32_t(int(0.1 * 255)));
    // Hidden selected faces never appear in the fill.
    m.mesh().faces[0].flags |= FLAG_HIDDEN;
    EXPECT_EQ(mesh_edit_overlay_vbuffer(m.id, Identity(), ArrType()), -1);
}

// The overlay's lines and squares, collected by the renderer without a
// shader: a batch of another kind drops what came before, so each case
// reads only the last kind drawn.
class MeshOverlay : public Testing::GlTest {
  protected:
    void SetUp() override {
        Testing::GlTest::SetUp();
        saved = h->currentShader;
        h->currentShader = nullptr;
        r = Testing::GlRenderer();
        r->SubmitBatch();
    }
    void TearDown() override {
        r->SubmitBatch();
        h->currentShader = saved;
        Testing::GlTest::TearDown();
    }
    std::vector<PrimitiveVertex> Drawn() const { return {r->vertices.data, r->vertices.data + r->vertexCount}; }
    Shader* saved = nullptr;
    PrimitiveRenderer* r = nullptr;
};

QColor Colour(const PrimitiveVertex& v) { return QColor::fromRgbF(v.r, v.g, v.b, v.a); }

TEST_F(MeshOverlay, NothingWithoutAProjectionThatFitsTheMesh) {
    Registered m(TwoQuads());
    mesh_edit_draw_overlay(m.id, 0, 0, ArrType());
    EXPECT_EQ(r->vertexCount, 0);
    ASSERT_GT(mesh_edit_project(m.id, Identity(), 100, 100, false), 0);
    mesh_edit_add_vert(m.id, 5, 5, 5);
    m.mesh().projection_valid = 1;  // stale cache: the counts no longer fit
    mesh_edit_draw_overlay(m.id, 0, 0, ArrType());
    EXPECT_EQ(r->vertexCount, 0);
}

TEST_F(MeshOverlay, ActiveUnselectedEdgeIsAThinLineInTheActiveColour) {
    Registered m(TwoQuads());
    m.mesh().select_mode = 2;  // edges only: no dots
    ASSERT_GT(mesh_edit_project(m.id, Identity(), 100, 100, false), 0);
    m.mesh().active_kind = 1;
    m.mesh().active_index = 0;
    r->color = MakeQColor(0x00FF00, 0.5);
    mesh_edit_draw_overlay(m.id, 0.4, 0, Arr({255}));
    const std::vector<PrimitiveVertex> v = Drawn();
    ASSERT_EQ(v.size(), 2 * m.mesh().edges.size());  // every edge one thin line
    EXPECT_EQ(Colour(v[0]).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(Colour(v[0]).alphaF(), 1.0);
    EXPECT_EQ(Colour(v[2]).rgb(), QColor(255, 0, 0).rgb());
    // Positions rounded after the offset: vertex 0 at pixel (50, 50).
    const MeshEdge& e = m.mesh().edges[0];
    EXPECT_EQ(v[0].x, float(std::round(m.mesh().vert_screen_x[size_t(e.vert_a)] + 0.4)));
    // The draw colour and alpha come back.
    EXPECT_EQ(r->color, MakeQColor(0x00FF00, 0.5));
}

TEST_F(MeshOverlay, SelectedEdgeIsATwoPixelBandAlongTheEdge) {
    Registered m(TwoQuads());
    mesh_edit_select_mode(m.id, 2);
    ASSERT_TRUE(mesh_edit_select(m.id, 1, 0, true));  // edge 0 from pixel (50, 50) to (100, 50)
    m.mesh().active_kind = m.mesh().active_index = -1;  // selected, not active
    ASSERT_GT(mesh_edit_project(m.id, Identity(), 100, 100, false), 0);
    mesh_edit_draw_overlay(m.id, 0, 0, ArrType());
    const std::vector<PrimitiveVertex> v = Drawn();
    ASSERT_EQ(v.size(), 4u);  // the thin lines went before the band began
    // From one unit before the first end to (int)(length + 2) past it.
    const float want[4][2] = {{49, 49}, {102, 49}, {49, 51}, {102, 51}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[size_t(i)].x, want[i][0], 1e-4) << i;
        EXPECT_NEAR(v[size_t(i)].y, want[i][1], 1e-4) << i;
        EXPECT_EQ(Colour(v[size_t(i)]).rgb(), MakeQColor(1351935, 1).rgb());
    }
}

TEST_F(MeshOverlay, FaceDotsOnlyWithoutTheVertexBit) {
    struct Case {
        int32_t mode;
        int64_t squares;
    } cases[] = {{4, 2}, {5, 6}, {6, 2}};
    for (const Case& c : cases) {
        Registered m(TwoQuads());
        m.mesh().select_mode = c.mode;
        ASSERT_GT(mesh_edit_project(m.id, Identity(), 100, 100, false), 0);
        r->SubmitBatch();
        mesh_edit_draw_overlay(m.id, 0, 0, ArrType());
        EXPECT_EQ(r->kind, 1) << c.mode;
        EXPECT_EQ(r->vertexCount, 4 * c.squares) << "mode " << c.mode;
    }
}

}  // namespace
}  // namespace CppProject
