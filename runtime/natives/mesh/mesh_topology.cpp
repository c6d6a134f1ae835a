// The topology core every edit is built from: compaction, adding faces, and
// the face queries (normal, centre, corners, winding, UV at an offset).
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

VertexRemap EditMesh::Compact() {
    const size_t old_nv = verts.size();
    VertexRemap remap(old_nv, -1);

    // 1. Vertices, in place.
    size_t nv = 0;
    for (size_t i = 0; i < old_nv; ++i) {
        if (verts[i].flags & FLAG_DELETED) continue;
        remap[i] = int32_t(nv);
        MeshVert v = verts[i];
        v.flags &= ~FLAG_TAG;
        verts[nv++] = v;
    }
    verts.resize(nv);

    // 2. Faces, rewritten in place: a kept corner is never written ahead of
    // the corner it was read from.
    size_t nf = 0;
    for (size_t fi = 0; fi < faces.size(); ++fi) {
        MeshFace& f = faces[fi];
        if (f.flags & FLAG_DELETED) continue;
        const size_t n = f.verts.size();
        const bool keep_normals = !f.normals.empty() && f.normals.size() == n;
        // Missing UV values read as 0.
        if (f.uvs.size() < 2 * n) f.uvs.resize(2 * n, 0.0);
        size_t w = 0;
        for (size_t k = 0; k < n; ++k) {
            int32_t v = f.verts[k];
            if (v < 0 || size_t(v) >= old_nv) continue;
            int32_t nvx = remap[size_t(v)];
            if (nvx < 0) continue;
            if (w > 0 && f.verts[w - 1] == nvx) continue;
            f.verts[w] = nvx;
            f.uvs[2 * w] = f.uvs[2 * k];
            f.uvs[2 * w + 1] = f.uvs[2 * k + 1];
            if (keep_normals) f.normals[w] = f.normals[k];
            ++w;
        }
        while (w >= 2 && f.verts[w - 1] == f.verts[0]) --w;
        if (w < 3) continue;
        f.verts.resize(w);
        f.uvs.resize(2 * w);
        if (keep_normals) f.normals.resize(w);
        else f.normals.clear();
        f.flags &= ~uint32_t(FLAG_TAG);
        if (nf != fi) faces[nf] = std::move(f);
        ++nf;
    }
    faces.resize(nf);

    // 3. Face sides and old edges grouped by their smaller vertex (counted,
    // then filled in order). Within one vertex a scratch mark per other end
    // names the key, so every key is resolved in linear time whatever the
    // degree, without a hash lookup per corner.
    size_t corner_total = 0;
    for (const MeshFace& f : faces) corner_total += f.verts.size();
    std::vector<int32_t> side_hi(corner_total);
    std::vector<int64_t> side_start(nv + 1, 0);
    {
        size_t c = 0;
        for (const MeshFace& f : faces) {
            const size_t n = f.verts.size();
            for (size_t k = 0; k < n; ++k, ++c) {
                const int32_t a = f.verts[k], b = f.verts[(k + 1) % n];
                side_hi[c] = std::max(a, b);
                ++side_start[size_t(std::min(a, b)) + 1];
            }
        }
    }
    for (size_t v = 0; v < nv; ++v) side_start[v + 1] += side_start[v];
    std::vector<int32_t> side_items(corner_total);
    {
        std::vector<int64_t> fill(side_start.begin(), side_start.end() - 1);
        size_t c = 0;
        for (const MeshFace& f : faces) {
            const size_t n = f.verts.size();
            for (size_t k = 0; k < n; ++k, ++c)
                side_items[size_t(fill[size_t(std::min(f.verts[k], f.verts[(k + 1) % n]))]++)] = int32_t(c);
        }
    }

    // Old edges that survive the vertex removal, with their remapped ends.
    const size_t ne = edges.size();
    std::vector<int32_t> edge_lo(ne, -1), edge_hi(ne, -1);
    std::vector<int64_t> edge_start(nv + 1, 0);
    for (size_t i = 0; i < ne; ++i) {
        const MeshEdge& e = edges[i];
        if (e.flags & FLAG_DELETED) continue;
        if (e.vert_a < 0 || size_t(e.vert_a) >= old_nv || e.vert_b < 0 || size_t(e.vert_b) >= old_nv) continue;
        const int32_t a = remap[size_t(e.vert_a)], b = remap[size_t(e.vert_b)];
        if (a < 0 || b < 0 || a == b) continue;
        edge_lo[i] = std::min(a, b);
        edge_hi[i] = std::max(a, b);
        ++edge_start[size_t(edge_lo[i]) + 1];
    }
    for (size_t v = 0; v < nv; ++v) edge_start[v + 1] += edge_start[v];
    std::vector<int32_t> edge_items(static_cast<size_t>(edge_start[nv]));  // not a function declaration
    {
        std::vector<int64_t> fill(edge_start.begin(), edge_start.end() - 1);
        for (size_t i = 0; i < ne; ++i)
            if (edge_lo[i] >= 0) edge_items[size_t(fill[size_t(edge_lo[i])]++)] = int32_t(i);
    }

    // 4. Which old edges stay: per key the first edge (lowest index) wins; a
    // key that is no face side needs the keep-loose mark or a loose record.
    std::vector<int32_t> side_key(corner_total);  // key record of each side
    std::vector<int32_t> key_edge;                // per key record: old edge kept, -1 none
    key_edge.reserve(corner_total / 2 + ne / 4 + 1);
    std::vector<int32_t> edge_key(ne, -1);  // key record of each kept old edge
    std::vector<int32_t> mark(nv, -1);
    for (size_t v = 0; v < nv; ++v) {
        for (int64_t j = side_start[v]; j < side_start[v + 1]; ++j) {
            const int32_t c = side_items[size_t(j)];
            int32_t& r = mark[size_t(side_hi[size_t(c)])];
            if (r < 0) {
                r = int32_t(key_edge.size());
                key_edge.push_back(-1);
            }
            side_key[size_t(c)] = r;
        }
        for (int64_t j = edge_start[v]; j < edge_start[v + 1]; ++j) {
            const int32_t i = edge_items[size_t(j)];
            int32_t& r = mark[size_t(edge_hi[size_t(i)])];
            if (r >= 0) {
                if (key_edge[size_t(r)] >= 0) continue;  // an earlier edge has the key
            } else {
                const bool was_loose = size_t(i) < edge_was_loose.size() && edge_was_loose[size_t(i)] != 0;
                if (!(edges[size_t(i)].flags & EDGE_KEEP_LOOSE) && !was_loose) continue;
                r = int32_t(key_edge.size());
                key_edge.push_back(-1);
            }
            key_edge[size_t(r)] = i;
            edge_key[size_t(i)] = r;
        }
        for (int64_t j = side_start[v]; j < side_start[v + 1]; ++j) mark[size_t(side_hi[size_t(side_items[size_t(j)])])] = -1;
        for (int64_t j = edge_start[v]; j < edge_start[v + 1]; ++j) mark[size_t(edge_hi[size_t(edge_items[size_t(j)])])] = -1;
    }

    // The kept edges in their old order, keeping their end order and their
    // marks; key_edge now holds each key's new edge index.
    std::vector<MeshEdge> new_edges;
    new_edges.reserve(ne + corner_total / 2 + 1);
    std::fill(key_edge.begin(), key_edge.end(), -1);
    for (size_t i = 0; i < ne; ++i) {
        if (edge_key[i] < 0) continue;
        key_edge[size_t(edge_key[i])] = int32_t(new_edges.size());
        const MeshEdge& e = edges[i];
        new_edges.push_back({remap[size_t(e.vert_a)], remap[size_t(e.vert_b)], e.flags & ~(EDGE_KEEP_LOOSE | FLAG_TAG)});
    }

    // 5. Edges of face sides that have none yet, in the face's winding.
    {
        size_t c = 0;
        for (const MeshFace& f : faces) {
            const size_t n = f.verts.size();
            for (size_t k = 0; k < n; ++k, ++c) {
                int32_t& idx = key_edge[size_t(side_key[c])];
                if (idx >= 0) continue;
                idx = int32_t(new_edges.size());
                new_edges.push_back({f.verts[k], f.verts[(k + 1) % n], 0});
            }
        }
    }
    edges = std::move(new_edges);

    // 6. Derived state.
    edge_was_loose.clear();
    if (active_kind >= 0) {
        active_kind = -1;
        active_index = -1;
    }
    InvalidateTopology();
    return remap;
}

