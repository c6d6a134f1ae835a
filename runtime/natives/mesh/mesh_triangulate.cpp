// Splitting faces into triangles, and the shading normal of every face
// corner (flat, smoothed across soft edges, or custom).
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

std::vector<int32_t> EditMesh::TriangulateFace(const MeshFace& face) const {
    const size_t n = face.verts.size();
    std::vector<int32_t> out;
    if (n < 3) return out;
    if (n == 3) return {0, 1, 2};
    const Vec3 N = FaceNormal(face);
    auto P = [&](size_t k) { return verts[size_t(face.verts[k])].Pos(); };
    if (n == 4) {
        const Vec3 p0 = P(0), p1 = P(1), p2 = P(2), p3 = P(3);
        auto positive = [&](Vec3 a, Vec3 b, Vec3 c) { return Vec3Dot(Vec3Cross(b - a, c - a), N) > 0.0; };
        const double d02 = Vec3Length(p2 - p0), d13 = Vec3Length(p3 - p1);
        if (d02 <= d13 + 1e-12 && positive(p0, p1, p2) && positive(p0, p2, p3)) return {0, 1, 2, 0, 2, 3};
        if (positive(p1, p2, p3) && positive(p1, p3, p0)) return {1, 2, 3, 1, 3, 0};
        return {0, 1, 2, 0, 2, 3};
    }

    // Ear clipping in the plane of the dominant normal axis, counter-clockwise.
    const double ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
    int axis;
    if (ay >= ax && ay >= az) axis = 1;
    else if (az >= ax && az >= ay) axis = 2;
    else axis = 0;
    const double dom = axis == 0 ? N.x : axis == 1 ? N.y : N.z;
    const double s = dom >= 0.0 ? 1.0 : -1.0;
    std::vector<double> u(n), v(n);
    for (size_t k = 0; k < n; ++k) {
        Vec3 p = P(k);
        if (axis == 0) { u[k] = p.y; v[k] = s * p.z; }
        else if (axis == 1) { u[k] = p.z; v[k] = s * p.x; }
        else { u[k] = p.x; v[k] = s * p.y; }
    }
    std::vector<int32_t> work(n);
    for (size_t k = 0; k < n; ++k) work[k] = int32_t(k);
    out.reserve(3 * (n - 2));
    bool progress = true;
    while (work.size() > 3 && progress) {
        progress = false;
        const size_t m = work.size();
        for (size_t j = 0; j < m; ++j) {
            const int32_t ip = work[(j + m - 1) % m], ic = work[j], in = work[(j + 1) % m];
            const double up = u[size_t(ip)], vp = v[size_t(ip)], uc = u[size_t(ic)], vc = v[size_t(ic)];
            const double un = u[size_t(in)], vn = v[size_t(in)];
            if (!((vn - vp) * (uc - up) - (un - up) * (vc - vp) > 1e-14)) continue;
            bool ear = true;
            for (int32_t q : work) {
                if (q == ip || q == ic || q == in) continue;
                const double uq = u[size_t(q)], vq = v[size_t(q)];
                if ((vq - vp) * (uc - up) - (uq - up) * (vc - vp) >= -1e-14 &&
                    (vq - vc) * (un - uc) - (uq - uc) * (vn - vc) >= -1e-14 &&
                    (up - un) * (vq - vn) - (uq - un) * (vp - vn) >= -1e-14) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ip, ic, in});
            work.erase(work.begin() + std::ptrdiff_t(j));
            progress = true;
            break;
        }
    }
    if (work.size() == 3) {
        out.insert(out.end(), {work[0], work[1], work[2]});
        return out;
    }
    out.clear();
    for (size_t k = 1; k + 1 < n; ++k) out.insert(out.end(), {0, int32_t(k), int32_t(k + 1)});
    return out;
}

std::vector<Vec3> EditMesh::FaceCornerNormals(int32_t face_index) {
    const MeshFace& F = faces[size_t(face_index)];
    const size_t n = F.verts.size();
    if (has_custom_normals && F.normals.size() == n) return F.normals;
    const Vec3 U = Vec3Normalize(FaceNormal(F));
    std::vector<Vec3> out(n, U);
    if (!F.smooth) return out;
    RebuildTopology();
    std::vector<int32_t> fan;
    for (size_t k = 0; k < n; ++k) {
        const int32_t a = F.verts[k];
        fan.assign(1, face_index);
        auto around = vert_faces[size_t(a)];
        bool added = true;
        while (added) {
            added = false;
            for (int32_t h : around) {
                if (std::find(fan.begin(), fan.end(), h) != fan.end()) continue;
                const MeshFace& H = faces[size_t(h)];
                if (!H.smooth) continue;
                const int32_t c = H.CornerOf(a);
                if (c < 0) continue;
                const size_t hn = H.verts.size();
                const int32_t sides[2] = {H.verts[(size_t(c) + 1) % hn], H.verts[(size_t(c) + hn - 1) % hn]};
                bool joins = false;
                for (int32_t other : sides) {
                    const int32_t e = FindEdge(a, other);
                    if (e < 0 || (edges[size_t(e)].flags & EDGE_SHARP)) continue;
                    auto ef = edge_faces[size_t(e)];
                    if (ef.size() != 2) continue;
                    if (std::find(fan.begin(), fan.end(), ef[0]) != fan.end() ||
                        std::find(fan.begin(), fan.end(), ef[1]) != fan.end()) {
                        joins = true;
                        break;
                    }
                }
                if (joins) {
                    fan.push_back(h);
                    added = true;
                }
            }
        }
        std::sort(fan.begin(), fan.end());
        Vec3 sum;
        for (int32_t h : fan) sum += FaceNormal(faces[size_t(h)]);
        const Vec3 nn = Vec3Normalize(sum);
        if (Vec3Length(nn) > 0.5) out[k] = nn;
    }
    return out;
}

