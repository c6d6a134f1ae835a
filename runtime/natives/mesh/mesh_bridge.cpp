// Bridge: a band of quads between the boundaries of two selected face regions
// (which it replaces) or between two selected edge chains.
#include "runtime/natives/mesh/mesh_ops.h"

#include <map>
#include <set>

namespace CppProject {

std::vector<std::vector<int32_t>> MeshRegionBoundaryLoops(EditMesh& mesh, const std::vector<int32_t>& faces) {
    std::vector<uint8_t> marked(mesh.faces.size(), 0);
    for (int32_t f : faces) marked[f] = 1;
    std::map<int32_t, int32_t> next;
    for (int32_t f : faces) {
        const auto& vs = mesh.faces[f].verts;
        const size_t n = vs.size();
        for (size_t k = 0; k < n; ++k) {
            const int32_t a = vs[k], b = vs[(k + 1) % n];
            const int32_t e = mesh.FindEdge(a, b);
            if (e < 0 || size_t(e) >= mesh.edge_faces.size()) continue;
            int in = 0;
            for (int32_t g : mesh.edge_faces[e]) in += (size_t(g) < marked.size() && marked[g]) ? 1 : 0;
            if (in == 1) next[a] = b;
        }
    }
    std::vector<std::vector<int32_t>> loops;
    std::set<int32_t> visited;
    for (const auto& [a, unused] : next) {
        if (visited.count(a)) continue;
        std::vector<int32_t> loop;
        int32_t cur = a;
        while (!visited.count(cur)) {
            auto it = next.find(cur);
            if (it == next.end()) break;
            visited.insert(cur);
            loop.push_back(cur);
            cur = it->second;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

int32_t MeshBridge(EditMesh& mesh) {
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> selected_faces = mesh.SelectedFaces();
    std::vector<int32_t> A, B;
    bool closed = true;
    if (selected_faces.empty()) {
        const std::vector<EdgeChain> chains = MeshEdgeChains(mesh, mesh.SelectedEdges());
        if (chains.size() != 2 || !chains[0].complete || !chains[1].complete ||
            chains[0].closed != chains[1].closed) {
            mesh.edge_was_loose.clear();
            return 0;
        }
        A = chains[0].verts;
        B = chains[1].verts;
        closed = chains[0].closed;
    } else {
        const auto loops = MeshRegionBoundaryLoops(mesh, selected_faces);
        if (loops.size() != 2) {
            mesh.edge_was_loose.clear();
            return 0;
        }
        A = loops[0];
        B = loops[1];
        for (int32_t f : selected_faces) mesh.faces[f].flags |= FLAG_DELETED;
    }

    const size_t N = A.size();
    if (N < 2 || B.size() != N) {
        for (int32_t f : selected_faces) mesh.faces[f].flags &= ~uint32_t(FLAG_DELETED);
        mesh.edge_was_loose.clear();
        return 0;
    }

    double best = 1e300;
    std::vector<int32_t> best_b = B;
    for (int reversed = 0; reversed < 2; ++reversed) {
        std::vector<int32_t> tried = B;
        if (reversed) tried.assign(B.rbegin(), B.rend());
        const size_t rotations = closed ? N : 1;
        for (size_t s = 0; s < rotations; ++s) {
            double cost = 0.0;
            for (size_t j = 0; j < N; ++j)
                cost += Vec3Length(mesh.verts[A[j]].Pos() - mesh.verts[tried[(j + s) % N]].Pos());
            if (cost < best - 1e-9) {
                best = cost;
                for (size_t k = 0; k < N; ++k) best_b[k] = tried[(s + k) % N];
            }
        }
    }
    B = best_b;

    mesh.EnsureMaterial();
    const size_t Q = closed ? N : N - 1;
    bool flip = false, decided = false;
    for (size_t j = 0; j < Q && !decided; ++j) {
        const int32_t a = A[j], b = A[(j + 1) % N];
        const int32_t e = mesh.FindEdge(a, b);
        if (e < 0 || size_t(e) >= mesh.edge_faces.size()) continue;
        for (int32_t g : mesh.edge_faces[e]) {
            if (mesh.faces[g].flags & FLAG_DELETED) continue;
            flip = mesh.faces[g].HasSide(a, b);
            decided = true;
            break;
        }
    }
    if (!decided) {
        // Bands without neighbours face away from the centre of the two loops.
        Vec3 c;
        for (size_t j = 0; j < N; ++j) c += mesh.verts[A[j]].Pos() + mesh.verts[B[j]].Pos();
        c = c * (1.0 / double(2 * N));
        MeshFace probe;
        probe.verts = {A[0], A[1 % N], B[1 % N], B[0]};
        Vec3 mid;
        for (int32_t v : probe.verts) mid += mesh.verts[v].Pos();
        mid = mid * 0.25;
        flip = Vec3Dot(mid - c, mesh.FaceNormal(probe)) < 0.0;
    }

    std::vector<int32_t> made;
    for (size_t j = 0; j < Q; ++j) {
        const double u0 = double(j) / double(Q), u1 = double(j + 1) / double(Q);
        const int32_t f = mesh.AddFace({A[j], A[(j + 1) % N], B[(j + 1) % N], B[j]}, {u0, 0, u1, 0, u1, 1, u0, 1}, 0, 0,
                                       FLAG_SELECTED);
        if (flip) mesh.faces[f].Flip();
        made.push_back(f);
    }
    for (MeshFace& f : mesh.faces) f.flags &= ~uint32_t(FLAG_SELECTED);
    for (int32_t f : made) mesh.faces[f].flags |= FLAG_SELECTED;
    mesh.Compact();
    mesh.SelectFromFaces();
    return int32_t(Q);
}

}  // namespace CppProject
