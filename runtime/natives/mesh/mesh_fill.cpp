// Fill: faces over closed loops of selected edges, an edge between two
// selected vertices or one face over all selected vertices; and the chain,
// ordering, planar-UV and winding helpers that bridge shares.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace CppProject {

std::vector<EdgeChain> MeshEdgeChains(const EditMesh& mesh, const std::vector<int32_t>& edges) {
    std::map<int32_t, std::vector<int32_t>> nbrs;
    for (int32_t e : edges) {
        nbrs[mesh.edges[e].vert_a].push_back(mesh.edges[e].vert_b);
        nbrs[mesh.edges[e].vert_b].push_back(mesh.edges[e].vert_a);
    }
    for (auto& [v, list] : nbrs) std::sort(list.begin(), list.end());

    std::vector<EdgeChain> chains;
    std::set<int32_t> visited;
    for (const auto& [seed, unused] : nbrs) {
        if (visited.count(seed)) continue;
        std::vector<int32_t> set, stack{seed};
        visited.insert(seed);
        while (!stack.empty()) {
            const int32_t v = stack.back();
            stack.pop_back();
            set.push_back(v);
            for (int32_t w : nbrs[v])
                if (visited.insert(w).second) stack.push_back(w);
        }
        int endpoints = 0;
        bool branches = false;
        int32_t smallest = set[0], smallest_end = -1;
        for (int32_t v : set) {
            const size_t k = nbrs[v].size();
            smallest = std::min(smallest, v);
            if (k == 1) {
                ++endpoints;
                if (smallest_end < 0 || v < smallest_end) smallest_end = v;
            }
            if (k != 1 && k != 2) branches = true;
        }
        EdgeChain chain;
        int32_t start = -1;
        if (!branches && endpoints == 0) {
            start = smallest;
            chain.closed = true;
        } else if (!branches && endpoints == 2) {
            start = smallest_end;
        } else {
            chains.push_back(chain);
            continue;
        }
        std::set<int32_t> in_walk;
        int32_t cur = start, prev = -1;
        while (true) {
            chain.verts.push_back(cur);
            in_walk.insert(cur);
            int32_t nb = -1;
            bool found = false;
            for (int32_t w : nbrs[cur])
                if (w != prev) {
                    nb = w;
                    found = true;
                    break;
                }
            if (!found || nb < 0 || nb == start || in_walk.count(nb)) break;
            prev = cur;
            cur = nb;
        }
        chain.complete = chain.verts.size() == set.size();
        chains.push_back(std::move(chain));
    }
    return chains;
}

std::vector<int32_t> MeshSortVertsAroundCentre(const EditMesh& mesh, const std::vector<int32_t>& verts, Vec3& normal) {
    normal = {};
    if (verts.empty()) return {};
    Vec3 c;
    for (int32_t v : verts) c += mesh.verts[v].Pos();
    c = c * (1.0 / double(verts.size()));
    int32_t far = verts[0];
    double far_d = Vec3Length(mesh.verts[far].Pos() - c);
    for (size_t i = 1; i < verts.size(); ++i) {
        const double d = Vec3Length(mesh.verts[verts[i]].Pos() - c);
        if (d > far_d + 1e-12) {
            far = verts[i];
            far_d = d;
        }
    }
    Vec3 r = mesh.verts[far].Pos() - c;
    Vec3 n;
    for (int32_t v : verts) {
        const Vec3 k = Vec3Cross(r, mesh.verts[v].Pos() - c);
        if (Vec3Length(k) > Vec3Length(n) + 1e-12) n = k;
    }
    n = Vec3Normalize(n);
    r = Vec3Normalize(r);
    const Vec3 side = Vec3Cross(n, r);
    std::vector<std::pair<double, int32_t>> order;
    for (int32_t v : verts) {
        const Vec3 a = mesh.verts[v].Pos() - c;
        order.emplace_back(std::atan2(Vec3Dot(a, side), Vec3Dot(a, r)), v);
    }
    std::sort(order.begin(), order.end());
    std::vector<int32_t> out;
    for (const auto& [angle, v] : order) out.push_back(v);
    normal = n;
    return out;
}

