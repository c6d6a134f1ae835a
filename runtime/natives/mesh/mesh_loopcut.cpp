// Loop cut along an edge ring, and the cut-table steps it shares with
// subdivision (even edge splits and faces with the cut vertices inserted).
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <utility>

namespace CppProject {

namespace {

// The cut vertices of the side from -> to, ordered from `from`; empty when the
// side has no entry.
std::vector<int32_t> CutsFrom(const MeshCutTable& table, int32_t from, int32_t to) {
    auto it = table.find(EdgeKeyOf(from, to));
    if (it == table.end()) return {};
    std::vector<int32_t> list = it->second;
    if (to < from) std::reverse(list.begin(), list.end());
    return list;
}

}  // namespace

void MeshSplitEdgeEvenly(EditMesh& mesh, MeshCutTable& table, int32_t edge, int32_t count, int32_t flags) {
    const int32_t a = mesh.edges[edge].vert_a, b = mesh.edges[edge].vert_b;
    const EdgeKey key = EdgeKeyOf(a, b);
    if (table.count(key)) return;
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    const Vec3 p = mesh.verts[lo].Pos(), q = mesh.verts[hi].Pos();
    std::vector<int32_t> made;
    made.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i) {
        const double t = double(i) / double(count + 1);
        made.push_back(mesh.AddVert(p + (q - p) * t, flags));
    }
    table.emplace(key, std::move(made));
}

MeshFace MeshFaceWithCuts(const MeshFace& face, const MeshCutTable& table) {
    MeshFace out;
    out.material = face.material;
    out.smooth = face.smooth;
    out.has_uv = face.has_uv;
    out.flags = face.flags;
    const size_t n = face.verts.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double ui = face.uvs[2 * i], vi = face.uvs[2 * i + 1];
        out.verts.push_back(face.verts[i]);
        out.uvs.push_back(ui);
        out.uvs.push_back(vi);
        const std::vector<int32_t> cuts = CutsFrom(table, face.verts[i], face.verts[j]);
        const double uj = face.uvs[2 * j], vj = face.uvs[2 * j + 1];
        const double k = double(cuts.size());
        for (size_t c = 0; c < cuts.size(); ++c) {
            const double t = double(c + 1) / (k + 1.0);
            out.verts.push_back(cuts[c]);
            out.uvs.push_back(ui + (uj - ui) * t);
            out.uvs.push_back(vi + (vj - vi) * t);
        }
    }
    return out;
}

int32_t MeshLoopCut(EditMesh& mesh, int32_t edge, int32_t cuts) {
    if (edge < 0 || size_t(edge) >= mesh.edges.size() || cuts < 1) return 0;
    // Keeps a scripted value from asking for billions of vertices.
    cuts = std::min(cuts, 1000);
    mesh.SnapshotLooseEdges();
    std::vector<int32_t> ring_edges, ring_faces;
    bool closed = false;
    mesh.EdgeRing(edge, ring_edges, ring_faces, closed);
    if (ring_faces.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();

    MeshCutTable table;
    for (int32_t e : ring_edges) MeshSplitEdgeEvenly(mesh, table, e, cuts, FLAG_SELECTED);

    const size_t face_count = mesh.faces.size();
    std::vector<uint8_t> crossed(face_count, 0);
    for (int32_t f : ring_faces) crossed[f] = 1;
    for (MeshVert& v : mesh.verts) v.flags &= ~FLAG_SELECTED;

    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t f = 0; f < face_count; ++f) {
        MeshFace face = mesh.faces[f];
        face.flags &= ~uint32_t(FLAG_SELECTED);
        int b = -1;
        if (crossed[f] && face.verts.size() == 4) {
            const auto& c = face.verts;
            auto has = [&](int i, int j) { return table.count(EdgeKeyOf(c[i], c[j])) > 0; };
            if (has(0, 1) && has(2, 3))
                b = 0;
            else if (has(1, 2) && has(3, 0))
                b = 1;
        }
        if (b < 0) {
            mesh.faces[f] = MeshFaceWithCuts(face, table);
            continue;
        }
        const int32_t ca = face.verts[b], cd = face.verts[(b + 1) % 4];
        const int32_t ce = face.verts[(b + 3) % 4], cg = face.verts[(b + 2) % 4];
        std::vector<int32_t> side_a = {ca}, side_b = {ce};
        for (int32_t v : CutsFrom(table, ca, cd)) side_a.push_back(v);
        for (int32_t v : CutsFrom(table, ce, cg)) side_b.push_back(v);
        side_a.push_back(cd);
        side_b.push_back(cg);
        if (side_a.size() != size_t(cuts) + 2 || side_b.size() != size_t(cuts) + 2) {
            mesh.faces[f] = MeshFaceWithCuts(face, table);
            continue;
        }
        auto uv_at = [&](int corner, int other, double t, int comp) {
            const double p = face.uvs[2 * corner + comp], q = face.uvs[2 * other + comp];
            return p + (q - p) * t;
        };
        const int ib = b, ib1 = (b + 1) % 4, ib2 = (b + 2) % 4, ib3 = (b + 3) % 4;
        for (int32_t k = 0; k <= cuts; ++k) {
            const double t0 = double(k) / double(cuts + 1), t1 = double(k + 1) / double(cuts + 1);
            MeshFace strip;
            strip.verts = {side_a[k], side_a[k + 1], side_b[k + 1], side_b[k]};
            strip.uvs = {uv_at(ib, ib1, t0, 0),  uv_at(ib, ib1, t0, 1),  uv_at(ib, ib1, t1, 0),
                         uv_at(ib, ib1, t1, 1),  uv_at(ib3, ib2, t1, 0), uv_at(ib3, ib2, t1, 1),
                         uv_at(ib3, ib2, t0, 0), uv_at(ib3, ib2, t0, 1)};
            strip.material = face.material;
            strip.smooth = face.smooth;
            strip.has_uv = face.has_uv;
            strip.flags = face.flags;
            if (k == 0) {
                mesh.faces[f] = std::move(strip);
            } else {
                mesh.faces.push_back(std::move(strip));
                pairs.emplace_back(side_a[k], side_b[k]);
            }
        }
    }

    for (MeshFace& face : mesh.faces) face.flags &= ~uint32_t(FLAG_SELECTED);
    mesh.Compact();
    for (MeshEdge& e : mesh.edges) e.flags &= ~FLAG_SELECTED;
    for (const auto& [a, b] : pairs) {
        const int32_t e = mesh.FindEdge(a, b);
        if (e >= 0) mesh.edges[e].flags |= FLAG_SELECTED;
    }
    mesh.SelectFromEdges();
    return int32_t(pairs.size());
}

}  // namespace CppProject
