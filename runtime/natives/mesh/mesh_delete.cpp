// Delete: removes the selected vertices, edges or faces with what depends on
// them, in five modes.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

int32_t MeshDelete(EditMesh& mesh, int32_t mode) {
    mesh.SnapshotLooseEdges();
    const size_t nv = mesh.verts.size(), ne = mesh.edges.size(), nf = mesh.faces.size();
    std::vector<uint8_t> vmark(nv, 0), emark(ne, 0), fmark(nf, 0);
    int32_t count = 0;

    if (mode == 0) {
        for (int32_t v : mesh.SelectedVerts()) {
            vmark[v] = 1;
            ++count;
        }
        for (size_t e = 0; e < ne; ++e)
            if (vmark[mesh.edges[e].vert_a] || vmark[mesh.edges[e].vert_b]) emark[e] = 1;
        for (size_t f = 0; f < nf; ++f)
            for (int32_t v : mesh.faces[f].verts)
                if (vmark[v]) fmark[f] = 1;
    } else if (mode == 1 || mode == 4) {
        for (int32_t e : mesh.SelectedEdges()) {
            emark[e] = 1;
            for (int32_t f : mesh.edge_faces[e]) fmark[f] = 1;
            ++count;
        }
    } else {
        for (int32_t f : mesh.SelectedFaces()) {
            fmark[f] = 1;
            ++count;
        }
    }
    if (count == 0) {
        mesh.edge_was_loose.clear();
        return 0;
    }

    for (size_t f = 0; f < nf; ++f)
        if (fmark[f]) mesh.faces[f].flags |= FLAG_DELETED;
    for (size_t e = 0; e < ne; ++e)
        if (emark[e]) mesh.edges[e].flags |= FLAG_DELETED;

    if (mode == 3 || mode == 4) {
        // The sides of removed faces stay as loose edges.
        for (size_t e = 0; e < ne; ++e) {
            const auto ef = mesh.edge_faces[e];
            if (ef.empty()) continue;
            bool all = true;
            for (int32_t f : ef) all = all && fmark[f];
            if (all) mesh.edges[e].flags |= EDGE_KEEP_LOOSE;
        }
    } else if (mode <= 2) {
        std::vector<uint8_t> used(nv, 0);
        for (const MeshFace& face : mesh.faces)
            if (!(face.flags & FLAG_DELETED))
                for (int32_t v : face.verts) used[v] = 1;
        for (size_t e = 0; e < ne; ++e) {
            const MeshEdge& edge = mesh.edges[e];
            if (!(edge.flags & FLAG_DELETED) && e < mesh.edge_was_loose.size() && mesh.edge_was_loose[e])
                used[edge.vert_a] = used[edge.vert_b] = 1;
        }
        for (size_t v = 0; v < nv; ++v) {
            const bool connected = !mesh.vert_edges[v].empty() || !mesh.vert_faces[v].empty();
            bool remove = connected && !used[v];
            if (mode == 0) remove = remove || vmark[v] || (!connected && (mesh.verts[v].flags & FLAG_SELECTED));
            if (remove) mesh.verts[v].flags |= FLAG_DELETED;
        }
    }

    mesh.Compact();
    for (MeshVert& v : mesh.verts) v.flags &= ~FLAG_SELECTED;
    for (MeshEdge& e : mesh.edges) e.flags &= ~FLAG_SELECTED;
    for (MeshFace& f : mesh.faces) f.flags &= ~uint32_t(FLAG_SELECTED);
    mesh.FlushSelection();
    return count;
}

}  // namespace CppProject
