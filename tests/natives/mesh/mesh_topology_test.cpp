// Data model, registry and topology core of the editable mesh.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CppProject;

TEST(EditMeshRegistry, IdsCountFromOneAndAreNeverReused) {
    EditMeshRegistry reg;
    EXPECT_EQ(reg.Create(), 1);
    EXPECT_EQ(reg.Create(), 2);
    EXPECT_TRUE(reg.Destroy(1));
    EXPECT_EQ(reg.Find(1), nullptr);
    EXPECT_FALSE(reg.Destroy(1));
    EXPECT_EQ(reg.Create(), 3);

    EditMesh* m = reg.Find(2);
    ASSERT_NE(m, nullptr);
    m->AddVert({1, 2, 3}, 0);
    m->undo_stack.push_back("x");
    m->RebuildTopology();
    const int64_t c = reg.Copy(2);
    EXPECT_EQ(c, 4);
    const EditMesh* copy = reg.Find(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->verts.size(), 1u);
    EXPECT_TRUE(copy->undo_stack.empty());
    EXPECT_FALSE(copy->topology_valid);
    EXPECT_EQ(reg.Copy(99), -1);
}

TEST(EditMeshTopology, RebuildListsEachAdjacencyOnce) {
    EditMesh m;
    for (int i = 0; i < 4; ++i) m.AddVert({double(i), double(i * i), 0}, 0);
    m.edges = {{1, 2, 0}, {2, 1, 0}, {3, 3, 0}, {0, 1, 0}, {2, 0, 0}};
    // The face uses vertex 1 at two corners and the pair 0-1 as two of its sides.
    m.faces.push_back({{0, 1, 2, 1}, {}, {}, 0, 0, 0, 0});
    m.RebuildTopology();

    EXPECT_EQ(m.FindEdge(2, 1), 0);  // the lower of two edges with one key
    EXPECT_EQ(m.edge_faces[0].size(), 1u);
    EXPECT_EQ(m.edge_faces[1].size(), 0u);
    ASSERT_EQ(m.vert_edges[3].size(), 1u);  // a self-loop is listed once
    EXPECT_EQ(m.vert_faces[1].size(), 1u);  // a face with a vertex at two corners
    EXPECT_EQ(m.vert_edges[1].size(), 3u);
    EXPECT_EQ(m.FindEdge(0, 3), -1);
}

TEST(EditMeshTopology, FindEdgeAroundAVertexOfHighDegree) {
    // A fan of 40 triangles: vertex 0 has 80 edges (long list), the rim short ones.
    EditMesh m;
    m.AddVert({0, 0, 0}, 0);
    for (int i = 0; i < 40; ++i) m.AddVert({std::cos(i * 0.15), std::sin(i * 0.15), 0}, 0);
    for (int i = 1; i < 40; ++i) m.AddFace({0, i, i + 1}, {}, 0, 0, 0);
    m.materials.emplace_back();
    m.Compact();
    m.edges.push_back({25, 0, EDGE_SEAM});  // a later duplicate of the pair 0-25
    m.InvalidateTopology();
    const int32_t first = m.FindEdge(0, 25);
    ASSERT_GE(first, 0);
    EXPECT_LT(first, int32_t(m.edges.size()) - 1);
    EXPECT_EQ(m.FindEdge(25, 0), first);
    EXPECT_EQ(m.EdgeLookup().Find(EdgeKeyOf(25, 0)), first);
    EXPECT_EQ(m.edge_faces[size_t(first)].size(), 2u);
    EXPECT_TRUE(m.edge_faces[m.edges.size() - 1].empty());
    EXPECT_EQ(m.FindEdge(0, 40), m.FindEdge(40, 0));
    EXPECT_GE(m.FindEdge(0, 40), 0);
    EXPECT_EQ(m.FindEdge(3, 9), -1);
    EXPECT_EQ(m.FindEdge(-1, 0), -1);
    EXPECT_EQ(m.FindEdge(0, 41), -1);
    for (size_t e = 0; e + 1 < m.edges.size(); ++e)
        EXPECT_EQ(m.FindEdge(m.edges[e].vert_a, m.edges[e].vert_b), int32_t(e));
}