std::vector<double> MeshPlanarFaceUvs(const EditMesh& mesh, const std::vector<int32_t>& corners) {
    MeshFace probe;
    probe.verts = corners;
    const Vec3 n = Vec3Normalize(mesh.FaceNormal(probe));
    const Vec3 ref = std::fabs(n.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 t = Vec3Normalize(Vec3Cross(ref, n));
    const Vec3 b = Vec3Cross(n, t);
    std::vector<double> s, q;
    for (int32_t v : corners) {
        s.push_back(Vec3Dot(mesh.verts[v].Pos(), t));
        q.push_back(Vec3Dot(mesh.verts[v].Pos(), b));
    }
    std::vector<double> uvs;
    if (corners.empty()) return uvs;
    const auto [smin, smax] = std::minmax_element(s.begin(), s.end());
    const auto [qmin, qmax] = std::minmax_element(q.begin(), q.end());
    double extent = std::max(*qmax - *qmin, *smax - *smin);
    if (extent < 1e-12) extent = 1.0;
    for (size_t i = 0; i < corners.size(); ++i) {
        uvs.push_back((s[i] - *smin) / extent);
        uvs.push_back((q[i] - *qmin) / extent);
    }
    return uvs;
}

void MeshMatchNeighbourWinding(EditMesh& mesh, MeshFace& face) {
    const size_t n = face.verts.size();
    for (size_t k = 0; k < n; ++k) {
        const int32_t a = face.verts[k], b = face.verts[(k + 1) % n];
        const int32_t e = mesh.FindEdge(a, b);
        if (e < 0 || size_t(e) >= mesh.edge_faces.size() || mesh.edge_faces[e].empty()) continue;
        if (mesh.faces[mesh.edge_faces[e][0]].HasSide(a, b)) face.Flip();
        return;
    }
}

namespace {

int32_t AppendFillFace(EditMesh& mesh, const std::vector<int32_t>& corners) {
    MeshFace face;
    face.verts = corners;
    face.uvs = MeshPlanarFaceUvs(mesh, corners);
    MeshMatchNeighbourWinding(mesh, face);
    return mesh.AddFace(face.verts, face.uvs, 0, 0, FLAG_SELECTED);
}

}  // namespace

int32_t MeshFill(EditMesh& mesh) {
    mesh.SnapshotLooseEdges();
    const std::vector<EdgeChain> chains = MeshEdgeChains(mesh, mesh.SelectedEdges());
    mesh.EnsureMaterial();

    std::vector<int32_t> made;
    std::set<std::vector<int32_t>> existing;
    bool existing_built = false;
    bool any_closed = false;
    for (const EdgeChain& chain : chains) {
        if (!chain.complete || !chain.closed) continue;
        any_closed = true;
        if (chain.verts.size() < 3) continue;
        if (!existing_built) {
            for (const MeshFace& f : mesh.faces) {
                std::vector<int32_t> key = f.verts;
                std::sort(key.begin(), key.end());
                existing.insert(std::move(key));
            }
            existing_built = true;
        }
        std::vector<int32_t> key = chain.verts;
        std::sort(key.begin(), key.end());
        if (existing.count(key)) continue;
        made.push_back(AppendFillFace(mesh, chain.verts));
    }

    if (made.empty()) {
        const std::vector<int32_t> verts = mesh.SelectedVerts();
        const bool no_edges = mesh.SelectedEdges().empty();
        if (verts.size() == 2 && no_edges) {
            mesh.AddEdge(verts[0], verts[1], FLAG_SELECTED);
            mesh.Compact();
            MeshFlushFromVertsByMode(mesh);
            return 1;
        }
        if (verts.size() >= 3 && !any_closed) {
            Vec3 normal;
            made.push_back(AppendFillFace(mesh, MeshSortVertsAroundCentre(mesh, verts, normal)));
        }
        if (made.empty()) {
            mesh.edge_was_loose.clear();
            return 0;
        }
    }

    for (MeshFace& f : mesh.faces) f.flags &= ~uint32_t(FLAG_SELECTED);
    for (int32_t f : made) mesh.faces[f].flags |= FLAG_SELECTED;
    mesh.Compact();
    mesh.SelectFromFaces();
    return int32_t(made.size());
}

}  // namespace CppProject
