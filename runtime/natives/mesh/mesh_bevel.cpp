// Edge bevel: cuts each selected edge between two faces into a strip of quads
// with a circular-arc cross-section, sliding its end vertices apart by a width.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace CppProject {

namespace {

using Key = std::pair<int32_t, int32_t>;

struct Fan {
    std::vector<int32_t> faces;
    bool closed = false;
};

struct CornerInfo {
    int kind = 0;
    int32_t corner = 0;
    int32_t prev = -1, next = -1;  // vertices of the neighbouring corners
    int32_t in_edge = -1, out_edge = -1;
    Vec3 offset_point;
};

struct RecordCorner {
    int32_t vertex;
    double u, v;
};

Vec3 UnitOrZero(Vec3 a) { return Vec3Normalize(a); }

// Walks the faces around v from edge to edge. False when they do not form one fan.
bool BuildFan(EditMesh& mesh, int32_t v, Fan& fan) {
    const auto vf = mesh.vert_faces[v];
    if (vf.empty()) return false;
    int32_t start = -1;
    for (int32_t f : vf) {
        const MeshFace& face = mesh.faces[f];
        const int32_t c = face.CornerOf(v);
        const size_t n = face.verts.size();
        const int32_t e = mesh.FindEdge(face.verts[(c + n - 1) % n], v);
        if (e >= 0 && mesh.edge_faces[e].size() == 1) {
            start = f;
            break;
        }
    }
    const bool boundary_start = start >= 0;
    if (start < 0) start = vf[0];
    fan.faces = {start};
    int32_t cur = start;
    while (true) {
        const MeshFace& face = mesh.faces[cur];
        const int32_t c = face.CornerOf(v);
        const int32_t e = mesh.FindEdge(v, face.verts[(size_t(c) + 1) % face.verts.size()]);
        if (e < 0) return false;
        const auto ef = mesh.edge_faces[e];
        if (ef.size() == 1) break;
        if (ef.size() != 2) return false;
        const int32_t other = ef[0] == cur ? ef[1] : ef[0];
        if (other == start) {
            fan.closed = true;
            break;
        }
        if (std::find(fan.faces.begin(), fan.faces.end(), other) != fan.faces.end()) return false;
        fan.faces.push_back(other);
        cur = other;
    }
    return fan.faces.size() == vf.size() && !(boundary_start && fan.closed);
}

// The UV of the vertex in a record: the last match, or the first UV when absent.
void RecordUv(const std::vector<RecordCorner>& rec, int32_t vertex, double& u, double& v) {
    u = rec.empty() ? 0.0 : rec.front().u;
    v = rec.empty() ? 0.0 : rec.front().v;
    for (const RecordCorner& c : rec)
        if (c.vertex == vertex) {
            u = c.u;
            v = c.v;
        }
}

}  // namespace