TEST(EditMeshTopology, CompactCleansFacesAndMakesTheirEdges) {
    EditMesh m;
    for (int i = 0; i < 8; ++i) m.AddVert({double(i), double(i % 3), double(i % 2)}, 0);
    // Corner k carries the UV (k, 10 k).
    m.faces.push_back({{3, 3, 5, 7, 3}, {0, 0, 1, 10, 2, 20, 3, 30, 4, 40}, {}, 0, 0, 1, FLAG_SELECTED});
    m.faces.push_back({{4, 4, 4}, {}, {}, 0, 0, 0, 0});
    m.faces.push_back({{2, 6}, {}, {}, 0, 0, 0, 0});
    m.faces.push_back({{0, 1, 2, 4}, {}, {}, 0, 0, 0, 0});  // no UVs
    m.active_kind = 2;
    m.active_index = 0;
    const VertexRemap remap = m.Compact();

    EXPECT_EQ(remap, (VertexRemap{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(m.faces.size(), 2u);
    EXPECT_EQ(m.faces[0].verts, (std::vector<int32_t>{3, 5, 7}));
    EXPECT_EQ(m.faces[0].uvs, (std::vector<double>{0, 0, 2, 20, 3, 30}));
    EXPECT_EQ(m.faces[0].flags, uint32_t(FLAG_SELECTED));
    EXPECT_EQ(m.faces[1].uvs, std::vector<double>(8, 0.0));
    EXPECT_EQ(m.faces[1].has_uv, 0);
    // Edges of the sides in face order and winding; nothing of the dropped faces.
    std::vector<std::pair<int, int>> ends;
    for (const MeshEdge& e : m.edges) ends.emplace_back(e.vert_a, e.vert_b);
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{3, 5}, {5, 7}, {7, 3}, {0, 1}, {1, 2}, {2, 4}, {4, 0}}));
    EXPECT_EQ(m.active_kind, -1);
    EXPECT_EQ(m.active_index, -1);
    EXPECT_FALSE(m.topology_valid);
}

TEST(EditMeshTopology, CompactNewQuadGetsItsFourSides) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    std::vector<std::pair<int, int>> ends;
    for (const MeshEdge& e : m.edges) {
        ends.emplace_back(e.vert_a, e.vert_b);
        EXPECT_EQ(e.flags, 0);
    }
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
}

TEST(EditMeshTopology, CompactRemovesDeletedVerticesAndRemaps) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    m.verts[0].flags |= FLAG_DELETED;
    m.SnapshotLooseEdges();
    EXPECT_EQ(m.Compact(), (VertexRemap{-1, 0, 1}));
    EXPECT_EQ(m.verts.size(), 2u);
    EXPECT_TRUE(m.faces.empty());
    // The side 1-2 was not loose when recorded, so it goes with its face.
    EXPECT_TRUE(m.edges.empty());
}

TEST(EditMeshTopology, CompactEdgeRules) {
    EditMesh m;
    for (int i = 0; i < 6; ++i) m.AddVert({double(i), 0, 0}, 0);
    m.edges = {{1, 2, EDGE_KEEP_LOOSE | EDGE_SEAM | FLAG_TAG}, {2, 1, EDGE_KEEP_LOOSE}, {5, 5, EDGE_KEEP_LOOSE},
               {3, 4, 0}, {0, 3, EDGE_KEEP_LOOSE | FLAG_DELETED}};
    m.Compact();
    ASSERT_EQ(m.edges.size(), 1u);  // duplicate, self-loop, plain loose and deleted edges go
    EXPECT_EQ(m.edges[0].vert_a, 1);
    EXPECT_EQ(m.edges[0].vert_b, 2);
    EXPECT_EQ(m.edges[0].flags, EDGE_SEAM);  // keep-loose and tag cleared
    // Without its mark or a snapshot the loose edge goes next time.
    EditMesh again = m;
    again.Compact();
    EXPECT_TRUE(again.edges.empty());
    m.SnapshotLooseEdges();
    m.Compact();
    EXPECT_EQ(m.edges.size(), 1u);
}