void EditMesh::AllCornerNormals(std::vector<int64_t>& offsets, std::vector<Vec3>& normals) {
    const size_t nf = faces.size();
    offsets.assign(nf + 1, 0);
    for (size_t f = 0; f < nf; ++f) offsets[f + 1] = offsets[f] + int64_t(faces[f].verts.size());
    normals.assign(size_t(offsets[nf]), Vec3{});
    std::vector<Vec3> raw(nf), unit(nf);
    std::vector<uint8_t> custom(nf, 0);
    bool any_smooth = false;
    for (size_t f = 0; f < nf; ++f) {
        const MeshFace& F = faces[f];
        raw[f] = FaceNormal(F);
        unit[f] = Vec3Normalize(raw[f]);
        custom[f] = has_custom_normals && F.normals.size() == F.verts.size() && !F.verts.empty();
        for (size_t k = 0; k < F.verts.size(); ++k)
            normals[size_t(offsets[f]) + k] = custom[f] ? F.normals[k] : unit[f];
        if (F.smooth && !custom[f]) any_smooth = true;
    }
    if (!any_smooth) return;
    RebuildTopology();

    std::vector<uint8_t> slow(nf, 0);
    std::vector<int32_t> L, parent, corner_at, order;
    // Position of each face in L while one vertex is handled, else -1; keeps
    // the work per vertex linear in its number of faces.
    std::vector<int32_t> pos_in_l(nf, -1);
    for (size_t d = 0; d < verts.size(); ++d) {
        L.clear();
        for (int32_t f : vert_faces[d])
            if (faces[size_t(f)].smooth) L.push_back(f);
        if (L.empty()) continue;
        bool all_custom = true;
        for (int32_t f : L)
            if (!custom[size_t(f)]) { all_custom = false; break; }
        if (all_custom) continue;
        // Regular: every face once in L and holding d at exactly one corner.
        bool regular = true;
        corner_at.assign(L.size(), -1);
        for (size_t i = 0; i < L.size(); ++i) {
            int32_t& p = pos_in_l[size_t(L[i])];
            if (p >= 0) regular = false;
            else p = int32_t(i);
        }
        for (size_t i = 0; i < L.size() && regular; ++i) {
            const MeshFace& F = faces[size_t(L[i])];
            int count = 0;
            for (size_t k = 0; k < F.verts.size(); ++k)
                if (F.verts[k] == int32_t(d)) { ++count; corner_at[i] = int32_t(k); }
            if (count != 1) regular = false;
        }
        if (!regular) {
            for (int32_t f : L) {
                slow[size_t(f)] = 1;
                pos_in_l[size_t(f)] = -1;
            }
            continue;
        }
        parent.resize(L.size());
        for (size_t i = 0; i < L.size(); ++i) parent[i] = int32_t(i);
        auto find = [&](int32_t x) {
            while (parent[size_t(x)] != x) {
                parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
                x = parent[size_t(x)];
            }
            return x;
        };
        auto unite = [&](int32_t x, int32_t y) {
            x = find(x);
            y = find(y);
            if (x == y) return;
            if (x < y) parent[size_t(y)] = x;
            else parent[size_t(x)] = y;
        };
        for (size_t i = 0; i < L.size(); ++i) {
            const MeshFace& F = faces[size_t(L[i])];
            const size_t n = F.verts.size(), c = size_t(corner_at[i]);
            const int32_t sides[2] = {F.verts[(c + 1) % n], F.verts[(c + n - 1) % n]};
            for (int32_t other : sides) {
                const int32_t e = FindEdge(int32_t(d), other);
                if (e < 0 || (edges[size_t(e)].flags & EDGE_SHARP)) continue;
                auto ef = edge_faces[size_t(e)];
                if (ef.size() != 2) continue;
                const int32_t o = ef[0] == L[i] ? ef[1] : ef[0];
                if (pos_in_l[size_t(o)] >= 0) unite(int32_t(i), pos_in_l[size_t(o)]);
            }
        }
        for (int32_t f : L) pos_in_l[size_t(f)] = -1;
        // Groups by root; sum their raw normals in ascending face order.
        order.resize(L.size());
        for (size_t i = 0; i < L.size(); ++i) order[i] = int32_t(i);
        std::sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
            int32_t rx = find(x), ry = find(y);
            if (rx != ry) return rx < ry;
            return L[size_t(x)] < L[size_t(y)];
        });
        size_t g = 0;
        while (g < order.size()) {
            size_t h = g;
            const int32_t root = find(order[g]);
            Vec3 sum;
            while (h < order.size() && find(order[h]) == root) sum += raw[size_t(L[size_t(order[h++])])];
            const Vec3 nn = Vec3Normalize(sum);
            for (size_t i = g; i < h; ++i) {
                const size_t li = size_t(order[i]);
                const int32_t f = L[li];
                if (custom[size_t(f)]) continue;
                normals[size_t(offsets[size_t(f)]) + size_t(corner_at[li])] = Vec3Length(nn) > 0.5 ? nn : unit[size_t(f)];
            }
            g = h;
        }
    }
    for (size_t f = 0; f < nf; ++f) {
        if (!slow[f] || !faces[f].smooth || custom[f]) continue;
        std::vector<Vec3> c = FaceCornerNormals(int32_t(f));
        std::copy(c.begin(), c.end(), normals.begin() + offsets[f]);
    }
}

}  // namespace CppProject
