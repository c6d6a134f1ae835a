// Copying geometry between meshes: the filtered append with material merging,
// the restoring of seam and sharp marks, and joining a whole mesh.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

void MeshAppendFrom(EditMesh& target, const EditMesh& source, const MeshMatrix& m, uint8_t flag_value,
                    const std::vector<uint8_t>* face_filter, const std::vector<uint8_t>* vert_filter,
                    const std::vector<uint8_t>* edge_filter, std::vector<int32_t>* vertex_map) {
    const size_t nv = source.verts.size();
    std::vector<int32_t> map(nv, -1);
    std::vector<int32_t> material_map;
    material_map.reserve(source.materials.size());
    for (const std::string& name : source.materials) material_map.push_back(target.AddMaterial(name));

    auto bring = [&](int32_t v) -> int32_t {
        if (v < 0 || size_t(v) >= nv) return -1;
        if (map[v] < 0) map[v] = target.AddVert(MeshMatrixApply(m, source.verts[v].Pos()), flag_value);
        return map[v];
    };
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[1] * (m[4] * m[10] - m[8] * m[6]) +
                       m[2] * (m[4] * m[9] - m[8] * m[5]);
    auto taken = [](const std::vector<uint8_t>* filter, size_t i) {
        return !filter || (i < filter->size() && (*filter)[i] != 0);
    };

    for (size_t f = 0; f < source.faces.size(); ++f) {
        if (!taken(face_filter, f)) continue;
        MeshFace face = source.faces[f];
        for (int32_t& v : face.verts) v = bring(v);
        if (face.material >= 0 && size_t(face.material) < material_map.size()) {
            face.material = material_map[face.material];
        } else {
            target.EnsureMaterial();
            face.material = 0;
        }
        face.normals.clear();
        face.flags = flag_value;
        if (det < 0.0) face.Flip();
        target.faces.push_back(std::move(face));
    }
    for (size_t e = 0; e < source.edges.size(); ++e) {
        if (!taken(edge_filter, e)) continue;
        const MeshEdge& edge = source.edges[e];
        const int32_t a = bring(edge.vert_a), b = bring(edge.vert_b);
        if (a < 0 || b < 0) continue;
        target.AddEdge(a, b, flag_value | (edge.flags & (EDGE_SEAM | EDGE_SHARP)));
    }
    if (vert_filter) {
        for (size_t v = 0; v < nv; ++v)
            if (v < vert_filter->size() && (*vert_filter)[v]) bring(int32_t(v));
    } else if (!face_filter) {
        for (size_t v = 0; v < nv; ++v) bring(int32_t(v));
    }
    if (vertex_map) *vertex_map = std::move(map);
}

void MeshCopyEdgeMarks(EditMesh& target, const EditMesh& source, const std::vector<int32_t>& map) {
    for (const MeshEdge& edge : source.edges) {
        const int32_t marks = edge.flags & (EDGE_SEAM | EDGE_SHARP);
        if (!marks) continue;
        if (edge.vert_a < 0 || edge.vert_b < 0 || size_t(edge.vert_a) >= map.size() ||
            size_t(edge.vert_b) >= map.size())
            continue;
        const int32_t a = map[edge.vert_a], b = map[edge.vert_b];
        if (a < 0 || b < 0) continue;
        const int32_t e = target.FindEdge(a, b);
        if (e >= 0) target.edges[e].flags |= marks;
    }
}

int32_t MeshJoin(EditMesh& target, EditMesh& source, const MeshMatrix& matrix) {
    if (&source == &target) return 0;
    target.SnapshotLooseEdges();
    target.DeselectAll();
    source.RebuildTopology();
    std::vector<uint8_t> loose(source.edges.size(), 0);
    for (size_t e = 0; e < source.edges.size(); ++e) loose[e] = source.edge_faces[e].empty() ? 1 : 0;
    std::vector<int32_t> map;
    MeshAppendFrom(target, source, matrix, FLAG_SELECTED, nullptr, nullptr, &loose, &map);
    target.Compact();
    MeshCopyEdgeMarks(target, source, map);
    MeshFlushFromVertsByMode(target);
    return int32_t(source.faces.size());
}

}  // namespace CppProject