int32_t EditMesh::AddFace(const std::vector<int32_t>& corners, const std::vector<double>& uvs, int32_t material,
                          uint8_t smooth, int32_t flags) {
    MeshFace f;
    f.verts = corners;
    if (uvs.size() == 2 * corners.size()) {
        f.uvs = uvs;
        f.has_uv = 1;
    } else {
        f.uvs.assign(2 * corners.size(), 0.0);
        f.has_uv = 0;
    }
    f.material = material;
    f.smooth = smooth;
    f.flags = uint32_t(flags);
    faces.push_back(std::move(f));
    return int32_t(faces.size() - 1);
}

void EditMesh::AddFaceFacing(const std::vector<int32_t>& corners, const std::vector<double>& uvs, Vec3 direction,
                             int32_t material, uint8_t smooth) {
    MeshFace f;
    f.verts = corners;
    f.uvs = uvs;
    if (Vec3Dot(FaceNormal(f), direction) < 0.0) f.Flip();
    AddFace(f.verts, f.uvs, material, smooth, FLAG_SELECTED);
}

Vec3 EditMesh::FaceNormal(const MeshFace& face) const {
    const size_t n = face.verts.size();
    Vec3 r;
    if (n < 3) return r;
    for (size_t k = 0; k < n; ++k) {
        const MeshVert& p = verts[size_t(face.verts[k])];
        const MeshVert& q = verts[size_t(face.verts[(k + 1) % n])];
        r.x += (p.y - q.y) * (p.z + q.z);
        r.y += (p.z - q.z) * (p.x + q.x);
        r.z += (p.x - q.x) * (p.y + q.y);
    }
    return r;
}

