// Bisect: cuts the faces crossed by a plane, splitting each in two along the
// plane and selecting the cut edges.
#include "runtime/natives/mesh/mesh_ops.h"

#include <cmath>
#include <map>
#include <utility>

namespace CppProject {

int32_t MeshBisect(EditMesh& mesh, Vec3 point, Vec3 normal, bool selected_only) {
    const Vec3 unit = Vec3Normalize(normal);
    if (Vec3Length(unit) < 0.5) return 0;
    mesh.SnapshotLooseEdges();

    const size_t nv = mesh.verts.size();
    std::vector<double> d(nv);
    for (size_t v = 0; v < nv; ++v) {
        d[v] = Vec3Dot(mesh.verts[v].Pos() - point, unit);
        if (std::fabs(d[v]) < 1e-7) d[v] = 0.0;
    }
    const size_t nf = mesh.faces.size();
    std::vector<uint8_t> cut(nf, 0);
    bool any = false;
    for (size_t f = 0; f < nf; ++f) {
        const MeshFace& face = mesh.faces[f];
        if (!face.IsVisible() || (selected_only && !(face.flags & FLAG_SELECTED))) continue;
        bool pos = false, neg = false;
        for (int32_t v : face.verts) {
            pos = pos || d[v] > 0.0;
            neg = neg || d[v] < 0.0;
        }
        cut[f] = pos && neg;
        any = any || cut[f];
    }
    if (!any) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();

    struct Cut {
        int32_t vertex;
        double t;
        int32_t marks;
    };
    std::map<EdgeKey, Cut> cuts;
    auto crosses = [&](int32_t a, int32_t b) { return (d[a] > 0.0 && d[b] < 0.0) || (d[a] < 0.0 && d[b] > 0.0); };
    for (size_t f = 0; f < nf; ++f) {
        if (!cut[f]) continue;
        const std::vector<int32_t> vs = mesh.faces[f].verts;
        for (size_t k = 0; k < vs.size(); ++k) {
            const int32_t a = vs[k], b = vs[(k + 1) % vs.size()];
            if (!crosses(a, b)) continue;
            const EdgeKey key = EdgeKeyOf(a, b);
            if (cuts.count(key)) continue;
            const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
            const double t = d[lo] / (d[lo] - d[hi]);
            const Vec3 p = mesh.verts[lo].Pos() + (mesh.verts[hi].Pos() - mesh.verts[lo].Pos()) * t;
            const int32_t w = mesh.AddVert(p, mesh.verts[lo].flags & FLAG_HIDDEN);
            const int32_t e = mesh.FindEdge(a, b);
            cuts.emplace(key, Cut{w, t, e >= 0 ? (mesh.edges[e].flags & (EDGE_SEAM | EDGE_SHARP)) : 0});
        }
    }
    struct Half {
        int32_t a, b, marks;
    };
    std::vector<Half> halves;
    for (const auto& [key, c] : cuts) {
        const int32_t lo = int32_t(uint32_t(key >> 32)), hi = int32_t(uint32_t(key & 0xFFFFFFFFu));
        halves.push_back({lo, c.vertex, c.marks});
        halves.push_back({c.vertex, hi, c.marks});
    }

    std::vector<std::pair<int32_t, int32_t>> segments;
    int32_t splits = 0;
    for (size_t f = 0; f < nf; ++f) {
        const MeshFace face = mesh.faces[f];
        const size_t n = face.verts.size();
        bool has_cut_side = false;
        for (size_t k = 0; k < n && !has_cut_side; ++k)
            has_cut_side = cuts.count(EdgeKeyOf(face.verts[k], face.verts[(k + 1) % n])) > 0;
        if (!has_cut_side && !cut[f]) continue;

        std::vector<int32_t> ext_v;
        std::vector<double> ext_uv;
        std::vector<uint8_t> on_plane;
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (k + 1) % n;
            const int32_t a = face.verts[k], b = face.verts[j];
            ext_v.push_back(a);
            ext_uv.push_back(face.uvs[2 * k]);
            ext_uv.push_back(face.uvs[2 * k + 1]);
            on_plane.push_back(d[a] == 0.0);
            auto it = cuts.find(EdgeKeyOf(a, b));
            if (it == cuts.end()) continue;
            const double s = a < b ? it->second.t : 1.0 - it->second.t;
            ext_v.push_back(it->second.vertex);
            ext_uv.push_back(face.uvs[2 * k] + (face.uvs[2 * j] - face.uvs[2 * k]) * s);
            ext_uv.push_back(face.uvs[2 * k + 1] + (face.uvs[2 * j + 1] - face.uvs[2 * k + 1]) * s);
            on_plane.push_back(1);
        }
        const size_t m = ext_v.size();
        std::vector<size_t> planar;
        for (size_t i = 0; i < m; ++i)
            if (on_plane[i]) planar.push_back(i);
        if (cut[f] && planar.size() == 2) {
            const size_t i = planar[0], j = planar[1];
            if (j - i > 1 && i + m - j > 1) {
                MeshFace first = face, second = face;
                first.verts.clear();
                first.uvs.clear();
                second.verts.clear();
                second.uvs.clear();
                first.normals.clear();
                second.normals.clear();
                for (size_t p = i; p <= j; ++p) {
                    first.verts.push_back(ext_v[p]);
                    first.uvs.push_back(ext_uv[2 * p]);
                    first.uvs.push_back(ext_uv[2 * p + 1]);
                }
                for (size_t p = j; p <= i + m; ++p) {
                    const size_t q = p % m;
                    second.verts.push_back(ext_v[q]);
                    second.uvs.push_back(ext_uv[2 * q]);
                    second.uvs.push_back(ext_uv[2 * q + 1]);
                }
                mesh.faces[f] = std::move(first);
                mesh.faces.push_back(std::move(second));
                segments.emplace_back(ext_v[i], ext_v[j]);
                ++splits;
                continue;
            }
        }
        mesh.faces[f].verts = ext_v;
        mesh.faces[f].uvs = ext_uv;
        mesh.faces[f].normals.clear();
    }

    mesh.Compact();
    for (const Half& h : halves) {
        if (!h.marks) continue;
        const int32_t e = mesh.FindEdge(h.a, h.b);
        if (e >= 0) mesh.edges[e].flags |= h.marks;
    }
    mesh.DeselectAll();
    for (const auto& [a, b] : segments) {
        const int32_t e = mesh.FindEdge(a, b);
        if (e >= 0) mesh.edges[e].flags |= FLAG_SELECTED;
    }
    mesh.SelectFromEdges();
    return splits;
}

}  // namespace CppProject
