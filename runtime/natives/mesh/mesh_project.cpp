// The projection cache of a mesh (screen positions and visibility with an
// optional software depth grid), and picking and box selection over it.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

namespace {

struct Clip {
    double x, y, z, w;
};

Clip ToClip(const MeshMatrix& m, Vec3 p) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14], p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15]};
}

// The occlusion grid of one projection.
struct DepthGrid {
    int64_t gw = 1, gh = 1;
    double scale = 0.5;
    bool ortho = false;
    double bias = 0.0;
    std::vector<double> cells;

    // 1 passes, 0 fails, -1 no data.
    int Test(double sx, double sy, double key) const {
        const double fx = std::floor(scale * sx), fy = std::floor(scale * sy);
        if (!(fx > -1e18 && fx < 1e18 && fy > -1e18 && fy < 1e18)) return -1;
        const int64_t cx = int64_t(fx), cy = int64_t(fy);
        bool written = false;
        for (int64_t j = cy - 1; j <= cy + 1; ++j) {
            if (j < 0 || j >= gh) continue;
            for (int64_t i = cx - 1; i <= cx + 1; ++i) {
                if (i < 0 || i >= gw) continue;
                const double b = cells[size_t(j * gw + i)];
                if (!(b > -1e299)) continue;
                written = true;
                const double threshold = ortho ? b - bias : b * 0.99;
                if (threshold <= key) return 1;
            }
        }
        return written ? 0 : -1;
    }
};

}  // namespace

