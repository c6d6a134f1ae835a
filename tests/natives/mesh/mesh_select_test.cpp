// Selection rules and operations: flushes, mode changes, loops, rings, grow,
// hide and reveal, and the selection transforms.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CppProject;

namespace {

// Two quads sharing the edge 1-2: (0, 1, 2, 3) and (1, 4, 5, 2).
EditMesh TwoQuads() {
    return MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {2, 0, 0}, {2, 0, -1}},
                               {{0, 1, 2, 3}, {1, 4, 5, 2}});
}

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(EditMeshSelect, SelectElementPropagatesByMode) {
    {
        SCOPED_TRACE("vertex mode: three corners select their edges, the fourth the quad");
        EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
        for (int v = 0; v < 3; ++v) EXPECT_TRUE(m.SelectElement(0, v, true));
        EXPECT_EQ(m.SelectedEdges().size(), 2u);
        EXPECT_TRUE(m.SelectedFaces().empty());
        m.SelectElement(0, 3, true);
        EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
        EXPECT_EQ(m.active_kind, 0);
        EXPECT_EQ(m.active_index, 3);
    }
    {
        SCOPED_TRACE("edge mode: two opposite edges select four vertices but not the quad");
        EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
        m.select_mode = 2;
        m.SelectElement(1, m.FindEdge(0, 1), true);
        m.SelectElement(1, m.FindEdge(2, 3), true);
        EXPECT_EQ(m.SelectedVerts().size(), 4u);
        EXPECT_TRUE(m.SelectedFaces().empty());
    }
    {
        SCOPED_TRACE("face mode: deselecting one of two faces keeps the shared edge");
        EditMesh m = TwoQuads();
        m.select_mode = 4;
        m.SelectElement(2, 0, true);
        m.SelectElement(2, 1, true);
        EXPECT_TRUE(m.SelectElement(2, 1, false));
        EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
        EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{0, 1, 2, 3}));
        EXPECT_NE(m.edges[size_t(m.FindEdge(1, 2))].flags & FLAG_SELECTED, 0);
        EXPECT_EQ(m.active_kind, -1);  // the deselected face was the active one
        EXPECT_EQ(m.active_index, -1);
    }
    {
        SCOPED_TRACE("bad arguments");
        EditMesh m = TwoQuads();
        m.verts[0].flags |= FLAG_HIDDEN;
        EXPECT_FALSE(m.SelectElement(0, 0, true));
        EXPECT_FALSE(m.SelectElement(3, 0, true));
        EXPECT_FALSE(m.SelectElement(0, 6, true));
        EXPECT_FALSE(m.SelectElement(2, -1, true));
        EXPECT_TRUE(m.SelectedVerts().empty());
    }
}

TEST(EditMeshSelect, ModeChanges) {
    {
        EditMesh m = TwoQuads();
        m.SelectElement(0, 0, true);
        m.SetSelectMode(2);
        EXPECT_TRUE(m.SelectedVerts().empty());
        EXPECT_EQ(m.select_mode, 2);
    }
    {
        EditMesh m = TwoQuads();
        for (int v : {0, 1, 2, 3, 4}) m.SelectElement(0, v, true);  // face 0 whole, face 1 partly
        m.SetSelectMode(4);
        EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
        EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{0, 1, 2, 3}));
        EXPECT_EQ(m.SelectedEdges().size(), 4u);
    }
    EditMesh m;
    EXPECT_EQ(m.SetSelectMode(0), 1);
    EXPECT_EQ(m.SetSelectMode(8), 1);
}

TEST(EditMeshSelect, SelectAllHiddenAndInvert) {
    EditMesh m = TwoQuads();
    m.verts[5].flags |= FLAG_HIDDEN | FLAG_SELECTED;
    m.SelectElement(0, 0, true);
    EXPECT_EQ(m.SelectAll(1), 5);
    EXPECT_EQ(m.verts[5].flags & FLAG_SELECTED, 0);
    EXPECT_EQ(m.active_index, 0);  // select all keeps the active element
    m.DeselectAll();
    m.SelectElement(0, 0, true);
    m.SelectElement(0, 1, true);
    const auto before = m.SelectedVerts();
    m.SelectAll(2);
    EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(m.active_kind, -1);
    m.SelectAll(2);
    EXPECT_EQ(m.SelectedVerts(), before);
    EXPECT_EQ(m.SelectAll(0), 0);
}

