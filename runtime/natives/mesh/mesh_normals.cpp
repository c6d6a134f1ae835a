// Face winding operations on the selection: flip, consistent recalculation
// outward or inward, and splitting the selected faces off their neighbours.
#include "runtime/natives/mesh/mesh_ops.h"

namespace CppProject {

int32_t MeshFlipSelected(EditMesh& mesh) {
    int32_t count = 0;
    for (int32_t f : mesh.SelectedFaces()) {
        mesh.faces[f].Flip();
        ++count;
    }
    if (count > 0) mesh.InvalidateTopology();
    return count;
}

int32_t MeshRecalcNormals(EditMesh& mesh, bool inside) {
    mesh.RebuildTopology();
    const size_t nf = mesh.faces.size();
    std::vector<uint8_t> selected(nf, 0), visited(nf, 0);
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    for (int32_t f : faces) selected[f] = 1;
    int32_t flips = 0;

    for (int32_t s : faces) {
        if (visited[s]) continue;
        visited[s] = 1;
        std::vector<int32_t> region{s};
        for (size_t qi = 0; qi < region.size(); ++qi) {
            const int32_t f = region[qi];
            const size_t n = mesh.faces[f].verts.size();
            for (size_t k = 0; k < n; ++k) {
                const int32_t a = mesh.faces[f].verts[k], b = mesh.faces[f].verts[(k + 1) % n];
                const int32_t e = mesh.FindEdge(a, b);
                if (e < 0 || mesh.edge_faces[e].size() != 2) continue;
                for (int32_t o : mesh.edge_faces[e]) {
                    if (o == f || !selected[o] || visited[o]) continue;
                    if (mesh.faces[o].HasSide(a, b)) {
                        mesh.faces[o].Flip();
                        ++flips;
                    }
                    visited[o] = 1;
                    region.push_back(o);
                }
            }
        }

        Vec3 c;
        size_t corners = 0;
        for (int32_t f : region)
            for (int32_t v : mesh.faces[f].verts) {
                c += mesh.verts[v].Pos();
                ++corners;
            }
        c = c * (1.0 / double(corners < 2 ? 1 : corners));
        double volume = 0.0;
        for (int32_t f : region) {
            const MeshFace& face = mesh.faces[f];
            const std::vector<int32_t> tris = mesh.TriangulateFace(face);
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                const Vec3 p0 = mesh.verts[face.verts[tris[t]]].Pos() - c;
                const Vec3 p1 = mesh.verts[face.verts[tris[t + 1]]].Pos() - c;
                const Vec3 p2 = mesh.verts[face.verts[tris[t + 2]]].Pos() - c;
                volume += Vec3Dot(p0, Vec3Cross(p1, p2));
            }
        }
        const bool flip_all = inside ? volume > 1e-12 : volume < -1e-12;
        if (flip_all) {
            for (int32_t f : region) mesh.faces[f].Flip();
            flips += int32_t(region.size());
        }
    }
    mesh.InvalidateTopology();
    return flips;
}

int32_t MeshSplit(EditMesh& mesh) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    if (faces.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    const size_t nv = mesh.verts.size();
    std::vector<uint8_t> selected(mesh.faces.size(), 0);
    for (int32_t f : faces) selected[f] = 1;
    std::vector<int32_t> entry(nv, -1);
    int32_t count = 0;
    for (int32_t f : faces) {
        for (int32_t& v : mesh.faces[f].verts) {
            if (v < 0 || size_t(v) >= nv) continue;
            if (entry[v] == -1) {
                bool needs_copy = false;
                for (int32_t g : mesh.vert_faces[v]) needs_copy = needs_copy || !selected[g];
                for (int32_t e : mesh.vert_edges[v]) needs_copy = needs_copy || mesh.edge_faces[e].empty();
                if (needs_copy) {
                    entry[v] = mesh.AddVert(mesh.verts[v].Pos(), FLAG_SELECTED);
                    ++count;
                } else {
                    entry[v] = -2;
                }
            }
            if (entry[v] >= 0) v = entry[v];
        }
    }
    for (size_t v = 0; v < nv; ++v)
        if (entry[v] >= 0) mesh.verts[v].flags &= ~FLAG_SELECTED;
    mesh.Compact();
    mesh.SelectFromFaces();
    return count;
}

}  // namespace CppProject
