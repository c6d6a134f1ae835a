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
