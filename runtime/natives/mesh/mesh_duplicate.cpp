// Duplicate: copies the selected vertices with the faces and loose edges among
// them and moves the selection onto the copy.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

int32_t MeshDuplicate(EditMesh& mesh) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    const std::vector<int32_t> edges = mesh.SelectedEdges();
    const std::vector<int32_t> verts = mesh.SelectedVerts();
    if (verts.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }

    std::vector<int32_t> map(mesh.verts.size(), -1);
    for (int32_t v : verts) map[v] = mesh.AddVert(mesh.verts[v].Pos(), 0);
    // A corner of a selected face is normally selected too; a hidden one is
    // copied on demand so the copied face never points back at the original.
    auto mapped = [&](int32_t v) {
        if (map[v] < 0) map[v] = mesh.AddVert(mesh.verts[v].Pos(), 0);
        return map[v];
    };

    for (int32_t f : faces) {
        MeshFace copy = mesh.faces[f];
        for (int32_t& v : copy.verts) v = mapped(v);
        copy.flags = FLAG_SELECTED;
        mesh.faces.push_back(std::move(copy));
    }
    for (int32_t e : edges) {
        if (!mesh.edge_faces[e].empty()) continue;
        const int32_t a = mapped(mesh.edges[e].vert_a), b = mapped(mesh.edges[e].vert_b);
        mesh.AddEdge(a, b, EDGE_KEEP_LOOSE);
    }

    for (int32_t v : verts) {
        mesh.verts[v].flags &= ~FLAG_SELECTED;
        mesh.verts[map[v]].flags |= FLAG_SELECTED;
    }
    for (int32_t f : faces) mesh.faces[f].flags &= ~uint32_t(FLAG_SELECTED);

    mesh.Compact();
    MeshFlushFromVertsByMode(mesh);
    return int32_t(verts.size());
}

}  // namespace CppProject
