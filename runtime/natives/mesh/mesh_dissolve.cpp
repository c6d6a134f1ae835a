// Dissolve: merges faces around selected vertices, edges or face sets into
// n-gons (union-find plus a boundary walk) and takes two-edge vertices out of
// their faces.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <map>
#include <utility>

namespace CppProject {

namespace {

struct FaceUnionFind {
    std::vector<int32_t> parent;
    explicit FaceUnionFind(size_t n) : parent(n) {
        for (size_t i = 0; i < n; ++i) parent[i] = int32_t(i);
    }
    int32_t Find(int32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
    // The root of a group is always its lowest face index.
    void Union(int32_t a, int32_t b) {
        const int32_t ra = Find(a), rb = Find(b);
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
};

bool Deleted(const MeshFace& f) { return (f.flags & FLAG_DELETED) != 0; }

}  // namespace

int32_t MeshMergeFaceGroups(EditMesh& mesh, const std::vector<int32_t>& group) {
    std::map<int32_t, std::vector<int32_t>> groups;
    for (size_t f = 0; f < group.size() && f < mesh.faces.size(); ++f)
        if (group[f] >= 0) groups[group[f]].push_back(int32_t(f));

    int32_t removed = 0;
    for (const auto& [id, members] : groups) {
        if (members.size() < 2) continue;
        using Side = std::pair<int32_t, int32_t>;
        std::map<Side, Side> sides;  // a -> b : (face, corner)
        bool ok = true;
        for (int32_t f : members) {
            const auto& vs = mesh.faces[f].verts;
            const size_t n = vs.size();
            for (size_t k = 0; k < n && ok; ++k)
                ok = sides.emplace(Side{vs[k], vs[(k + 1) % n]}, Side{f, int32_t(k)}).second;
            if (!ok) break;
        }
        if (!ok) continue;
        std::map<int32_t, int32_t> next;
        std::map<int32_t, Side> from;
        for (const auto& [side, where] : sides) {
            if (sides.count(Side{side.second, side.first})) continue;
            if (next.count(side.first)) {
                ok = false;
                break;
            }
            next[side.first] = side.second;
            from[side.first] = where;
        }
        if (!ok || next.size() < 3) continue;

        const int32_t start = next.begin()->first;
        std::vector<int32_t> loop;
        int32_t cur = start;
        size_t steps = 0;
        while (true) {
            loop.push_back(cur);
            const int32_t nx = next[cur];
            ++steps;
            if (!next.count(nx)) {
                ok = false;
                break;
            }
            if (nx == start || steps > next.size()) break;
            cur = nx;
        }
        if (!ok || loop.size() != next.size()) continue;

        const int32_t root = members.front();
        MeshFace merged;
        merged.material = mesh.faces[root].material;
        merged.smooth = mesh.faces[root].smooth;
        merged.flags = mesh.faces[root].flags & ~uint32_t(FLAG_DELETED);
        merged.verts = loop;
        for (int32_t a : loop) {
            const Side& w = from[a];
            const MeshFace& src = mesh.faces[w.first];
            merged.uvs.push_back(src.uvs[2 * w.second]);
            merged.uvs.push_back(src.uvs[2 * w.second + 1]);
            if (src.has_uv) merged.has_uv = 1;
        }
        for (int32_t f : members) mesh.faces[f].flags |= FLAG_DELETED;
        mesh.faces[root] = std::move(merged);
        removed += int32_t(members.size() - 1);
    }
    return removed;
}

bool MeshDissolveVertex(EditMesh& mesh, int32_t v) {
    if (v < 0 || size_t(v) >= mesh.vert_edges.size()) return false;
    const auto vedges = mesh.vert_edges[v];
    if (vedges.size() != 2) return false;
    const auto vfaces = mesh.vert_faces[v];
    for (int32_t f : vfaces)
        if (Deleted(mesh.faces[f]) || mesh.faces[f].verts.size() < 4) return false;
    for (int32_t f : vfaces) {
        MeshFace& face = mesh.faces[f];
        const int32_t c = face.CornerOf(v);
        if (c < 0) continue;
        face.verts.erase(face.verts.begin() + c);
        if (face.uvs.size() >= size_t(2 * c + 2)) face.uvs.erase(face.uvs.begin() + 2 * c, face.uvs.begin() + 2 * c + 2);
        if (!face.normals.empty() && face.normals.size() > size_t(c)) face.normals.erase(face.normals.begin() + c);
    }
    if (vfaces.empty()) {
        const MeshEdge e0 = mesh.edges[vedges[0]], e1 = mesh.edges[vedges[1]];
        mesh.edges[vedges[0]].flags |= FLAG_DELETED;
        mesh.edges[vedges[1]].flags |= FLAG_DELETED;
        const int32_t b = e0.vert_a == v ? e0.vert_b : e0.vert_a;
        const int32_t c = e1.vert_a == v ? e1.vert_b : e1.vert_a;
        if (b != c) mesh.AddEdge(b, c, e0.flags & FLAG_SELECTED);
    }
    mesh.verts[v].flags |= FLAG_DELETED;
    return true;
}

int32_t MeshDissolve(EditMesh& mesh, int32_t mode) {
    if (mode < 0) mode = (mesh.select_mode & 1) ? 0 : (mesh.select_mode & 2) ? 1 : 2;
    mesh.SnapshotLooseEdges();
    mesh.ClearCustomNormals();

    const size_t face_count = mesh.faces.size();
    std::vector<int32_t> group(face_count, -1);
    FaceUnionFind uf(face_count);
    std::vector<uint8_t> touched(face_count, 0);
    std::vector<int32_t> endpoints;
    int32_t count = 0;

    if (mode == 2) {
        std::vector<uint8_t> marked(face_count, 0);
        for (int32_t f : mesh.SelectedFaces()) marked[f] = 1;
        for (size_t e = 0; e < mesh.edges.size(); ++e) {
            const auto ef = mesh.edge_faces[e];
            if (ef.size() == 2 && marked[ef[0]] && marked[ef[1]]) {
                uf.Union(ef[0], ef[1]);
                touched[ef[0]] = touched[ef[1]] = 1;
            }
        }
    } else if (mode == 1) {
        for (int32_t e : mesh.SelectedEdges()) {
            const auto ef = mesh.edge_faces[e];
            if (ef.size() != 2) continue;
            uf.Union(ef[0], ef[1]);
            touched[ef[0]] = touched[ef[1]] = 1;
            endpoints.push_back(mesh.edges[e].vert_a);
            endpoints.push_back(mesh.edges[e].vert_b);
        }
    } else {
        std::vector<int32_t> two_edge;
        for (int32_t v : mesh.SelectedVerts()) {
            if (mesh.vert_edges[v].size() == 2) {
                two_edge.push_back(v);
                continue;
            }
            const auto vf = mesh.vert_faces[v];
            for (size_t i = 0; i < vf.size(); ++i) {
                if (i > 0) uf.Union(vf[0], vf[i]);
                touched[vf[i]] = 1;
            }
        }
        for (int32_t v : two_edge) count += MeshDissolveVertex(mesh, v) ? 1 : 0;
    }

    for (size_t f = 0; f < face_count; ++f)
        if (touched[f]) group[f] = uf.Find(int32_t(f));
    count += MeshMergeFaceGroups(mesh, group);

    if (mode == 0) {
        // Faces holding each vertex now; corners only disappear from here on.
        std::vector<std::vector<int32_t>> holders(mesh.verts.size());
        for (size_t f = 0; f < face_count; ++f) {
            if (Deleted(mesh.faces[f])) continue;
            for (int32_t v : mesh.faces[f].verts)
                if (holders[v].empty() || holders[v].back() != int32_t(f)) holders[v].push_back(int32_t(f));
        }
        for (int32_t m : mesh.SelectedVerts()) {
            if (mesh.verts[m].flags & FLAG_DELETED) continue;
            bool skip = false;
            for (int32_t f : mesh.vert_faces[m])
                if (!Deleted(mesh.faces[f]) && group[f] == -1) skip = true;
            for (int32_t e : mesh.vert_edges[m])
                if (mesh.edge_faces[e].empty()) skip = true;
            for (int32_t f : holders[m])
                if (!Deleted(mesh.faces[f]) && mesh.faces[f].verts.size() <= 3) skip = true;
            if (skip) continue;
            for (int32_t f : holders[m]) {
                MeshFace& face = mesh.faces[f];
                if (Deleted(face)) continue;
                for (size_t c = face.verts.size(); c-- > 0;) {
                    if (face.verts[c] != m) continue;
                    face.verts.erase(face.verts.begin() + c);
                    face.uvs.erase(face.uvs.begin() + 2 * c, face.uvs.begin() + 2 * c + 2);
                }
            }
            mesh.verts[m].flags |= FLAG_DELETED;
            ++count;
        }
    }

    std::vector<uint8_t> used(mesh.verts.size(), 0);
    for (const MeshFace& face : mesh.faces)
        if (!Deleted(face))
            for (int32_t v : face.verts) used[v] = 1;
    for (size_t e = 0; e < mesh.edges.size(); ++e) {
        const MeshEdge& edge = mesh.edges[e];
        if (edge.flags & FLAG_DELETED) continue;
        const bool loose = (e < mesh.edge_was_loose.size() && mesh.edge_was_loose[e]) || (edge.flags & EDGE_KEEP_LOOSE);
        if (loose) used[edge.vert_a] = used[edge.vert_b] = 1;
    }
    for (size_t v = 0; v < mesh.vert_faces.size() && v < mesh.verts.size(); ++v)
        if (!mesh.vert_faces[v].empty() && !used[v]) mesh.verts[v].flags |= FLAG_DELETED;

    const VertexRemap remap = mesh.Compact();

    if (mode == 1 && !endpoints.empty()) {
        mesh.SnapshotLooseEdges();
        std::vector<int32_t> ends;
        for (int32_t v : endpoints)
            if (v >= 0 && size_t(v) < remap.size() && remap[v] >= 0) ends.push_back(remap[v]);
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        bool any = false;
        for (int32_t v : ends) {
            if (size_t(v) < mesh.verts.size() && mesh.vert_edges[v].size() == 2 && !mesh.vert_faces[v].empty())
                any = MeshDissolveVertex(mesh, v) || any;
        }
        if (any)
            mesh.Compact();
        else
            mesh.edge_was_loose.clear();
    }

    for (MeshVert& v : mesh.verts) v.flags &= ~FLAG_SELECTED;
    for (MeshEdge& e : mesh.edges) e.flags &= ~FLAG_SELECTED;
    for (MeshFace& f : mesh.faces) f.flags &= ~uint32_t(FLAG_SELECTED);
    mesh.FlushSelection();
    return count;
}

}  // namespace CppProject
