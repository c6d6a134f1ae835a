// Subdivision of the selected edges: even splits, and grid, triangle-grid or
// quad-fan patterns for faces whose sides are all selected.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <utility>

namespace CppProject {

namespace {

std::vector<int32_t> SideCuts(const MeshCutTable& table, int32_t from, int32_t to) {
    auto it = table.find(EdgeKeyOf(from, to));
    if (it == table.end()) return {};
    std::vector<int32_t> list = it->second;
    if (to < from) std::reverse(list.begin(), list.end());
    return list;
}

struct Uv {
    double u = 0.0, v = 0.0;
};

MeshFace PatternFace(const MeshFace& src, std::vector<int32_t> corners, const std::vector<Uv>& uvs) {
    MeshFace face;
    face.verts = std::move(corners);
    for (const Uv& uv : uvs) {
        face.uvs.push_back(uv.u);
        face.uvs.push_back(uv.v);
    }
    face.material = src.material;
    face.smooth = src.smooth;
    face.has_uv = src.has_uv;
    face.flags = src.flags | FLAG_SELECTED;
    return face;
}

// Pattern faces of one full face; empty when a side lacks its cut vertices.
std::vector<MeshFace> Pattern(EditMesh& mesh, const MeshFace& f, const MeshCutTable& table, int32_t cuts) {
    const int32_t U = cuts + 1;
    const size_t n = f.verts.size();
    std::vector<Uv> uv(n);
    for (size_t i = 0; i < n; ++i) uv[i] = {f.uvs[2 * i], f.uvs[2 * i + 1]};
    std::vector<Vec3> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = mesh.verts[f.verts[i]].Pos();
    std::vector<MeshFace> out;
    auto cuts_ok = [&](const std::vector<int32_t>& c) { return c.size() == size_t(cuts); };

    if (n == 4) {
        const auto top = SideCuts(table, f.verts[0], f.verts[1]);
        const auto right = SideCuts(table, f.verts[1], f.verts[2]);
        const auto bottom = SideCuts(table, f.verts[3], f.verts[2]);
        const auto left = SideCuts(table, f.verts[0], f.verts[3]);
        if (!cuts_ok(top) || !cuts_ok(right) || !cuts_ok(bottom) || !cuts_ok(left)) return {};
        const int32_t W = U + 1;
        std::vector<int32_t> grid(size_t(W * W), -1);
        auto at = [&](int32_t r, int32_t c) -> int32_t& { return grid[size_t(c + r * W)]; };
        at(0, 0) = f.verts[0];
        at(0, U) = f.verts[1];
        at(U, U) = f.verts[2];
        at(U, 0) = f.verts[3];
        for (int32_t j = 1; j < U; ++j) {
            at(0, j) = top[j - 1];
            at(j, U) = right[j - 1];
            at(U, j) = bottom[j - 1];
            at(j, 0) = left[j - 1];
        }
        auto bilinear_uv = [&](int32_t r, int32_t c) {
            const double s = double(c) / U, t = double(r) / U;
            const double w0 = (1 - t) * (1 - s), w1 = (1 - t) * s, w2 = t * s, w3 = t * (1 - s);
            return Uv{w0 * uv[0].u + w1 * uv[1].u + w2 * uv[2].u + w3 * uv[3].u,
                      w0 * uv[0].v + w1 * uv[1].v + w2 * uv[2].v + w3 * uv[3].v};
        };
        for (int32_t r = 1; r < U; ++r) {
            for (int32_t c = 1; c < U; ++c) {
                const double s = double(c) / U, t = double(r) / U;
                const Vec3 q = (1 - t) * (1 - s) * p[0] + (1 - t) * s * p[1] + t * s * p[2] + t * (1 - s) * p[3];
                at(r, c) = mesh.AddVert(q, FLAG_SELECTED);
            }
        }
        for (int32_t r = 0; r < U; ++r)
            for (int32_t c = 0; c < U; ++c)
                out.push_back(PatternFace(f, {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)},
                                          {bilinear_uv(r, c), bilinear_uv(r, c + 1), bilinear_uv(r + 1, c + 1),
                                           bilinear_uv(r + 1, c)}));
        return out;
    }

