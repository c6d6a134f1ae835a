// What every mesh a reader accepts must satisfy: the data-model invariants
// that the operations rely on without checking, a topology and statistics
// that can be derived, and a text form that reads back to itself.
#pragma once

#include "runtime/natives/mesh/edit_mesh.h"
#include "tests/natives/mesh/mesh_fixtures.h"

#include <cstdlib>

namespace CppProject::MeshFuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void CheckAccepted(EditMesh& mesh) {
    Require(MeshFixtures::BrokenInvariant(mesh).empty());
    Require(mesh.active_index == -1 ||
            (mesh.active_kind == 0 && size_t(mesh.active_index) < mesh.verts.size()) ||
            (mesh.active_kind == 1 && size_t(mesh.active_index) < mesh.edges.size()) ||
            (mesh.active_kind == 2 && size_t(mesh.active_index) < mesh.faces.size()));
    mesh.RebuildTopology();
    mesh.Stats();
    const std::string text = mesh.WriteText();
    EditMesh again;
    Require(again.ReadText(text));
    Require(again.WriteText() == text);
}

}  // namespace CppProject::MeshFuzz