int32_t EditMesh::Project(const MeshMatrix& m, double width, double height, bool occlude) {
    RebuildTopology();
    const size_t nv = verts.size(), ne = edges.size(), nf = faces.size();
    vert_screen_x.assign(nv, 0.0);
    vert_screen_y.assign(nv, 0.0);
    vert_depth.assign(nv, 0.0);
    vert_visible.assign(nv, 0);
    vert_projected.assign(nv, 0);
    edge_visible.assign(ne, 0);
    face_visible.assign(nf, 0);
    face_screen_x.assign(nf, 0.0);
    face_screen_y.assign(nf, 0.0);
    face_projected.assign(nf, 0);

    const bool ortho = IsOrthographic(m);
    std::vector<double> key(nv, 0.0);
    double kmin = 1e300, kmax = -1e300;
    for (size_t i = 0; i < nv; ++i) {
        if (verts[i].flags & FLAG_HIDDEN) continue;
        const Clip c = ToClip(m, verts[i].Pos());
        if (!(c.w > 1e-9)) continue;
        vert_screen_x[i] = (c.x / c.w + 1.0) * 0.5 * width;
        vert_screen_y[i] = (1.0 - c.y / c.w) * 0.5 * height;
        key[i] = (ortho ? c.z : 1.0) / c.w;
        vert_projected[i] = 1;
        kmin = std::min(kmin, key[i]);
        kmax = std::max(kmax, key[i]);
    }

    DepthGrid grid;
    grid.ortho = ortho;
    grid.scale = std::min(0.5, 600.0 / std::max({1.0, width, height}));
    {
        // Sizes are clamped before the conversion so any width is safe.
        const double gw = std::ceil(grid.scale * width), gh = std::ceil(grid.scale * height);
        grid.gw = gw >= 1.0 ? int64_t(std::min(gw, 1e6)) : 1;
        grid.gh = gh >= 1.0 ? int64_t(std::min(gh, 1e6)) : 1;
    }
    if (ortho && kmax >= kmin) grid.bias = std::fabs(kmax - kmin) * 0.01 + 1e-7;
    else if (ortho) grid.bias = 1e-7;

    if (occlude) {
        grid.cells.assign(size_t(grid.gw * grid.gh), -1e300);
        const double s = grid.scale;
        for (const MeshFace& f : faces) {
            if (f.flags & FLAG_HIDDEN) continue;
            bool all = !f.verts.empty();
            for (int32_t v : f.verts)
                if (!vert_projected[size_t(v)]) { all = false; break; }
            if (!all) continue;
            const std::vector<int32_t> tris = TriangulateFace(f);
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                double x[3], y[3], k[3];
                for (int c = 0; c < 3; ++c) {
                    const size_t vi = size_t(f.verts[size_t(tris[t + size_t(c)])]);
                    x[c] = s * vert_screen_x[vi];
                    y[c] = s * vert_screen_y[vi];
                    k[c] = key[vi];
                }
                const double area = (y[2] - y[0]) * (x[1] - x[0]) - (y[1] - y[0]) * (x[2] - x[0]);
                if (!(std::fabs(area) >= 1e-12)) continue;
                const double minx = std::max(0.0, std::floor(std::min({x[0], x[1], x[2]})));
                const double maxx = std::min(double(grid.gw - 1), std::ceil(std::max({x[0], x[1], x[2]})));
                const double miny = std::max(0.0, std::floor(std::min({y[0], y[1], y[2]})));
                const double maxy = std::min(double(grid.gh - 1), std::ceil(std::max({y[0], y[1], y[2]})));
                if (!(minx <= maxx && miny <= maxy)) continue;
                for (int64_t j = int64_t(miny); j <= int64_t(maxy); ++j)
                    for (int64_t i = int64_t(minx); i <= int64_t(maxx); ++i) {
                        const double px = double(i) + 0.5, py = double(j) + 0.5;
                        const double b0 = ((y[2] - py) * (x[1] - px) - (y[1] - py) * (x[2] - px)) / area;
                        const double b1 = ((x[2] - px) * (y[0] - py) - (y[2] - py) * (x[0] - px)) / area;
                        const double b2 = 1.0 - b0 - b1;
                        if (b0 >= -1e-9 && b1 >= -1e-9 && b2 >= -1e-9) {
                            const double kk = b0 * k[0] + b1 * k[1] + b2 * k[2];
                            double& cell = grid.cells[size_t(j * grid.gw + i)];
                            if (kk > cell) cell = kk;
                        }
                    }
            }
        }
    }
    auto visible = [&](double sx, double sy, double k) { return !occlude || grid.Test(sx, sy, k) != 0; };

    int32_t count = 0;
    for (size_t i = 0; i < nv; ++i) {
        if (!vert_projected[i]) continue;
        vert_depth[i] = key[i];
        if (visible(vert_screen_x[i], vert_screen_y[i], key[i])) {
            vert_visible[i] = 1;
            ++count;
        }
    }
    for (size_t i = 0; i < ne; ++i) {
        const MeshEdge& e = edges[i];
        if (e.flags & FLAG_HIDDEN) continue;
        const size_t a = size_t(e.vert_a), b = size_t(e.vert_b);
        if (!vert_projected[a] || !vert_projected[b]) continue;
        const bool ends = vert_visible[a] && vert_visible[b];
        const Clip c = ToClip(m, (verts[a].Pos() + verts[b].Pos()) * 0.5);
        if (!(c.w > 1e-9)) {
            edge_visible[i] = ends;
            continue;
        }
        const double sx = (c.x / c.w + 1.0) * 0.5 * width, sy = (1.0 - c.y / c.w) * 0.5 * height;
        const double k = (ortho ? c.z : 1.0) / c.w;
        edge_visible[i] = visible(sx, sy, k) || ends;
    }
    for (size_t i = 0; i < nf; ++i) {
        const MeshFace& f = faces[i];
        if (f.flags & FLAG_HIDDEN) continue;
        const Clip c = ToClip(m, FaceCentre(f));
        if (!(c.w > 1e-9)) continue;
        face_projected[i] = 1;
        face_screen_x[i] = (c.x / c.w + 1.0) * 0.5 * width;
        face_screen_y[i] = (1.0 - c.y / c.w) * 0.5 * height;
        face_visible[i] = visible(face_screen_x[i], face_screen_y[i], (ortho ? c.z : 1.0) / c.w);
    }
    projection_valid = 1;
    return count;
}

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, L = dx * dx + dy * dy;
    double t = 0.0;
    if (L > 1e-12) t = std::clamp(((px - ax) * dx + (py - ay) * dy) / L, 0.0, 1.0);
    return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

