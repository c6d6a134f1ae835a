// Knife: projects a clicked path to the screen, finds where it crosses each
// face and splits the faces along it, sharing the new side vertices.
#include "runtime/natives/mesh/mesh_ops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

namespace CppProject {

namespace {

// A script number as an index: NaN and values outside 32 bits become -1.
int32_t IndexOf(double x) {
    if (!(x >= double(INT32_MIN) && x <= double(INT32_MAX))) return -1;
    return int32_t(x);
}

struct Corner {
    int32_t vertex;
    double u, v;
};
using Polygon = std::vector<Corner>;

class KnifeCutContext {
public:
    KnifeCutContext(EditMesh& mesh, std::vector<ScreenVertex>& screen, const MeshMatrix& matrix, double width,
                    double height, bool ortho)
        : mesh_(mesh), screen_(screen), matrix_(matrix), width_(width), height_(height), ortho_(ortho) {}

    int32_t EdgeVertex(int32_t a, int32_t b, double t) {
        const EdgeKey key = EdgeKeyOf(a, b);
        const double tp = a < b ? t : 1.0 - t;
        std::vector<std::pair<double, int32_t>>& cuts = edge_cuts[key];
        for (const auto& [param, vertex] : cuts)
            if (std::fabs(param - tp) < 1e-7) return vertex;
        if (!edge_marks.count(key)) {
            const int32_t e = mesh_.FindEdge(a, b);
            edge_marks[key] = e >= 0 ? (mesh_.edges[e].flags & (EDGE_SEAM | EDGE_SHARP)) : 0;
        }
        const int32_t lo = std::min(a, b), hi = std::max(a, b);
        const Vec3 p = mesh_.verts[lo].Pos(), q = mesh_.verts[hi].Pos();
        const int32_t v = AddVertex(p + (q - p) * tp, mesh_.verts[lo].flags & FLAG_HIDDEN);
        cuts.emplace_back(tp, v);
        return v;
    }

    int32_t SegmentEndVertex(const KnifeSegment& seg, const KnifeCrossing& crossing) {
        const MeshFace& face = mesh_.faces[seg.face];
        const size_t n = face.verts.size();
        const int32_t c = crossing.point.corner;
        if (!crossing.point.on_edge) return face.verts[c];
        return EdgeVertex(face.verts[c], face.verts[(size_t(c) + 1) % n], crossing.point.t);
    }

    int32_t AddVertex(Vec3 p, int32_t flags) {
        const int32_t v = mesh_.AddVert(p, flags);
        screen_.push_back(ProjectPoint(matrix_, width_, height_, ortho_, p));
        return v;
    }

