// Extrusion of the selection: a face region along its mean normal, edges into
// new faces, vertices into new edges.
#include "runtime/natives/mesh/mesh_ops.h"

#include <utility>

namespace CppProject {

void MeshFlushFromVertsByMode(EditMesh& mesh) {
    mesh.FlushFromVerts();
    if (!(mesh.select_mode & 1)) {
        if (mesh.select_mode & 2)
            mesh.FlushFromEdges();
        else
            mesh.FlushFromFaces();
    }
}

namespace {

int32_t ExtrudeFaces(EditMesh& mesh, const std::vector<int32_t>& region, double amount) {
    const size_t face_count = mesh.faces.size();
    std::vector<uint8_t> in_region(face_count, 0);
    Vec3 sum;
    for (int32_t f : region) {
        in_region[f] = 1;
        sum += mesh.FaceNormal(mesh.faces[f]);
    }
    const Vec3 dir = Vec3Normalize(sum);

    std::vector<std::pair<int32_t, int32_t>> boundary;
    std::vector<uint8_t> taken(mesh.edges.size(), 0);
    for (int32_t f : region) {
        const size_t n = mesh.faces[f].verts.size();
        for (size_t i = 0; i < n; ++i) {
            const int32_t a = mesh.faces[f].verts[i], b = mesh.faces[f].verts[(i + 1) % n];
            const int32_t e = mesh.FindEdge(a, b);
            if (e < 0 || taken[e]) continue;
            int in = 0;
            for (int32_t g : mesh.edge_faces[e]) in += (g >= 0 && size_t(g) < face_count && in_region[g]) ? 1 : 0;
            if (in == 1) {
                taken[e] = 1;
                boundary.emplace_back(f, int32_t(i));
            }
        }
    }

    if (boundary.empty()) {
        // A closed region leaves a flipped copy in place so both shells stay closed.
        for (int32_t f : region) {
            MeshFace copy = mesh.faces[f];
            copy.flags &= ~uint32_t(FLAG_SELECTED);
            copy.Flip();
            mesh.faces.push_back(std::move(copy));
        }
    }

    const size_t old_verts = mesh.verts.size();
    std::vector<int32_t> map(old_verts, -1);
    for (int32_t f : region) {
        for (int32_t v : mesh.faces[f].verts) {
            if (map[v] < 0) map[v] = mesh.AddVert(mesh.verts[v].Pos() + amount * dir, 0);
        }
    }

    for (const auto& [f, i] : boundary) {
        const MeshFace& face = mesh.faces[f];
        const size_t n = face.verts.size();
        const size_t j = (size_t(i) + 1) % n;
        const int32_t a = face.verts[i], b = face.verts[j];
        const double ua = face.uvs[2 * i], va = face.uvs[2 * i + 1];
        const double ub = face.uvs[2 * j], vb = face.uvs[2 * j + 1];
        const int32_t material = face.material;
        const uint8_t smooth = face.smooth;
        mesh.AddFace({a, b, map[b], map[a]}, {ua, va, ub, vb, ub, vb, ua, va}, material, smooth, 0);
    }

    std::vector<uint8_t> old_corner(old_verts, 0);
    for (int32_t f : region) {
        for (int32_t& v : mesh.faces[f].verts) {
            old_corner[v] = 1;
            v = map[v];
        }
    }

    std::vector<uint8_t> in_use(mesh.verts.size(), 0);
    for (const MeshFace& face : mesh.faces)
        for (int32_t v : face.verts) in_use[v] = 1;
    for (size_t e = 0; e < mesh.edges.size() && e < mesh.edge_was_loose.size(); ++e) {
        if (mesh.edge_was_loose[e]) {
            in_use[mesh.edges[e].vert_a] = 1;
            in_use[mesh.edges[e].vert_b] = 1;
        }
    }
    for (size_t v = 0; v < old_verts; ++v)
        if (old_corner[v] && !in_use[v]) mesh.verts[v].flags |= FLAG_DELETED;

    for (MeshVert& v : mesh.verts) v.flags &= ~FLAG_SELECTED;
    for (MeshFace& face : mesh.faces) face.flags &= ~uint32_t(FLAG_SELECTED);
    for (int32_t f : region) mesh.faces[f].flags |= FLAG_SELECTED;

    mesh.ClearCustomNormals();
    mesh.Compact();
    mesh.SelectFromFaces();
    return int32_t(region.size() + boundary.size());
}

int32_t ExtrudeEdges(EditMesh& mesh, const std::vector<int32_t>& selected) {
    std::vector<int32_t> map(mesh.verts.size(), -1);
    for (int32_t e : selected) {
        for (int32_t v : {mesh.edges[e].vert_a, mesh.edges[e].vert_b})
            if (map[v] < 0) map[v] = mesh.AddVert(mesh.verts[v].Pos(), 0);
    }

    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t e : selected) {
        const int32_t s = mesh.edges[e].vert_a, t = mesh.edges[e].vert_b;
        int32_t material = mesh.EnsureMaterial();
        uint8_t smooth = 0;
        std::vector<double> uvs;
        int32_t p = s, q = t;
        if (!mesh.edge_faces[e].empty()) {
            const MeshFace& g = mesh.faces[mesh.edge_faces[e][0]];
            if (g.HasSide(s, t)) std::swap(p, q);
            const int32_t cp = g.CornerOf(p), cq = g.CornerOf(q);
            const double up = g.uvs[2 * cp], vp = g.uvs[2 * cp + 1];
            const double uq = g.uvs[2 * cq], vq = g.uvs[2 * cq + 1];
            uvs = {up, vp, uq, vq, uq, vq, up, vp};
            material = g.material;
            smooth = g.smooth;
        }
        mesh.AddFace({p, q, map[q], map[p]}, uvs, material, smooth, 0);
        pairs.emplace_back(map[p], map[q]);
    }

    mesh.DeselectAll();
    mesh.Compact();
    for (const auto& [a, b] : pairs) {
        const int32_t e = mesh.FindEdge(a, b);
        if (e >= 0) mesh.edges[e].flags |= FLAG_SELECTED;
    }
    mesh.SelectFromEdges();
    return int32_t(2 * selected.size());
}

int32_t ExtrudeVerts(EditMesh& mesh, const std::vector<int32_t>& selected) {
    for (int32_t v : selected) mesh.verts[v].flags &= ~FLAG_SELECTED;
    for (int32_t v : selected) {
        const int32_t copy = mesh.AddVert(mesh.verts[v].Pos(), FLAG_SELECTED);
        mesh.AddEdge(v, copy, EDGE_KEEP_LOOSE);
    }
    mesh.Compact();
    MeshFlushFromVertsByMode(mesh);
    return int32_t(selected.size());
}

}  // namespace

int32_t MeshExtrude(EditMesh& mesh, double amount) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> faces = mesh.SelectedFaces();
    if (!faces.empty()) return ExtrudeFaces(mesh, faces, amount);
    const std::vector<int32_t> edges = mesh.SelectedEdges();
    if (!edges.empty()) return ExtrudeEdges(mesh, edges);
    const std::vector<int32_t> verts = mesh.SelectedVerts();
    if (verts.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    return ExtrudeVerts(mesh, verts);
}

}  // namespace CppProject