bool EditMesh::PointInFace(const MeshFace& face, double x, double y) const {
    const size_t n = face.verts.size();
    if (n == 0) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = vert_screen_x[size_t(face.verts[i])], yi = vert_screen_y[size_t(face.verts[i])];
        const double xj = vert_screen_x[size_t(face.verts[j])], yj = vert_screen_y[size_t(face.verts[j])];
        if ((y < yi) != (y < yj) && x < (xj - xi) * (y - yi) / (yj - yi + 1e-30) + xi) inside = !inside;
    }
    return inside;
}

void EditMesh::Pick(double x, double y, int32_t mode, double radius, int32_t& kind, int32_t& index,
                    double& distance) const {
    kind = -1;
    index = -1;
    distance = 0.0;
    // The cache must describe the current lists.
    if (!projection_valid || vert_visible.size() != verts.size() || edge_visible.size() != edges.size() ||
        face_visible.size() != faces.size())
        return;
    if (mode < 0) mode = (select_mode & 1) ? 0 : (select_mode & 2) ? 1 : 2;
    double best = radius;
    int32_t found = -1;
    if (mode == 0) {
        for (size_t i = 0; i < verts.size(); ++i) {
            if (!vert_visible[i]) continue;
            const double d = std::hypot(vert_screen_x[i] - x, vert_screen_y[i] - y);
            if (d < best) { best = d; found = int32_t(i); }
        }
    } else if (mode == 1) {
        for (size_t i = 0; i < edges.size(); ++i) {
            if (!edge_visible[i]) continue;
            const size_t a = size_t(edges[i].vert_a), b = size_t(edges[i].vert_b);
            const double d = PointSegmentDistance(x, y, vert_screen_x[a], vert_screen_y[a], vert_screen_x[b], vert_screen_y[b]);
            if (d < best) { best = d; found = int32_t(i); }
        }
    } else {
        mode = 2;
        for (size_t i = 0; i < faces.size(); ++i) {
            if (!face_visible[i]) continue;
            const double d = std::hypot(face_screen_x[i] - x, face_screen_y[i] - y);
            if (d < best) { best = d; found = int32_t(i); }
        }
        if (found < 0) {
            double best_depth = -1e300;
            for (size_t i = 0; i < faces.size(); ++i) {
                if (!face_visible[i]) continue;
                const MeshFace& f = faces[i];
                bool all = true;
                double sum = 0.0;
                for (int32_t v : f.verts) {
                    if (!vert_projected[size_t(v)]) { all = false; break; }
                    sum += vert_depth[size_t(v)];
                }
                if (!all || !PointInFace(f, x, y)) continue;
                if (sum > best_depth) {
                    best_depth = sum;
                    found = int32_t(i);
                    best = std::hypot(face_screen_x[i] - x, face_screen_y[i] - y);
                }
            }
        }
    }
    if (found >= 0) {
        kind = mode;
        index = found;
        distance = best;
    }
}

int32_t EditMesh::SelectBox(const MeshMatrix& m, double width, double height, double x1, double y1, double x2,
                            double y2, int32_t mode, bool occlude) {
    Project(m, width, height, occlude);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    auto inside = [&](double x, double y) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; };
    if (mode == 0) DeselectAll();
    const bool set = mode != 2;
    auto mark = [set](auto& flags) {
        using T = std::remove_reference_t<decltype(flags)>;
        if (set) flags |= T(FLAG_SELECTED);
        else flags &= ~T(FLAG_SELECTED);
    };
    int32_t count = 0;
    if (select_mode & 1) {
        for (size_t i = 0; i < verts.size(); ++i)
            if (vert_visible[i] && inside(vert_screen_x[i], vert_screen_y[i])) { mark(verts[i].flags); ++count; }
        FlushFromVerts();
    } else if (select_mode & 2) {
        for (size_t i = 0; i < edges.size(); ++i) {
            const size_t a = size_t(edges[i].vert_a), b = size_t(edges[i].vert_b);
            if (edge_visible[i] && inside(vert_screen_x[a], vert_screen_y[a]) && inside(vert_screen_x[b], vert_screen_y[b])) {
                mark(edges[i].flags);
                ++count;
            }
        }
        SelectFromEdges();
    } else {
        for (size_t i = 0; i < faces.size(); ++i)
            if (face_visible[i] && inside(face_screen_x[i], face_screen_y[i])) { mark(faces[i].flags); ++count; }
        SelectFromFaces();
    }
    return count;
}

}  // namespace CppProject