    std::map<EdgeKey, std::vector<std::pair<double, int32_t>>> edge_cuts;
    std::map<EdgeKey, int32_t> edge_marks;

private:
    EditMesh& mesh_;
    std::vector<ScreenVertex>& screen_;
    MeshMatrix matrix_;
    double width_, height_;
    bool ortho_;
};

bool Overlap(double ax0, double ay0, double ax1, double ay1, double bx0, double by0, double bx1, double by1) {
    return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

}  // namespace

bool MeshBuildKnifePath(const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                        bool orthographic, const std::vector<double>& reals, std::vector<KnifePoint>& path) {
    path.clear();
    for (size_t i = 0; i + 6 <= reals.size(); i += 6) {
        KnifePoint p;
        p.kind = IndexOf(reals[i]);
        p.index = IndexOf(reals[i + 1]);
        p.t = reals[i + 2];
        p.pos = {reals[i + 3], reals[i + 4], reals[i + 5]};
        if (p.kind == 0) {
            if (p.index >= 0 && size_t(p.index) < mesh.verts.size())
                p.pos = mesh.verts[p.index].Pos();
            else
                p.kind = -1;
        } else if (p.kind == 1) {
            if (p.index >= 0 && size_t(p.index) < mesh.edges.size()) {
                const MeshEdge& e = mesh.edges[p.index];
                const Vec3 a = mesh.verts[e.vert_a].Pos(), b = mesh.verts[e.vert_b].Pos();
                p.pos = a + (b - a) * p.t;
            } else {
                p.kind = -1;
            }
        }
        p.screen = ProjectPoint(matrix, width, height, orthographic, p.pos);
        if (!p.screen.visible) {
            path.clear();
            return false;
        }
        if (!path.empty() &&
            std::hypot(path.back().screen.x - p.screen.x, path.back().screen.y - p.screen.y) <= 1e-6)
            continue;
        path.push_back(p);
    }
    return path.size() >= 2;
}

void KnifePathPointAt(const std::vector<KnifePoint>& path, double pos, double& x, double& y) {
    x = y = 0.0;
    if (path.size() < 2) return;
    const double fl = std::floor(pos);
    int64_t i = (fl >= double(INT32_MIN) && fl <= double(INT32_MAX)) ? int64_t(fl) : int64_t(INT32_MIN);
    i = std::clamp<int64_t>(i, 0, int64_t(path.size()) - 2);
    const double f = std::clamp(pos - double(i), 0.0, 1.0);
    const ScreenVertex& a = path[size_t(i)].screen;
    const ScreenVertex& b = path[size_t(i) + 1].screen;
    x = a.x + f * (b.x - a.x);
    y = a.y + f * (b.y - a.y);
}

std::vector<KnifeSegment> MeshFindKnifeSegments(const EditMesh& mesh, const std::vector<ScreenVertex>& screen,
                                                const std::vector<KnifePoint>& path, bool cut_through,
                                                bool orthographic) {
    std::vector<KnifeSegment> out;
    if (path.size() < 2 || screen.size() != mesh.verts.size()) return out;
    const std::vector<FaceBounds> bounds = mesh.FaceScreenBounds(screen);
    double px0 = 1e300, py0 = 1e300, px1 = -1e300, py1 = -1e300;
    for (const KnifePoint& p : path) {
        px0 = std::min(px0, p.screen.x);
        py0 = std::min(py0, p.screen.y);
        px1 = std::max(px1, p.screen.x);
        py1 = std::max(py1, p.screen.y);
    }
    px0 -= 1;
    py0 -= 1;
    px1 += 1;
    py1 += 1;
    double dmin = 1e300, dmax = -1e300;
    for (const ScreenVertex& s : screen)
        if (s.visible) {
            dmin = std::min(dmin, s.depth);
            dmax = std::max(dmax, s.depth);
        }
    const double depth_range = dmax >= dmin ? 0.001 * (dmax - dmin) : 0.0;

    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const FaceBounds& fb = bounds[f];
        if (!fb.valid || !Overlap(fb.min_x, fb.min_y, fb.max_x, fb.max_y, px0, py0, px1, py1)) continue;
        const MeshFace& face = mesh.faces[f];
        const int32_t n = int32_t(face.verts.size());
        std::vector<KnifeCrossing> crossings;

        for (size_t k = 0; k + 1 < path.size(); ++k) {
            const ScreenVertex& p0 = path[k].screen;
            const ScreenVertex& p1 = path[k + 1].screen;
            if (!Overlap(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y),
                         fb.min_x - 1, fb.min_y - 1, fb.max_x + 1, fb.max_y + 1))
                continue;
            const double dx = p1.x - p0.x, dy = p1.y - p0.y;
            const double L = std::hypot(dx, dy);
            for (int32_t i = 0; i < n; ++i) {
                const ScreenVertex& a = screen[face.verts[i]];
                const ScreenVertex& b = screen[face.verts[(i + 1) % n]];
                const double ex = b.x - a.x, ey = b.y - a.y;
                const double M = std::hypot(ex, ey);
                if (L < 1e-9 || M < 1e-9) continue;
                const double cross = ey * dx - ex * dy;
                if (std::fabs(cross) < 1e-9 * L * M) continue;
                const double wx = a.x - p0.x, wy = a.y - p0.y;
                double s = (wx * ey - wy * ex) / cross;
                double u = (wx * dy - wy * dx) / cross;
                if (!(s >= -1e-5 / L && s <= 1 + 1e-5 / L && u >= -1e-5 / M && u <= 1 + 1e-5 / M)) continue;
                s = std::clamp(s, 0.0, 1.0);
                u = std::clamp(u, 0.0, 1.0);
                KnifeCrossing c;
                c.path_pos = double(k) + s;
                c.screen_x = p0.x + s * dx;
                c.screen_y = p0.y + s * dy;
                if (std::hypot(c.screen_x - a.x, c.screen_y - a.y) < 0.01 || u <= 1e-7) {
                    c.point = {false, i, 0.0};
                } else if (std::hypot(c.screen_x - b.x, c.screen_y - b.y) < 0.01 || u >= 0.9999999) {
                    c.point = {false, (i + 1) % n, 0.0};
                } else {
                    c.point = {true, i, PerspectiveEdgeParam(u, a, b)};
                }
                crossings.push_back(c);
            }
        }