Vec3 EditMesh::FaceCentre(const MeshFace& face) const {
    Vec3 c;
    if (face.verts.empty()) return c;
    for (int32_t v : face.verts) c += verts[size_t(v)].Pos();
    return c * (1.0 / double(face.verts.size()));
}

int32_t MeshFace::CornerOf(int32_t vertex) const {
    for (size_t k = 0; k < verts.size(); ++k)
        if (verts[k] == vertex) return int32_t(k);
    return -1;
}

bool MeshFace::HasSide(int32_t a, int32_t b) const {
    const size_t n = verts.size();
    for (size_t k = 0; k < n; ++k)
        if (verts[k] == a && verts[(k + 1) % n] == b) return true;
    return false;
}

void MeshFace::Flip() {
    const size_t n = verts.size();
    if (n < 2) return;
    std::reverse(verts.begin() + 1, verts.end());
    if (uvs.size() >= 2 * n) {
        for (size_t i = 1, j = n - 1; i < j; ++i, --j) {
            std::swap(uvs[2 * i], uvs[2 * j]);
            std::swap(uvs[2 * i + 1], uvs[2 * j + 1]);
        }
    }
    if (normals.size() == n) {
        std::reverse(normals.begin() + 1, normals.end());
        for (Vec3& nn : normals) nn = nn * -1.0;
    }
}

void EditMesh::CornerUvAt(const MeshFace& face, int32_t corner, Vec3 offset, double& u, double& v) const {
    const size_t n = face.verts.size();
    auto uv_at = [&](size_t c, size_t comp) { return 2 * c + comp < face.uvs.size() ? face.uvs[2 * c + comp] : 0.0; };
    u = 0.0;
    v = 0.0;
    if (n == 0 || corner < 0 || size_t(corner) >= n) return;
    const size_t c = size_t(corner), nx = (c + 1) % n, pv = (c + n - 1) % n;
    u = uv_at(c, 0);
    v = uv_at(c, 1);
    Vec3 p = verts[size_t(face.verts[c])].Pos();
    Vec3 a = verts[size_t(face.verts[nx])].Pos() - p;
    Vec3 b = verts[size_t(face.verts[pv])].Pos() - p;
    double aa = Vec3Dot(a, a), bb = Vec3Dot(b, b), ab = Vec3Dot(a, b);
    double det = aa * bb - ab * ab;
    if ((aa * bb + 1e-30) * 1e-18 > std::fabs(det)) return;
    double da = Vec3Dot(offset, a), db = Vec3Dot(offset, b);
    double s = (da * bb - db * ab) / det;
    double t = (db * aa - da * ab) / det;
    u = uv_at(c, 0) + s * (uv_at(nx, 0) - uv_at(c, 0)) + t * (uv_at(pv, 0) - uv_at(c, 0));
    v = uv_at(c, 1) + s * (uv_at(nx, 1) - uv_at(c, 1)) + t * (uv_at(pv, 1) - uv_at(c, 1));
}

void EditMesh::ClearCustomNormals() {
    if (!has_custom_normals) return;
    for (MeshFace& f : faces) f.normals.clear();
    has_custom_normals = 0;
}

}  // namespace CppProject
