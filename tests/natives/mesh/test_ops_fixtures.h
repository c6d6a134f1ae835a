// Helpers of the mesh operation tests: selection set-up, element lookups and
// the structural check every operation must pass.
#pragma once

#include "runtime/natives/mesh/mesh_ops.h"
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace CppProject::OpsTest {

using MeshFixtures::Build;
using MeshFixtures::Cube;
using MeshFixtures::Grid;

// The invariants every operation leaves behind.
inline void ExpectValid(const EditMesh& m, const std::string& where = "") {
    SCOPED_TRACE(where);
    const int32_t nv = int32_t(m.verts.size());
    std::set<EdgeKey> keys;
    for (size_t e = 0; e < m.edges.size(); ++e) {
        const MeshEdge& edge = m.edges[e];
        ASSERT_TRUE(edge.vert_a >= 0 && edge.vert_a < nv && edge.vert_b >= 0 && edge.vert_b < nv) << "edge " << e;
        EXPECT_NE(edge.vert_a, edge.vert_b) << "self-loop edge " << e;
        EXPECT_TRUE(keys.insert(EdgeKeyOf(edge.vert_a, edge.vert_b)).second) << "duplicate edge " << e;
        EXPECT_EQ(edge.flags & (FLAG_DELETED | EDGE_KEEP_LOOSE | FLAG_TAG), 0) << "edge " << e;
    }
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const MeshFace& face = m.faces[f];
        const size_t n = face.verts.size();
        ASSERT_GE(n, 3u) << "face " << f;
        EXPECT_EQ(face.uvs.size(), 2 * n) << "face " << f;
        EXPECT_TRUE(face.normals.empty() || face.normals.size() == n) << "face " << f;
        EXPECT_EQ(face.flags & uint32_t(FLAG_DELETED), 0u) << "face " << f;
        for (size_t k = 0; k < n; ++k) {
            const int32_t a = face.verts[k], b = face.verts[(k + 1) % n];
            ASSERT_TRUE(a >= 0 && a < nv) << "face " << f;
            EXPECT_NE(a, b) << "repeated corner in face " << f;
            EXPECT_TRUE(keys.count(EdgeKeyOf(a, b))) << "side without edge in face " << f;
        }
    }
    for (const MeshVert& v : m.verts) EXPECT_EQ(v.flags & FLAG_DELETED, 0);
    if (m.active_index != -1) {
        const size_t limit = m.active_kind == 0 ? m.verts.size() : m.active_kind == 1 ? m.edges.size() : m.faces.size();
        EXPECT_LT(size_t(m.active_index), limit);
    }
}

// Every edge between two faces is run in opposite directions by them.
inline int InconsistentEdges(EditMesh& m) {
    m.RebuildTopology();
    int bad = 0;
    for (size_t e = 0; e < m.edges.size(); ++e) {
        const auto ef = m.edge_faces[e];
        if (ef.size() != 2) continue;
        const int32_t a = m.edges[e].vert_a, b = m.edges[e].vert_b;
        if (m.faces[ef[0]].HasSide(a, b) == m.faces[ef[1]].HasSide(a, b)) ++bad;
    }
    return bad;
}

// Six times the signed volume enclosed by the faces (positive when they face outward).
inline double SignedVolume6(const EditMesh& m) {
    double sum = 0.0;
    for (const MeshFace& f : m.faces) {
        const Vec3 p0 = m.verts[f.verts[0]].Pos();
        for (size_t k = 1; k + 1 < f.verts.size(); ++k)
            sum += Vec3Dot(p0, Vec3Cross(m.verts[f.verts[k]].Pos(), m.verts[f.verts[k + 1]].Pos()));
    }
    return sum;
}

inline Vec3 UnitNormal(const EditMesh& m, int32_t f) { return Vec3Normalize(m.FaceNormal(m.faces[f])); }

inline void SelectFaces(EditMesh& m, const std::vector<int32_t>& faces) {
    m.DeselectAll();
    for (int32_t f : faces) m.faces[f].flags |= FLAG_SELECTED;
    m.SelectFromFaces();
}

inline void SelectEdgeList(EditMesh& m, const std::vector<int32_t>& edges) {
    m.DeselectAll();
    for (int32_t e : edges) m.edges[e].flags |= FLAG_SELECTED;
    m.SelectFromEdges();
}

inline void SelectVerts(EditMesh& m, const std::vector<int32_t>& verts) {
    m.DeselectAll();
    for (int32_t v : verts) m.verts[v].flags |= FLAG_SELECTED;
    m.FlushFromVerts();
}

inline void SelectAllFaces(EditMesh& m) {
    std::vector<int32_t> all;
    for (size_t f = 0; f < m.faces.size(); ++f) all.push_back(int32_t(f));
    SelectFaces(m, all);
}

inline int32_t EdgeOf(EditMesh& m, int32_t a, int32_t b) { return m.FindEdge(a, b); }

// The vertex at the position, or -1.
inline int32_t VertAt(const EditMesh& m, Vec3 p, double tol = 1e-9) {
    for (size_t v = 0; v < m.verts.size(); ++v)
        if (Vec3Length(m.verts[v].Pos() - p) <= tol) return int32_t(v);
    return -1;
}

inline size_t CountFacesWithCorners(const EditMesh& m, size_t n) {
    size_t c = 0;
    for (const MeshFace& f : m.faces) c += f.verts.size() == n ? 1 : 0;
    return c;
}

// Element counts and the operation's result.
struct Shape {
    int32_t result;
    size_t verts, edges, faces;
};

inline void ExpectShape(const EditMesh& m, int32_t result, const Shape& want, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(result, want.result);
    EXPECT_EQ(m.verts.size(), want.verts);
    EXPECT_EQ(m.edges.size(), want.edges);
    EXPECT_EQ(m.faces.size(), want.faces);
    ExpectValid(m, name);
}

// One row of an operation table: the fixture, the operation and the shape it
// must leave.
struct OpCase {
    const char* name;
    std::function<EditMesh()> make;
    std::function<int32_t(EditMesh&)> run;
    Shape want;
};

inline void RunCases(const std::vector<OpCase>& cases) {
    for (const OpCase& c : cases) {
        EditMesh m = c.make();
        const int32_t r = c.run(m);
        ExpectShape(m, r, c.want, c.name);
    }
}

}  // namespace CppProject::OpsTest