        for (size_t k = 0; k < path.size(); ++k) {
            const KnifePoint& p = path[k];
            if (p.kind == 0) {
                const int32_t j = face.CornerOf(p.index);
                if (j < 0) continue;
                crossings.push_back({double(k), {false, j, 0.0}, p.screen.x, p.screen.y, true});
            } else if (p.kind == 1 && p.index >= 0 && size_t(p.index) < mesh.edges.size()) {
                const MeshEdge& e = mesh.edges[p.index];
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t va = face.verts[i], vb = face.verts[(i + 1) % n];
                    if (!((va == e.vert_a && vb == e.vert_b) || (va == e.vert_b && vb == e.vert_a))) continue;
                    const double t = va == e.vert_a ? p.t : 1.0 - p.t;
                    FaceEdgePoint fp{true, i, t};
                    if (t <= 1e-9)
                        fp = {false, i, 0.0};
                    else if (t >= 0.999999999)
                        fp = {false, (i + 1) % n, 0.0};
                    crossings.push_back({double(k), fp, p.screen.x, p.screen.y, true});
                }
            }
        }

        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const KnifeCrossing& a, const KnifeCrossing& b) { return a.path_pos < b.path_pos; });
        std::vector<KnifeCrossing> kept;
        for (const KnifeCrossing& c : crossings) {
            bool absorbed = false;
            for (size_t j = kept.size(); j-- > 0;) {
                if (c.path_pos - kept[j].path_pos > 1e-6) break;
                if (kept[j].point.SameAs(c.point, n)) {
                    if (c.at_path_point && !kept[j].at_path_point) kept[j] = c;
                    absorbed = true;
                    break;
                }
            }
            if (!absorbed) kept.push_back(c);
        }

        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            xs[size_t(i)] = screen[face.verts[i]].x;
            ys[size_t(i)] = screen[face.verts[i]].y;
        }
        for (size_t j = 0; j + 1 < kept.size(); ++j) {
            const KnifeCrossing& A = kept[j];
            const KnifeCrossing& B = kept[j + 1];
            if (A.point.SameAs(B.point, n)) continue;
            double mx = 0, my = 0;
            KnifePathPointAt(path, (A.path_pos + B.path_pos) / 2.0, mx, my);
            if (!PointInPolygon2D(xs, ys, mx, my)) continue;
            KnifeSegment seg;
            seg.face = int32_t(f);
            seg.start = A;
            seg.end = B;
            for (double k = std::ceil(A.path_pos + 1e-7); k < B.path_pos - 1e-7; k += 1.0) seg.inner.push_back(int32_t(k));
            if (!seg.inner.empty()) {
                seg.sample_x = path[size_t(seg.inner.front())].screen.x;
                seg.sample_y = path[size_t(seg.inner.front())].screen.y;
            } else {
                seg.sample_x = mx;
                seg.sample_y = my;
            }
            if (!cut_through) {
                double d = 0, u = 0, v = 0, D = 0;
                Vec3 point;
                if (!mesh.PickFacePoint(int32_t(f), screen, seg.sample_x, seg.sample_y, true, d, point, u, v)) continue;
                const int32_t g = mesh.PickFace(screen, bounds, seg.sample_x, seg.sample_y, D, point);
                if (g >= 0 && g != int32_t(f)) {
                    const double tol = orthographic ? std::max(depth_range, 1e-9) : std::fabs(D) * 0.001;
                    if (d < D - tol) continue;
                }
            }
            out.push_back(std::move(seg));
        }
    }
    return out;
}

