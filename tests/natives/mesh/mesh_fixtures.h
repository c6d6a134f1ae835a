// Small meshes the mesh tests build for themselves.
#pragma once

#include "runtime/natives/mesh/edit_mesh.h"

#include <initializer_list>

namespace CppProject::MeshFixtures {

// Vertices at the given positions, faces over them (UVs zero), one unnamed
// material; edges made by compaction. Nothing is selected.
inline EditMesh Build(std::initializer_list<Vec3> points, std::initializer_list<std::vector<int32_t>> faces) {
    EditMesh m;
    m.EnsureMaterial();
    for (const Vec3& p : points) m.AddVert(p, 0);
    for (const auto& f : faces) m.AddFace(f, {}, 0, 0, 0);
    m.Compact();
    return m;
}

// A closed cube of the given side centred on the origin, wound outward.
inline EditMesh Cube(double side = 1.0) {
    EditMesh m;
    m.AddPrimitive("cube", {side}, MeshMatrixIdentity());
    m.DeselectAll();
    return m;
}

// A c x r grid of quads in the XZ plane facing +Y; vertex (k, l) is k * (c + 1) + l.
inline EditMesh Grid(int c, int r, double size = 1.0) {
    EditMesh m;
    m.AddPrimitive("grid", {double(c), double(r), size}, MeshMatrixIdentity());
    m.DeselectAll();
    return m;
}

}  // namespace CppProject::MeshFixtures

namespace CppProject::MeshFixtures {

// The invariants every operation and reader must leave behind; returns the
// first one broken, or an empty text.
inline std::string BrokenInvariant(const EditMesh& m) {
    const size_t nv = m.verts.size();
    EdgeMap keys;
    for (size_t i = 0; i < m.edges.size(); ++i) {
        const MeshEdge& e = m.edges[i];
        if (e.vert_a < 0 || size_t(e.vert_a) >= nv || e.vert_b < 0 || size_t(e.vert_b) >= nv)
            return "edge " + std::to_string(i) + " ends outside the vertices";
        if (e.vert_a == e.vert_b) return "edge " + std::to_string(i) + " is a self-loop";
        if (!keys.Insert(EdgeKeyOf(e.vert_a, e.vert_b), int32_t(i))) return "edge " + std::to_string(i) + " repeats a pair";
    }
    for (size_t f = 0; f < m.faces.size(); ++f) {
        const MeshFace& face = m.faces[f];
        const size_t n = face.verts.size();
        const std::string name = "face " + std::to_string(f);
        if (n < 3) return name + " has fewer than 3 corners";
        if (face.uvs.size() != 2 * n) return name + " lacks two UVs per corner";
        if (!face.normals.empty() && (face.normals.size() != n || !m.has_custom_normals))
            return name + " has stray custom normals";
        if (face.material < 0 || size_t(face.material) >= m.materials.size()) return name + " names no material";
        for (size_t k = 0; k < n; ++k) {
            if (face.verts[k] < 0 || size_t(face.verts[k]) >= nv) return name + " has a corner outside the vertices";
            if (face.verts[k] == face.verts[(k + 1) % n]) return name + " repeats a corner";
            if (keys.Find(EdgeKeyOf(face.verts[k], face.verts[(k + 1) % n])) < 0) return name + " has a side without an edge";
        }
    }
    if (m.select_mode < 1 || m.select_mode > 7) return "select mode out of range";
    if (m.active_index != -1) {
        const size_t limit = m.active_kind == 0 ? nv : m.active_kind == 1 ? m.edges.size() : m.active_kind == 2 ? m.faces.size() : 0;
        if (m.active_index < 0 || size_t(m.active_index) >= limit) return "active element out of range";
    }
    return {};
}

}  // namespace CppProject::MeshFixtures
