// Separate: moves the selected faces, loose edges and isolated vertices of a
// mesh into another mesh.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

int32_t MeshSeparate(EditMesh& source, EditMesh& target) {
    if (&source == &target) return 0;
    source.RebuildTopology();
    const size_t nf = source.faces.size(), ne = source.edges.size(), nv = source.verts.size();
    std::vector<uint8_t> face_filter(nf, 0), edge_filter(ne, 0), vert_filter(nv, 0);
    const std::vector<int32_t> faces = source.SelectedFaces();
    bool any_other = false;
    for (int32_t f : faces) face_filter[f] = 1;
    for (int32_t e : source.SelectedEdges())
        if (source.edge_faces[e].empty()) edge_filter[e] = any_other = true;
    for (int32_t v : source.SelectedVerts())
        if (source.vert_edges[v].empty()) vert_filter[v] = any_other = true;
    if (faces.empty() && !any_other) return 0;

    target.SnapshotLooseEdges();
    std::vector<int32_t> map;
    MeshAppendFrom(target, source, MeshMatrixIdentity(), 0, &face_filter, &vert_filter, &edge_filter, &map);
    target.Compact();
    MeshCopyEdgeMarks(target, source, map);
    target.FlushSelection();

    source.SnapshotLooseEdges();
    for (size_t f = 0; f < nf; ++f)
        if (face_filter[f]) source.faces[f].flags |= FLAG_DELETED;
    for (size_t e = 0; e < ne; ++e)
        if (edge_filter[e]) source.edges[e].flags |= FLAG_DELETED;
    std::vector<uint8_t> used(nv, 0);
    for (const MeshFace& face : source.faces)
        if (!(face.flags & FLAG_DELETED))
            for (int32_t v : face.verts) used[v] = 1;
    for (size_t e = 0; e < ne; ++e) {
        const MeshEdge& edge = source.edges[e];
        if (!(edge.flags & FLAG_DELETED) && e < source.edge_was_loose.size() && source.edge_was_loose[e])
            used[edge.vert_a] = used[edge.vert_b] = 1;
    }
    for (size_t v = 0; v < nv; ++v) {
        const bool connected = !source.vert_edges[v].empty() || !source.vert_faces[v].empty();
        if (vert_filter[v] || (connected && !used[v])) source.verts[v].flags |= FLAG_DELETED;
    }
    source.Compact();
    for (MeshVert& v : source.verts) v.flags &= ~FLAG_SELECTED;
    for (MeshEdge& e : source.edges) e.flags &= ~FLAG_SELECTED;
    for (MeshFace& f : source.faces) f.flags &= ~uint32_t(FLAG_SELECTED);
    return int32_t(faces.size());
}

}  // namespace CppProject