int32_t MeshKnifeCut(EditMesh& mesh, const MeshMatrix& matrix, double width, double height, bool orthographic,
                     std::vector<ScreenVertex>& screen, const std::vector<KnifePoint>& path,
                     const std::vector<KnifeSegment>& segments) {
    mesh.EnsureTopology();
    mesh.DropCustomNormals();
    mesh.RecordLooseEdges();
    const size_t face_count = mesh.faces.size();
    KnifeCutContext ctx(mesh, screen, matrix, width, height, orthographic);

    struct Ends {
        int32_t a, b;
        std::vector<Corner> inner;
    };
    std::vector<Ends> ends(segments.size());
    for (size_t s = 0; s < segments.size(); ++s) {
        const KnifeSegment& seg = segments[s];
        if (seg.face < 0 || size_t(seg.face) >= face_count) continue;
        ends[s].a = ctx.SegmentEndVertex(seg, seg.start);
        ends[s].b = ctx.SegmentEndVertex(seg, seg.end);
        for (int32_t k : seg.inner) {
            if (k < 0 || size_t(k) >= path.size()) continue;
            double depth = 0, u = 0, v = 0;
            Vec3 point;
            if (!mesh.PickFacePoint(seg.face, screen, path[k].screen.x, path[k].screen.y, true, depth, point, u, v)) {
                point = path[k].pos;
                u = v = 0.0;
            }
            ends[s].inner.push_back({ctx.AddVertex(point, 0), u, v});
        }
    }
    std::vector<std::vector<size_t>> per_face(face_count);
    for (size_t s = 0; s < segments.size(); ++s)
        if (segments[s].face >= 0 && size_t(segments[s].face) < face_count) per_face[segments[s].face].push_back(s);

    std::vector<std::pair<int32_t, int32_t>> new_edges;
    int32_t splits = 0;
    for (size_t f = 0; f < face_count; ++f) {
        const MeshFace face = mesh.faces[f];
        const size_t n = face.verts.size();
        bool has_cut_side = false;
        for (size_t i = 0; i < n && !has_cut_side; ++i)
            has_cut_side = ctx.edge_cuts.count(EdgeKeyOf(face.verts[i], face.verts[(i + 1) % n])) > 0;
        if (!has_cut_side && per_face[f].empty()) continue;

        Polygon ring;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const int32_t va = face.verts[i], vb = face.verts[j];
            const double ua = face.uvs[2 * i], wa = face.uvs[2 * i + 1];
            ring.push_back({va, ua, wa});
            auto it = ctx.edge_cuts.find(EdgeKeyOf(va, vb));
            if (it == ctx.edge_cuts.end()) continue;
            std::vector<std::pair<double, int32_t>> side;
            for (const auto& [tp, v] : it->second) side.emplace_back(va < vb ? tp : 1.0 - tp, v);
            std::stable_sort(side.begin(), side.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [t, v] : side)
                ring.push_back({v, ua + (face.uvs[2 * j] - ua) * t, wa + (face.uvs[2 * j + 1] - wa) * t});
        }
        std::vector<Polygon> polys{ring};

        for (size_t s : per_face[f]) {
            const int32_t a = ends[s].a, b = ends[s].b;
            if (a == b) continue;
            auto contains = [](const Polygon& p, int32_t v) {
                return std::any_of(p.begin(), p.end(), [v](const Corner& c) { return c.vertex == v; });
            };
            int chosen = -1;
            for (size_t p = 0; p < polys.size(); ++p) {
                if (!contains(polys[p], a) || !contains(polys[p], b)) continue;
                if (chosen < 0) {
                    chosen = int(p);
                    continue;
                }
                std::vector<double> xs, ys;
                for (const Corner& c : polys[p]) {
                    xs.push_back(screen[c.vertex].x);
                    ys.push_back(screen[c.vertex].y);
                }
                if (PointInPolygon2D(xs, ys, segments[s].sample_x, segments[s].sample_y)) chosen = int(p);
            }
            if (chosen < 0) continue;
            const Polygon& P = polys[size_t(chosen)];
            const size_t m = P.size();
            size_t c = 0, d = 0;
            for (size_t k = 0; k < m; ++k) {
                if (P[k].vertex == a) c = k;
                if (P[k].vertex == b) d = k;
            }
            const std::vector<Corner>& inner = ends[s].inner;
            if (inner.empty() && ((c + 1) % m == d || (d + 1) % m == c)) continue;
            Polygon p1, p2;
            for (size_t k = c;; k = (k + 1) % m) {
                p1.push_back(P[k]);
                if (k == d) break;
            }
            for (auto it = inner.rbegin(); it != inner.rend(); ++it) p1.push_back(*it);
            for (size_t k = d;; k = (k + 1) % m) {
                p2.push_back(P[k]);
                if (k == c) break;
            }
            for (const Corner& ic : inner) p2.push_back(ic);
            if (p1.size() < 3 || p2.size() < 3) continue;
            polys[size_t(chosen)] = std::move(p1);
            polys.push_back(std::move(p2));
            int32_t prev = a;
            for (const Corner& ic : inner) {
                new_edges.emplace_back(prev, ic.vertex);
                prev = ic.vertex;
            }
            new_edges.emplace_back(prev, b);
            ++splits;
        }

        for (size_t p = 0; p < polys.size(); ++p) {
            MeshFace out = face;
            out.verts.clear();
            out.uvs.clear();
            out.normals.clear();
            for (const Corner& c : polys[p]) {
                out.verts.push_back(c.vertex);
                out.uvs.push_back(c.u);
                out.uvs.push_back(c.v);
            }
            if (p == 0)
                mesh.faces[f] = std::move(out);
            else
                mesh.faces.push_back(std::move(out));
        }
    }
    if (splits == 0) return 0;

    mesh.Compact();
    for (const auto& [key, cuts] : ctx.edge_cuts) {
        const int32_t marks = ctx.edge_marks.count(key) ? ctx.edge_marks[key] : 0;
        if (!marks) continue;
        std::vector<std::pair<double, int32_t>> sorted = cuts;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        int32_t prev = int32_t(uint32_t(key >> 32));
        auto mark = [&](int32_t x, int32_t y) {
            const int32_t e = mesh.FindEdge(x, y);
            if (e >= 0) mesh.edges[e].flags |= marks;
        };
        for (const auto& [t, v] : sorted) {
            mark(prev, v);
            prev = v;
        }
        mark(prev, int32_t(uint32_t(key & 0xFFFFFFFFu)));
    }
    mesh.DeselectAll();
    for (const auto& [x, y] : new_edges) {
        const int32_t e = mesh.FindEdge(x, y);
        if (e >= 0) mesh.edges[e].flags |= FLAG_SELECTED;
    }
    mesh.SelectFromEdges();
    return splits;
}