TEST(EditMeshTopology, CompactDropsPartialCustomNormals) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    m.has_custom_normals = 1;
    m.faces[0].normals = {{0, 0, 1}, {0, 0, 1}};
    m.faces[1].normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    m.Compact();
    EXPECT_TRUE(m.faces[0].normals.empty());
    ASSERT_EQ(m.faces[1].normals.size(), 3u);
    EXPECT_EQ(m.faces[1].normals[1].y, 1.0);
    EXPECT_TRUE(m.has_custom_normals);
}

TEST(EditMeshTopology, FaceQueries) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
    const MeshFace& f = m.faces[0];
    const Vec3 n = m.FaceNormal(f);
    EXPECT_DOUBLE_EQ(n.z, 8.0);  // twice the area, counter-clockwise side
    EXPECT_EQ(n.x, 0.0);
    const Vec3 c = m.FaceCentre(f);
    EXPECT_DOUBLE_EQ(c.x, 1.0);
    EXPECT_DOUBLE_EQ(c.y, 1.0);
    EXPECT_EQ(f.CornerOf(2), 2);
    EXPECT_EQ(f.CornerOf(7), -1);
    EXPECT_TRUE(f.HasSide(3, 0));
    EXPECT_FALSE(f.HasSide(0, 3));
    EXPECT_EQ(Vec3Length(Vec3Normalize({1e-13, 0, 0})), 0.0);

    EXPECT_EQ(m.AddMaterial(""), 0);
    EXPECT_EQ(m.AddMaterial("wood"), 1);
    EXPECT_EQ(m.AddMaterial("wood"), 1);
    EXPECT_EQ(m.materials.size(), 2u);
    m.EnsureMaterial();
    EXPECT_EQ(m.materials.size(), 2u);
}

TEST(EditMeshTopology, FlipKeepsCornerDataTogether) {
    MeshFace f;
    f.verts = {10, 11, 12, 13};
    f.uvs = {0, 0, 1, 1, 2, 2, 3, 3};
    f.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    f.Flip();
    EXPECT_EQ(f.verts, (std::vector<int32_t>{10, 13, 12, 11}));
    EXPECT_EQ(f.uvs, (std::vector<double>{0, 0, 3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(f.normals[1].x, -1.0);
    EXPECT_EQ(f.normals[3].y, -1.0);
    EXPECT_EQ(f.normals[0].x, -1.0);
}

TEST(EditMeshTopology, CornerUvAtExtrapolatesAlongTheFace) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
    // UV = position / 2.
    m.faces[0].uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    double u, v;
    m.CornerUvAt(m.faces[0], 0, {0.5, 1.0, 0}, u, v);
    EXPECT_DOUBLE_EQ(u, 0.25);
    EXPECT_DOUBLE_EQ(v, 0.5);
    m.CornerUvAt(m.faces[0], 2, {-1, 0, 0}, u, v);
    EXPECT_DOUBLE_EQ(u, 0.5);
    EXPECT_DOUBLE_EQ(v, 1.0);
    // A degenerate corner keeps its own UV.
    EditMesh d = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {});
    MeshFace line;
    line.verts = {0, 1, 2};
    line.uvs = {0.3, 0.4, 1, 1, 2, 2};
    d.CornerUvAt(line, 0, {1, 1, 1}, u, v);
    EXPECT_EQ(u, 0.3);
    EXPECT_EQ(v, 0.4);
}