TEST(EditMeshSelect, SelectLinkedSpreadsOverVisibleEdges) {
    EditMesh m = TwoQuads();
    m.AddVert({5, 5, 5}, 0);
    m.AddVert({6, 5, 5}, 0);
    m.AddEdge(6, 7, 0);
    m.SnapshotLooseEdges();
    m.Compact();
    m.SelectElement(0, 0, true);
    EXPECT_EQ(m.SelectLinked(), 6);
    EXPECT_EQ(m.SelectedFaces().size(), 2u);
    EXPECT_EQ(m.verts[6].flags & FLAG_SELECTED, 0);
}

TEST(EditMeshSelect, EdgeLoopOnAGrid) {
    EditMesh m = MeshFixtures::Grid(4, 4);
    auto v = [](int k, int l) { return k * 5 + l; };
    {
        SCOPED_TRACE("inner edge: the row across the grid");
        const int32_t e = m.FindEdge(v(2, 1), v(2, 2));
        const std::vector<int32_t> loop = m.EdgeLoop(e);
        std::vector<int32_t> row;
        for (int l = 0; l < 4; ++l) row.push_back(m.FindEdge(v(2, l), v(2, l + 1)));
        std::vector<int32_t> reversed(row.rbegin(), row.rend());
        EXPECT_TRUE(loop == row || loop == reversed) << "the row from one border to the other, in order";
    }
    {
        SCOPED_TRACE("border edge: the whole border once");
        const int32_t start = m.FindEdge(v(0, 1), v(0, 2));
        const std::vector<int32_t> loop = m.EdgeLoop(start);
        ASSERT_EQ(loop.size(), 16u);
        const std::vector<int32_t> s = Sorted(loop);
        EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end());
        for (int32_t e : loop) EXPECT_EQ(m.edge_faces[size_t(e)].size(), 1u);
    }
}

TEST(EditMeshSelect, EdgeLoopOnAnOpenTubeBorder) {
    EditMesh m;
    m.AddPrimitive("cylinder", {8, 0.5, 1, 0}, MeshMatrixIdentity());
    const std::vector<int32_t> loop = m.EdgeLoop(m.FindEdge(0, 1));
    ASSERT_EQ(loop.size(), 8u);
    EXPECT_EQ(loop[0], m.FindEdge(0, 1));
    for (int32_t e : loop) EXPECT_LT(std::max(m.edges[size_t(e)].vert_a, m.edges[size_t(e)].vert_b), 8);
}

TEST(EditMeshSelect, EdgeRing) {
    {
        SCOPED_TRACE("quad strip: rungs and quads in order");
        EditMesh m = MeshFixtures::Grid(3, 1);  // vertex (k, l) = 4 k + l
        std::vector<int32_t> edges, faces;
        bool closed = true;
        m.EdgeRing(m.FindEdge(1, 5), edges, faces, closed);
        EXPECT_FALSE(closed);
        std::vector<int32_t> rungs{m.FindEdge(0, 4), m.FindEdge(1, 5), m.FindEdge(2, 6), m.FindEdge(3, 7)};
        std::vector<int32_t> quads{0, 1, 2};
        if (!faces.empty() && faces[0] == 2) {  // either end may come first
            std::reverse(rungs.begin(), rungs.end());
            std::reverse(quads.begin(), quads.end());
        }
        EXPECT_EQ(edges, rungs);
        EXPECT_EQ(faces, quads);
    }
    {
        SCOPED_TRACE("closed band");
        EditMesh m;
        m.AddPrimitive("cylinder", {6, 0.5, 1, 0}, MeshMatrixIdentity());
        std::vector<int32_t> edges, faces;
        bool closed = false;
        m.EdgeRing(m.FindEdge(0, 6), edges, faces, closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(edges.size(), 6u);
        EXPECT_EQ(faces.size(), 6u);
    }
    {
        SCOPED_TRACE("a triangle ends the ring");
        EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}},
                                         {{0, 1, 2, 3}, {1, 4, 2}});
        std::vector<int32_t> edges, faces;
        bool closed = true;
        m.EdgeRing(m.FindEdge(0, 3), edges, faces, closed);
        EXPECT_EQ(edges, (std::vector<int32_t>{m.FindEdge(0, 3), m.FindEdge(1, 2)}));
        EXPECT_EQ(faces, std::vector<int32_t>{0});
    }
}

TEST(EditMeshSelect, GrowAndShrink) {
    EditMesh m = MeshFixtures::Grid(4, 4);
    m.SelectElement(0, 12, true);  // the centre vertex (2, 2)
    EXPECT_EQ(m.GrowSelection(true), 9);
    EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    EXPECT_EQ(m.SelectedFaces().size(), 4u);
    EXPECT_EQ(m.GrowSelection(false), 1);
    EXPECT_EQ(m.SelectedVerts(), std::vector<int32_t>{12});
}