int32_t MeshBevel(EditMesh& mesh, double width, int32_t segments) {
    segments = std::max(1, segments);
    // Keeps a scripted value from asking for billions of arc vertices.
    segments = std::min(segments, 1000);
    if (!(width > 0.0)) return 0;

    mesh.SnapshotLooseEdges();
    const size_t ne = mesh.edges.size(), nv = mesh.verts.size();
    std::vector<uint8_t> candidate(ne, 0);
    bool any = false;
    for (int32_t e : mesh.SelectedEdges())
        if (mesh.edge_faces[e].size() == 2) candidate[e] = any = true;
    if (!any) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    std::vector<uint8_t> bevel_vert(nv, 0);
    for (size_t e = 0; e < ne; ++e)
        if (candidate[e]) bevel_vert[mesh.edges[e].vert_a] = bevel_vert[mesh.edges[e].vert_b] = 1;

    std::map<int32_t, Fan> fans;
    for (size_t v = 0; v < nv; ++v) {
        if (!bevel_vert[v]) continue;
        Fan fan;
        if (BuildFan(mesh, int32_t(v), fan)) {
            fans.emplace(int32_t(v), std::move(fan));
        } else {
            for (int32_t e : mesh.vert_edges[v]) candidate[e] = 0;
        }
    }
    std::vector<int32_t> bevelled;
    std::vector<uint8_t> is_bevelled(ne, 0);
    for (size_t e = 0; e < ne; ++e) {
        if (candidate[e] && fans.count(mesh.edges[e].vert_a) && fans.count(mesh.edges[e].vert_b)) {
            bevelled.push_back(int32_t(e));
            is_bevelled[e] = 1;
        }
    }
    if (bevelled.empty()) {
        mesh.edge_was_loose.clear();
        return 0;
    }
    std::fill(bevel_vert.begin(), bevel_vert.end(), 0);
    for (int32_t e : bevelled) bevel_vert[mesh.edges[e].vert_a] = bevel_vert[mesh.edges[e].vert_b] = 1;
    for (auto it = fans.begin(); it != fans.end();) it = bevel_vert[it->first] ? std::next(it) : fans.erase(it);

    mesh.DropCustomNormals();
    auto edge_bevelled = [&](int32_t e) { return e >= 0 && is_bevelled[e]; };
    auto pos = [&](int32_t v) { return mesh.verts[v].Pos(); };

    // Corner kinds and slide distances.
    std::map<Key, CornerInfo> corners;
    std::map<Key, double> slide_distance;
    for (const auto& [P, fan] : fans) {
        for (int32_t f : fan.faces) {
            const MeshFace& face = mesh.faces[f];
            const size_t n = face.verts.size();
            CornerInfo info;
            info.corner = face.CornerOf(P);
            info.prev = face.verts[(size_t(info.corner) + n - 1) % n];
            info.next = face.verts[(size_t(info.corner) + 1) % n];
            info.in_edge = mesh.FindEdge(info.prev, P);
            info.out_edge = mesh.FindEdge(P, info.next);
            const bool in_b = edge_bevelled(info.in_edge), out_b = edge_bevelled(info.out_edge);
            info.kind = in_b && out_b ? 1 : out_b ? 2 : in_b ? 3 : 0;
            const Vec3 H = UnitOrZero(pos(info.prev) - pos(P)), K = UnitOrZero(pos(info.next) - pos(P));
            const double Q = width / std::max(Vec3Length(Vec3Cross(H, K)), 0.05);
            if (info.kind == 1) info.offset_point = pos(P) + (H + K) * Q;
            if (info.kind == 2 || info.kind == 3) {
                const int32_t slide_edge = info.kind == 2 ? info.in_edge : info.out_edge;
                if (slide_edge >= 0) {
                    const MeshEdge& se = mesh.edges[slide_edge];
                    const int32_t other = se.vert_a == P ? se.vert_b : se.vert_a;
                    const double len = Vec3Length(pos(other) - pos(P));
                    const double limit = (bevel_vert[other] ? 0.45 : 0.9) * len;
                    double& d = slide_distance[Key{P, slide_edge}];
                    d = std::max(d, std::min(limit, Q));
                }
            }
            corners[Key{P, f}] = info;
        }
    }

    std::map<Key, int32_t> slide_vertex;
    for (const auto& [key, distance] : slide_distance) {
        const MeshEdge& se = mesh.edges[key.second];
        const int32_t other = se.vert_a == key.first ? se.vert_b : se.vert_a;
        const Vec3 p = pos(key.first), dir = UnitOrZero(pos(other) - p);
        slide_vertex[key] = mesh.AddVert(p + dir * distance, 0);
    }
    std::map<Key, int32_t> inset_vertex;
    for (const auto& [P, fan] : fans)
        for (int32_t f : fan.faces) {
            const CornerInfo& info = corners[Key{P, f}];
            if (info.kind == 1) inset_vertex[Key{P, f}] = mesh.AddVert(info.offset_point, 0);
        }

    // Corner records: what replaces each corner of each fan face.
    std::map<Key, std::vector<RecordCorner>> records;
    std::map<int32_t, int32_t> plain_count;
    for (const auto& [fan_vertex, fan] : fans) {
        const int32_t P = fan_vertex;  // a plain copy: the lambdas below capture it
        for (int32_t f : fan.faces) {
            const MeshFace& face = mesh.faces[f];
            const CornerInfo& info = corners[Key{P, f}];
            const size_t n = face.verts.size();
            const size_t c = size_t(info.corner), cp = (c + n - 1) % n, cn = (c + 1) % n;
            const double u0 = face.uvs[2 * c], v0 = face.uvs[2 * c + 1];
            auto along = [&](int32_t slid, int32_t side_vertex, size_t side_corner) {
                const double side = Vec3Length(pos(side_vertex) - pos(P));
                const double frac = side < 1e-12 ? 0.0 : Vec3Length(pos(slid) - pos(P)) / side;
                return RecordCorner{slid, u0 + (face.uvs[2 * side_corner] - u0) * frac,
                                    v0 + (face.uvs[2 * side_corner + 1] - v0) * frac};
            };
            auto slid_on = [&](int32_t edge) {
                auto it = slide_vertex.find(Key{P, edge});
                return it == slide_vertex.end() ? -1 : it->second;
            };
            std::vector<RecordCorner>& rec = records[Key{P, f}];
            if (info.kind == 1) {
                const int32_t iv = inset_vertex[Key{P, f}];
                double u = 0, v = 0;
                mesh.CornerOffsetUv(face, info.corner, info.offset_point - pos(P), u, v);
                rec.push_back({iv, u, v});
            } else if (info.kind == 2 || info.kind == 3) {
                const int32_t s = slid_on(info.kind == 2 ? info.in_edge : info.out_edge);
                if (s < 0)
                    rec.push_back({P, u0, v0});
                else if (info.kind == 2)
                    rec.push_back(along(s, info.prev, cp));
                else
                    rec.push_back(along(s, info.next, cn));
            } else {
                const int32_t si = slid_on(info.in_edge), so = slid_on(info.out_edge);
                if (si >= 0) rec.push_back(along(si, info.prev, cp));
                rec.push_back({P, u0, v0});
                if (so >= 0) rec.push_back(along(so, info.next, cn));
                ++plain_count[P];
            }
        }
    }

    // Arc profiles across each bevelled edge at each of its ends.
    std::map<Key, std::vector<int32_t>> profiles;
    std::map<Key, Key> profile_faces;
    for (const auto& [U, fan] : fans) {
        const size_t count = fan.faces.size();
        const size_t pairs = fan.closed ? count : count - 1;
        for (size_t i = 0; i < pairs; ++i) {
            const int32_t F = fan.faces[i], G = fan.faces[(i + 1) % count];
            const int32_t e = corners[Key{U, F}].out_edge;
            if (!edge_bevelled(e)) continue;
            const std::vector<RecordCorner>& rf = records[Key{U, F}];
            const std::vector<RecordCorner>& rg = records[Key{U, G}];
            std::vector<int32_t> profile{rf.back().vertex};
            const Vec3 S = pos(rf.back().vertex), E = pos(rg.front().vertex), C = pos(U);
            const double cosang = std::clamp(Vec3Dot(UnitOrZero(S - C), UnitOrZero(E - C)), -1.0, 1.0);
            const double w = std::sin(std::acos(cosang) / 2.0);
            for (int32_t m = 1; m < segments; ++m) {
                const double t = double(m) / segments, a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * w, c = t * t;
                profile.push_back(mesh.AddVert((S * a + C * b + E * c) * (1.0 / (a + b + c)), 0));
            }
            profile.push_back(rg.front().vertex);
            profiles[Key{U, e}] = std::move(profile);
            profile_faces[Key{U, e}] = Key{F, G};
        }
    }

    std::vector<MeshFace> new_faces;
    for (int32_t e : bevelled) {
        const int32_t V = mesh.edge_faces[e][0], W = mesh.edge_faces[e][1];
        int32_t L = mesh.edges[e].vert_a, K = mesh.edges[e].vert_b;
        if (!mesh.faces[V].HasDirectedEdge(L, K)) std::swap(L, K);
        if (!profiles.count(Key{L, e}) || !profiles.count(Key{K, e})) continue;
        std::vector<int32_t> pl = profiles[Key{L, e}], pk = profiles[Key{K, e}];
        if (profile_faces[Key{L, e}].first != V) std::reverse(pl.begin(), pl.end());
        if (profile_faces[Key{K, e}].first != V) std::reverse(pk.begin(), pk.end());
        double uLV[2], uLW[2], uKV[2], uKW[2];
        RecordUv(records[Key{L, V}], pl.front(), uLV[0], uLV[1]);
        RecordUv(records[Key{L, W}], pl.back(), uLW[0], uLW[1]);
        RecordUv(records[Key{K, V}], pk.front(), uKV[0], uKV[1]);
        RecordUv(records[Key{K, W}], pk.back(), uKW[0], uKW[1]);
        const MeshFace& fv = mesh.faces[V];
        const MeshFace& fw = mesh.faces[W];
        for (int32_t i = 0; i < segments; ++i) {
            const double t0 = double(i) / segments, t1 = double(i + 1) / segments;
            auto lerp = [](const double* a, const double* b, double t, int k) { return a[k] + (b[k] - a[k]) * t; };
            MeshFace strip;
            strip.verts = {pk[i], pl[i], pl[i + 1], pk[i + 1]};
            strip.uvs = {lerp(uKV, uKW, t0, 0), lerp(uKV, uKW, t0, 1), lerp(uLV, uLW, t0, 0), lerp(uLV, uLW, t0, 1),
                         lerp(uLV, uLW, t1, 0), lerp(uLV, uLW, t1, 1), lerp(uKV, uKW, t1, 0), lerp(uKV, uKW, t1, 1)};
            strip.material = fv.material;
            strip.has_uv = fv.has_uv;
            strip.smooth = (fv.smooth || (segments > 1 && fw.smooth)) ? 1 : 0;
            strip.flags = FLAG_SELECTED;
            new_faces.push_back(std::move(strip));
        }
    }

    // Caps over the corners, or the arc absorbed into the one plain face.
    std::map<int32_t, std::vector<int32_t>> absorb;
    std::vector<MeshFace> caps;
    for (const auto& [v, fan] : fans) {
        std::vector<RecordCorner> poly;
        auto push = [&](const RecordCorner& c) {
            if (poly.empty() || poly.back().vertex != c.vertex) poly.push_back(c);
        };
        const size_t count = fan.faces.size();
        for (size_t i = 0; i < count; ++i) {
            const std::vector<RecordCorner>& rec = records[Key{v, fan.faces[i]}];
            for (const RecordCorner& c : rec) push(c);
            if (!fan.closed && i + 1 == count) continue;
            const int32_t e = corners[Key{v, fan.faces[i]}].out_edge;
            if (!edge_bevelled(e)) continue;
            const std::vector<int32_t>& prof = profiles[Key{v, e}];
            for (size_t k = 1; k + 1 < prof.size(); ++k) push({prof[k], rec.back().u, rec.back().v});
        }
        if (fan.closed)
            while (poly.size() > 1 && poly.back().vertex == poly.front().vertex) poly.pop_back();
        const int32_t plain = plain_count.count(v) ? plain_count[v] : 0;
        if (fan.closed && plain == 1) {
            const size_t n = poly.size();
            size_t j = 0;
            for (size_t k = 0; k < n; ++k)
                if (poly[k].vertex == v) j = k;
            std::vector<int32_t> list;
            for (size_t k = j + 2; n >= 2 && k + 2 <= j + n; ++k) list.push_back(poly[k % n].vertex);
            std::reverse(list.begin(), list.end());
            absorb[v] = std::move(list);
        } else if (fan.closed || plain != 0) {
            bool twice = false;
            for (size_t a = 0; a < poly.size() && !twice; ++a)
                for (size_t b = a + 1; b < poly.size() && !twice; ++b) twice = poly[a].vertex == poly[b].vertex;
            if (poly.size() >= 3 && !twice) {
                const MeshFace& first = mesh.faces[fan.faces.front()];
                MeshFace cap;
                for (auto it = poly.rbegin(); it != poly.rend(); ++it) {
                    cap.verts.push_back(it->vertex);
                    cap.uvs.push_back(it->u);
                    cap.uvs.push_back(it->v);
                }
                cap.material = first.material;
                cap.smooth = first.smooth;
                cap.has_uv = first.has_uv;
                cap.flags = FLAG_SELECTED;
                caps.push_back(std::move(cap));
            }
        }
    }

    // Rebuild the faces around the bevel.
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        MeshFace& face = mesh.faces[f];
        MeshFace out;
        for (size_t c = 0; c < face.verts.size(); ++c) {
            const int32_t P = face.verts[c];
            const double u0 = face.uvs[2 * c], v0 = face.uvs[2 * c + 1];
            auto rec = records.find(Key{P, int32_t(f)});
            if (rec == records.end()) {
                out.verts.push_back(P);
                out.uvs.push_back(u0);
                out.uvs.push_back(v0);
                continue;
            }
            for (const RecordCorner& rc : rec->second) {
                auto ab = absorb.find(P);
                if (rc.vertex == P && ab != absorb.end()) {
                    for (int32_t a : ab->second) {
                        out.verts.push_back(a);
                        out.uvs.push_back(u0);
                        out.uvs.push_back(v0);
                    }
                    continue;
                }
                out.verts.push_back(rc.vertex);
                out.uvs.push_back(rc.u);
                out.uvs.push_back(rc.v);
            }
        }
        face.verts = std::move(out.verts);
        face.uvs = std::move(out.uvs);
        face.normals.clear();
        face.flags &= ~uint32_t(FLAG_SELECTED);
    }
    for (MeshFace& f : new_faces) mesh.faces.push_back(std::move(f));
    for (MeshFace& f : caps) mesh.faces.push_back(std::move(f));

    std::vector<uint8_t> used(mesh.verts.size(), 0);
    for (const MeshFace& face : mesh.faces)
        for (int32_t v : face.verts) used[v] = 1;
    for (size_t e = 0; e < ne && e < mesh.edge_was_loose.size(); ++e)
        if (mesh.edge_was_loose[e]) used[mesh.edges[e].vert_a] = used[mesh.edges[e].vert_b] = 1;
    for (const auto& [v, fan] : fans)
        if (!used[v]) mesh.verts[v].flags |= FLAG_DELETED;
    for (MeshVert& v : mesh.verts) v.flags &= ~FLAG_SELECTED;
    for (int32_t e : bevelled) mesh.edges[e].flags |= FLAG_DELETED;
    mesh.Compact();
    mesh.SelectFromFaces();
    return int32_t(bevelled.size());
}

}  // namespace CppProject
