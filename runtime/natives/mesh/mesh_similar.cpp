// Select similar: grows the selection to the visible, unselected faces, edges
// or vertices that resemble a selected one in a chosen respect.
#include "runtime/natives/mesh/mesh_ops.h"

#include <array>
#include <cmath>
#include <set>

namespace CppProject {

namespace {

// Nearest integer, halves away from zero; values outside the 64-bit range and
// NaN get fixed keys so the conversion is always defined.
int64_t Nearest(double x) {
    if (x != x) return INT64_MIN;
    if (x >= 9.0e18) return INT64_MAX;
    if (x <= -9.0e18) return INT64_MIN + 1;
    return int64_t(std::round(x));
}

bool Visible(uint32_t flags) { return (flags & 3u) == 0; }

int32_t CountSelected(const std::vector<int32_t>& list) { return int32_t(list.size()); }

}  // namespace

bool SimilarWithinPercent(double reference, double fraction, double value) {
    return std::max(1e-12, reference * fraction) >= std::fabs(value - reference);
}

double MeshFaceArea(const EditMesh& mesh, const MeshFace& face) { return 0.5 * Vec3Length(mesh.FaceNormal(face)); }

Vec3 MeshVertexNormal(EditMesh& mesh, int32_t vertex) {
    mesh.EnsureTopology();
    Vec3 sum;
    for (int32_t f : mesh.vert_faces[vertex]) sum += NormalizeOrZero(mesh.FaceNormal(mesh.faces[f]));
    return NormalizeOrZero(sum);
}

int32_t MeshSelectSimilar(EditMesh& mesh, int32_t kind, double threshold) {
    mesh.EnsureTopology();
    if (!(threshold >= 0.0)) threshold = 0.0;
    const double cos_limit = std::cos(threshold * M_PI / 180.0) - 1e-12;
    const double fraction = threshold / 100.0;

    if (kind < 10) {
        const std::vector<int32_t> refs = mesh.SelectedFaces();
        if (refs.empty()) return 0;
        const size_t nf = mesh.faces.size();
        std::vector<Vec3> normal(nf), centre(nf);
        std::vector<double> area(nf);
        for (size_t f = 0; f < nf; ++f) {
            const Vec3 raw = mesh.FaceNormal(mesh.faces[f]);
            normal[f] = NormalizeOrZero(raw);
            area[f] = 0.5 * Vec3Length(raw);
            centre[f] = mesh.FaceCentre(mesh.faces[f]);
        }
        auto key_of = [&](int32_t f) -> std::array<int64_t, 4> {
            const Vec3 n = normal[f];
            switch (kind) {
                case 0: return {Nearest(n.x * 1e6), Nearest(n.y * 1e6), Nearest(n.z * 1e6), 0};
                case 1: return {Nearest(area[f] * 1e9), 0, 0, 0};
                case 2: return {mesh.faces[f].material, 0, 0, 0};
                case 3:
                    return {Nearest(Vec3Dot(n, centre[f]) * 1e6), Nearest(n.x * 1e6), Nearest(n.y * 1e6),
                            Nearest(n.z * 1e6)};
                default: return {int64_t(mesh.faces[f].verts.size()), 0, 0, 0};
            }
        };
        std::set<std::array<int64_t, 4>> seen;
        std::vector<int32_t> kept;
        for (int32_t r : refs)
            if (seen.insert(key_of(r)).second) kept.push_back(r);

        for (size_t i = 0; i < nf; ++i) {
            if (!Visible(mesh.faces[i].flags)) continue;
            const Vec3 ni = normal[i];
            for (int32_t u : kept) {
                bool similar = false;
                switch (kind) {
                    case 0: similar = Vec3Length(ni) > 0.5 && Vec3Dot(ni, normal[u]) >= cos_limit; break;
                    case 1: similar = SimilarWithinPercent(area[u], fraction, area[i]); break;
                    case 2: similar = mesh.faces[i].material == mesh.faces[u].material; break;
                    case 3: {
                        const Vec3 nu = normal[u];
                        similar = Vec3Dot(ni, nu) >= cos_limit && Vec3Length(ni) > 0.5 &&
                                  std::fabs(Vec3Dot(nu, centre[i] - centre[u])) <= 1e-4;
                        for (size_t c = 0; similar && c < mesh.faces[i].verts.size(); ++c)
                            similar = std::fabs(Vec3Dot(nu, mesh.verts[mesh.faces[i].verts[c]].Pos() - centre[u])) <= 1e-4;
                        break;
                    }
                    default: similar = mesh.faces[i].verts.size() == mesh.faces[u].verts.size(); break;
                }
                if (similar) {
                    mesh.faces[i].flags |= FLAG_SELECTED;
                    break;
                }
            }
        }
        mesh.SelectFromFaces();
        return CountSelected(mesh.SelectedFaces());
    }

    if (kind < 20) {
        const std::vector<int32_t> refs = mesh.SelectedEdges();
        if (refs.empty()) return 0;
        const size_t ne = mesh.edges.size();
        std::vector<double> length(ne);
        std::vector<Vec3> dir(ne);
        for (size_t e = 0; e < ne; ++e) {
            const Vec3 d = mesh.verts[mesh.edges[e].vert_b].Pos() - mesh.verts[mesh.edges[e].vert_a].Pos();
            length[e] = Vec3Length(d);
            dir[e] = length[e] > 1e-12 ? d * (1.0 / length[e]) : Vec3{};
        }
        std::vector<uint8_t> marked(ne, 0);
        for (size_t j = 0; j < ne; ++j) {
            if (!Visible(uint32_t(mesh.edges[j].flags))) continue;
            for (int32_t u : refs) {
                bool similar = false;
                switch (kind) {
                    case 10: similar = SimilarWithinPercent(length[u], fraction, length[j]); break;
                    case 11: similar = std::fabs(Vec3Dot(dir[u], dir[j])) >= cos_limit && length[j] > 1e-12; break;
                    case 12: similar = (mesh.edges[j].flags & EDGE_SEAM) == (mesh.edges[u].flags & EDGE_SEAM); break;
                    case 13: similar = (mesh.edges[j].flags & EDGE_SHARP) == (mesh.edges[u].flags & EDGE_SHARP); break;
                    default: similar = mesh.edge_faces[j].size() == mesh.edge_faces[u].size(); break;
                }
                if (similar) {
                    marked[j] = 1;
                    break;
                }
            }
        }
        for (size_t j = 0; j < ne; ++j)
            if (marked[j]) mesh.edges[j].flags |= FLAG_SELECTED;
        mesh.SelectFromEdges();
        return CountSelected(mesh.SelectedEdges());
    }

    const std::vector<int32_t> refs = mesh.SelectedVerts();
    if (refs.empty()) return 0;
    const size_t nv = mesh.verts.size();
    std::vector<Vec3> normal;
    if (kind == 20) {
        normal.resize(nv);
        for (size_t v = 0; v < nv; ++v) normal[v] = MeshVertexNormal(mesh, int32_t(v));
    }
    std::vector<uint8_t> marked(nv, 0);
    for (size_t i = 0; i < nv; ++i) {
        if (!Visible(uint32_t(mesh.verts[i].flags))) continue;
        for (int32_t u : refs) {
            bool similar = false;
            switch (kind) {
                case 20: similar = Vec3Length(normal[i]) > 0.5 && Vec3Dot(normal[i], normal[u]) >= cos_limit; break;
                case 21: similar = mesh.vert_edges[i].size() == mesh.vert_edges[u].size(); break;
                default: similar = mesh.vert_faces[i].size() == mesh.vert_faces[u].size(); break;
            }
            if (similar) {
                marked[i] = 1;
                break;
            }
        }
    }
    for (size_t i = 0; i < nv; ++i)
        if (marked[i]) mesh.verts[i].flags |= FLAG_SELECTED;
    MeshFlushFromVertsByMode(mesh);
    return CountSelected(mesh.SelectedVerts());
}

}  // namespace CppProject