TEST(EditMeshSelect, HideAndReveal) {
    {
        EditMesh m = TwoQuads();
        m.select_mode = 4;
        m.SelectElement(2, 0, true);
        EXPECT_EQ(m.Hide(false), 1);
        EXPECT_EQ(m.faces[0].flags & FLAG_HIDDEN, uint32_t(FLAG_HIDDEN));
        EXPECT_EQ(m.verts[1].flags & FLAG_HIDDEN, 0);  // used by the visible face
        EXPECT_EQ(m.edges[size_t(m.FindEdge(1, 2))].flags & FLAG_HIDDEN, 0);
        EXPECT_NE(m.verts[0].flags & FLAG_HIDDEN, 0);
        EXPECT_TRUE(m.SelectedVerts().empty());
        EXPECT_FALSE(m.SelectElement(0, 0, true));
        // Face, two vertices and three edges come back, selected.
        EXPECT_EQ(m.Reveal(), 6);
        EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
        EXPECT_EQ(m.SelectedVerts(), (std::vector<int32_t>{0, 1, 2, 3}));
    }
    {
        EditMesh m = TwoQuads();
        m.SelectElement(2, 0, true);
        EXPECT_EQ(m.Hide(true), 1);
        EXPECT_NE(m.faces[1].flags & FLAG_HIDDEN, 0u);
        EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{0});
    }
}

TEST(EditMeshTransform, MatricesAndMovedSelection) {
    const Vec3 r = MeshMatrixApply(MeshMatrixRotate(1, 90, {}), {1, 0, 0});
    EXPECT_NEAR(r.x, 0, 1e-15);
    EXPECT_NEAR(r.z, -1, 1e-15);
    const Vec3 rx = MeshMatrixApply(MeshMatrixRotate(-3, 90, {}), {0, 1, 0});  // axis clamped to X
    EXPECT_NEAR(rx.z, 1, 1e-15);
    const Vec3 rz = MeshMatrixApply(MeshMatrixRotate(7, 90, {}), {1, 0, 0});  // axis clamped to Z
    EXPECT_NEAR(rz.y, 1, 1e-15);
    const MeshMatrix s = MeshMatrixScale({2, 2, 2}, {1, 0, 0});
    EXPECT_EQ(MeshMatrixApply(s, {2, 0, 0}).x, 3.0);
    EXPECT_EQ(MeshMatrixApply(s, {1, 0, 0}).x, 1.0);

    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {0, 5, 0}}, {{0, 1, 3}});
    m.has_custom_normals = 1;
    m.faces[0].normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.projection_valid = 1;
    EXPECT_EQ(m.TransformSelection(MeshMatrixTranslate({1, 0, 0})), 0);
    EXPECT_TRUE(m.has_custom_normals);  // nothing moved, nothing dropped
    for (int v : {0, 1, 2}) m.verts[size_t(v)].flags |= FLAG_SELECTED;
    m.verts[3].flags |= FLAG_SELECTED | FLAG_HIDDEN;
    EXPECT_EQ(m.SelectionCentre(1).x, 5.0);
    EXPECT_DOUBLE_EQ(m.SelectionCentre(0).x, 11.0 / 3.0);
    m.RebuildTopology();
    EXPECT_EQ(m.TransformSelection(MeshMatrixTranslate({0, 0, 2})), 3);
    EXPECT_EQ(m.verts[0].z, 2.0);
    EXPECT_EQ(m.verts[3].z, 0.0);  // hidden
    EXPECT_FALSE(m.has_custom_normals);
    EXPECT_TRUE(m.faces[0].normals.empty());
    EXPECT_FALSE(m.projection_valid);
    EXPECT_TRUE(m.topology_valid);
}

TEST(EditMeshTransform, SelectionNormal) {
    EditMesh m = MeshFixtures::Grid(1, 1);
    m.faces[0].flags |= FLAG_SELECTED;
    const Vec3 n = m.SelectionNormal();
    EXPECT_DOUBLE_EQ(n.y, 1.0);
    // Opposite windings of equal area cancel; the vertex fallback cancels too.
    EditMesh c = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {2, 0, 0}, {2, 0, -1}},
                                     {{0, 1, 2, 3}, {1, 2, 5, 4}});
    c.faces[0].flags |= FLAG_SELECTED;
    c.faces[1].flags |= FLAG_SELECTED;
    EXPECT_EQ(Vec3Length(c.SelectionNormal()), 0.0);
    // Only vertices selected: the faces around them give the normal.
    EditMesh v = MeshFixtures::Grid(1, 1);
    v.verts[0].flags |= FLAG_SELECTED;
    EXPECT_DOUBLE_EQ(v.SelectionNormal().y, 1.0);
}