    if (n == 3) {
        const auto s01 = SideCuts(table, f.verts[0], f.verts[1]);
        const auto s12 = SideCuts(table, f.verts[1], f.verts[2]);
        const auto s02 = SideCuts(table, f.verts[0], f.verts[2]);
        if (!cuts_ok(s01) || !cuts_ok(s12) || !cuts_ok(s02)) return {};
        const int32_t W = U + 1;
        std::vector<int32_t> grid(size_t(W * W), -1);
        auto at = [&](int32_t r, int32_t c) -> int32_t& { return grid[size_t(c + r * W)]; };
        at(0, 0) = f.verts[0];
        at(0, U) = f.verts[1];
        at(U, 0) = f.verts[2];
        for (int32_t j = 1; j < U; ++j) {
            at(0, j) = s01[j - 1];
            at(j, U - j) = s12[j - 1];
            at(j, 0) = s02[j - 1];
        }
        for (int32_t r = 1; r < U; ++r)
            for (int32_t c = 1; r + c < U; ++c)
                at(r, c) = mesh.AddVert(p[0] + (p[1] - p[0]) * (double(c) / U) + (p[2] - p[0]) * (double(r) / U),
                                        FLAG_SELECTED);
        auto cell_uv = [&](int32_t r, int32_t c) {
            const double a = double(c) / U, b = double(r) / U;
            return Uv{uv[0].u + (uv[1].u - uv[0].u) * a + (uv[2].u - uv[0].u) * b,
                      uv[0].v + (uv[1].v - uv[0].v) * a + (uv[2].v - uv[0].v) * b};
        };
        for (int32_t r = 0; r < U; ++r) {
            for (int32_t c = 0; r + c < U; ++c) {
                out.push_back(PatternFace(f, {at(r, c), at(r, c + 1), at(r + 1, c)},
                                          {cell_uv(r, c), cell_uv(r, c + 1), cell_uv(r + 1, c)}));
                if (r + c < U - 1)
                    out.push_back(PatternFace(f, {at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)},
                                              {cell_uv(r, c + 1), cell_uv(r + 1, c + 1), cell_uv(r + 1, c)}));
            }
        }
        return out;
    }

    // Five or more corners with one cut: a fan of quads around the centre.
    std::vector<int32_t> mid(n);
    for (size_t i = 0; i < n; ++i) {
        const auto c = SideCuts(table, f.verts[i], f.verts[(i + 1) % n]);
        if (c.size() != 1) return {};
        mid[i] = c[0];
    }
    Uv centre_uv;
    for (const Uv& c : uv) {
        centre_uv.u += c.u / double(n);
        centre_uv.v += c.v / double(n);
    }
    const int32_t centre = mesh.AddVert(mesh.FaceCentre(f), FLAG_SELECTED);
    for (size_t i = 0; i < n; ++i) {
        const size_t nx = (i + 1) % n, pv = (i + n - 1) % n;
        out.push_back(PatternFace(
            f, {f.verts[i], mid[i], centre, mid[pv]},
            {uv[i], Uv{(uv[i].u + uv[nx].u) / 2, (uv[i].v + uv[nx].v) / 2}, centre_uv,
             Uv{(uv[i].u + uv[pv].u) / 2, (uv[i].v + uv[pv].v) / 2}}));
    }
    return out;
}

}  // namespace

int32_t MeshSubdivide(EditMesh& mesh, int32_t cuts) {
    if (cuts < 2) cuts = 1;
    // Keeps a scripted value from asking for billions of faces.
    cuts = std::min(cuts, 1000);
    mesh.SnapshotLooseEdges();
    const std::vector<int32_t> selected = mesh.SelectedEdges();
    if (selected.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    mesh.ClearCustomNormals();

    MeshCutTable table;
    std::vector<uint8_t> in_set(mesh.edges.size(), 0);
    for (int32_t e : selected) {
        in_set[e] = 1;
        MeshSplitEdgeEvenly(mesh, table, e, cuts, FLAG_SELECTED);
    }

    const size_t face_count = mesh.faces.size();
    for (size_t fi = 0; fi < face_count; ++fi) {
        const MeshFace f = mesh.faces[fi];
        bool full = f.IsVisible();
        const size_t n = f.verts.size();
        for (size_t i = 0; full && i < n; ++i) {
            const int32_t e = mesh.FindEdge(f.verts[i], f.verts[(i + 1) % n]);
            full = e >= 0 && in_set[e];
        }
        std::vector<MeshFace> pattern;
        if (full && (n <= 4 || cuts == 1)) pattern = Pattern(mesh, f, table, cuts);
        if (pattern.empty()) {
            mesh.faces[fi] = MeshFaceWithCuts(f, table);
            continue;
        }
        mesh.faces[fi] = std::move(pattern[0]);
        for (size_t k = 1; k < pattern.size(); ++k) mesh.faces.push_back(std::move(pattern[k]));
    }

    mesh.Compact();
    MeshFlushFromVertsByMode(mesh);
    return int32_t(selected.size());
}

}  // namespace CppProject