int32_t MeshKnife(EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                  const std::vector<double>& reals, bool cut_through) {
    const bool ortho = IsOrthographic(matrix);
    std::vector<KnifePoint> path;
    if (!MeshBuildKnifePath(mesh, matrix, width, height, ortho, reals, path)) return 0;
    std::vector<ScreenVertex> screen = mesh.ProjectVertices(matrix, width, height, ortho);
    const std::vector<KnifeSegment> segments = MeshFindKnifeSegments(mesh, screen, path, cut_through, ortho);
    if (segments.empty()) return 0;
    std::vector<MeshVert> verts = mesh.verts;
    std::vector<MeshEdge> edges = mesh.edges;
    std::vector<MeshFace> faces = mesh.faces;
    const int32_t active_kind = mesh.active_kind, active_index = mesh.active_index;
    const uint8_t custom = mesh.has_custom_normals;
    const int32_t splits = MeshKnifeCut(mesh, matrix, width, height, ortho, screen, path, segments);
    if (splits == 0) {
        // A cut that splits nothing leaves no trace.
        mesh.verts = std::move(verts);
        mesh.edges = std::move(edges);
        mesh.faces = std::move(faces);
        mesh.active_kind = active_kind;
        mesh.active_index = active_index;
        mesh.has_custom_normals = custom;
        mesh.edge_was_loose.clear();
        mesh.InvalidateTopology();
    }
    return splits;
}

std::vector<double> MeshKnifePoints(const EditMesh& mesh, const MeshMatrix& matrix, double width, double height,
                                    const std::vector<double>& reals, bool cut_through) {
    const bool ortho = IsOrthographic(matrix);
    std::vector<KnifePoint> path;
    if (!MeshBuildKnifePath(mesh, matrix, width, height, ortho, reals, path)) return {};
    const std::vector<ScreenVertex> screen = mesh.ProjectVertices(matrix, width, height, ortho);
    std::vector<double> out;
    for (const KnifeSegment& s : MeshFindKnifeSegments(mesh, screen, path, cut_through, ortho)) {
        out.push_back(s.start.screen_x);
        out.push_back(s.start.screen_y);
        out.push_back(s.end.screen_x);
        out.push_back(s.end.screen_y);
    }
    return out;
}

}  // namespace CppProject
