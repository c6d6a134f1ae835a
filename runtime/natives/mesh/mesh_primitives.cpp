// Ready-made shapes added to a mesh: plane, grid, cube, circle, cylinder,
// cone, UV sphere, ico sphere and torus, placed by a matrix and selected.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>
#include <unordered_map>

namespace CppProject {

namespace {

// Largest segment, ring, row or column count a primitive accepts, and the
// deepest ico sphere level: a shape never exceeds about a million faces,
// whatever number a file or script hands in.
constexpr int64_t kMaxPrimitiveCount = 1024;
constexpr int64_t kMaxIcoLevel = 8;

double Param(const std::vector<double>& p, size_t i, double def) { return i < p.size() ? p[i] : def; }

// A count: truncated toward zero, then raised to its minimum; clamped before
// the conversion so a huge or non-numeric value cannot overflow it.
int64_t CountParam(const std::vector<double>& p, size_t i, int64_t def, int64_t lo, int64_t hi) {
    double v = Param(p, i, double(def));
    if (std::isnan(v)) return lo;
    v = std::clamp(v, double(lo), double(hi));
    return std::max<int64_t>(lo, int64_t(v));
}

}  // namespace

int32_t EditMesh::AddPrimitive(std::string_view kind, const std::vector<double>& p, const MeshMatrix& matrix) {
    SnapshotLooseEdges();
    DeselectAll();
    const int32_t b = int32_t(verts.size());
    EnsureMaterial();
    const double two_pi = 2.0 * M_PI;
    auto add = [&](double x, double y, double z) { return AddVert({x, y, z}, FLAG_SELECTED); };

    auto grid = [&](int64_t c, int64_t r, double s) {
        for (int64_t k = 0; k <= r; ++k)
            for (int64_t l = 0; l <= c; ++l) add(double(l) * s / double(c) - s / 2, 0.0, s / 2 - double(k) * s / double(r));
        auto idx = [&](int64_t k, int64_t l) { return int32_t(b + k * (c + 1) + l); };
        for (int64_t k = 0; k < r; ++k)
            for (int64_t l = 0; l < c; ++l) {
                const double u0 = double(l) / double(c), u1 = double(l + 1) / double(c);
                const double v0 = double(k) / double(r), v1 = double(k + 1) / double(r);
                AddFace({idx(k, l), idx(k, l + 1), idx(k + 1, l + 1), idx(k + 1, l)}, {u0, v0, u1, v0, u1, v1, u0, v1}, 0,
                        0, FLAG_SELECTED);
            }
    };

    if (kind == "plane") {
        grid(1, 1, Param(p, 0, 1.0));
    } else if (kind == "grid") {
        grid(CountParam(p, 0, 4, 1, kMaxPrimitiveCount), CountParam(p, 1, 4, 1, kMaxPrimitiveCount), Param(p, 2, 1.0));
    } else if (kind == "cube") {
        const double g = Param(p, 0, 1.0) / 2;
        for (int i = 0; i < 8; ++i) add(i & 1 ? g : -g, i & 2 ? g : -g, i & 4 ? g : -g);
        static const int32_t kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (const auto& f : kFaces)
            AddFace({b + f[0], b + f[1], b + f[2], b + f[3]}, {0, 0, 1, 0, 1, 1, 0, 1}, 0, 0, FLAG_SELECTED);
    } else if (kind == "circle") {
        const int64_t n = CountParam(p, 0, 16, 3, kMaxPrimitiveCount);
        const double rho = Param(p, 1, 0.5);
        const double fill_value = Param(p, 2, 0.0);
        const int64_t fill = std::isnan(fill_value) ? 0 : int64_t(std::clamp(fill_value, -8.0, 8.0));
        std::vector<double> ring_uv;
        std::vector<int32_t> ring;
        for (int64_t i = 0; i < n; ++i) {
            const double t = double(i) * two_pi / double(n);
            ring.push_back(add(rho * std::cos(t), 0.0, -rho * std::sin(t)));
            ring_uv.push_back(0.5 + 0.5 * std::cos(t));
            ring_uv.push_back(0.5 + 0.5 * std::sin(t));
        }
        if (fill == 1) {
            AddFace(ring, ring_uv, 0, 0, FLAG_SELECTED);
        } else if (fill == 2) {
            const int32_t c = add(0, 0, 0);
            for (int64_t i = 0; i < n; ++i) {
                const size_t j = size_t((i + 1) % n);
                AddFace({c, ring[size_t(i)], ring[j]},
                        {0.5, 0.5, ring_uv[2 * size_t(i)], ring_uv[2 * size_t(i) + 1], ring_uv[2 * j], ring_uv[2 * j + 1]}, 0,
                        0, FLAG_SELECTED);
            }
        } else {
            for (int64_t i = 0; i < n; ++i) AddEdge(ring[size_t(i)], ring[size_t((i + 1) % n)], FLAG_SELECTED);
        }
    } else if (kind == "cylinder" || kind == "cone") {
        const bool cone = kind == "cone";
        const int64_t n = CountParam(p, 0, 16, 3, kMaxPrimitiveCount);
        const double r1 = Param(p, 1, 0.5);
        const double r2 = cone ? Param(p, 2, 0.0) : r1;
        const double h = Param(p, cone ? 3 : 2, 1.0);
        const bool caps = Param(p, cone ? 4 : 3, 1.0) > 0.5;
        std::vector<int32_t> lower, upper;
        for (int64_t i = 0; i < n; ++i) {
            const double t = double(i) * two_pi / double(n);
            lower.push_back(add(r1 * std::cos(t), -h / 2, -r1 * std::sin(t)));
        }
        int32_t apex = -1;
        if (r2 <= 1e-9) {
            apex = add(0, h / 2, 0);
        } else {
            for (int64_t i = 0; i < n; ++i) {
                const double t = double(i) * two_pi / double(n);
                upper.push_back(add(r2 * std::cos(t), h / 2, -r2 * std::sin(t)));
            }
        }
        for (int64_t i = 0; i < n; ++i) {
            const size_t i0 = size_t(i), i1 = size_t((i + 1) % n);
            const double a0 = double(i) / double(n), a1 = double(i + 1) / double(n);
            const double mid = (double(i) + 0.5) * two_pi / double(n);
            const Vec3 dir{std::cos(mid), 0.0, -std::sin(mid)};
            if (apex < 0)
                AddFaceFacing({lower[i0], lower[i1], upper[i1], upper[i0]}, {a0, 0, a1, 0, a1, 0.5, a0, 0.5}, dir, 0, 0);
            else
                AddFaceFacing({lower[i0], lower[i1], apex}, {a0, 0, a1, 0, (a0 + a1) / 2, 0.5}, dir, 0, 0);
        }
        if (caps) {
            std::vector<double> uv_lo, uv_hi;
            for (int64_t i = 0; i < n; ++i) {
                const double t = double(i) * two_pi / double(n);
                uv_lo.insert(uv_lo.end(), {0.75 + 0.25 * std::cos(t), 0.75 + 0.25 * std::sin(t)});
                uv_hi.insert(uv_hi.end(), {0.25 + 0.25 * std::cos(t), 0.75 + 0.25 * std::sin(t)});
            }
            AddFaceFacing(lower, uv_lo, {0, -1, 0}, 0, 0);
            if (apex < 0) AddFaceFacing(upper, uv_hi, {0, 1, 0}, 0, 0);
        }
    } else if (kind == "uv_sphere") {
        const int64_t n = CountParam(p, 0, 16, 3, kMaxPrimitiveCount);
        const int64_t R = CountParam(p, 1, 8, 2, kMaxPrimitiveCount);
        const double rho = Param(p, 2, 0.5);
        const int32_t north = add(0, rho, 0);
        for (int64_t k = 1; k < R; ++k) {
            const double phi = double(k) * M_PI / double(R);
            for (int64_t l = 0; l < n; ++l) {
                const double t = double(l) * two_pi / double(n);
                add(rho * std::sin(phi) * std::cos(t), rho * std::cos(phi), -rho * std::sin(phi) * std::sin(t));
            }
        }
        const int32_t south = add(0, -rho, 0);
        auto ring = [&](int64_t k, int64_t l) { return int32_t(north + 1 + n * (k - 1) + (l % n)); };
        for (int64_t k = 0; k < R; ++k)
            for (int64_t l = 0; l < n; ++l) {
                const double vhi = 1.0 - double(k) / double(R), vlo = 1.0 - double(k + 1) / double(R);
                const double u0 = double(l) / double(n), u1 = double(l + 1) / double(n), um = (u0 + u1) / 2;
                MeshFace tmp;
                std::vector<double> uv;
                if (k == 0) {
                    tmp.verts = {north, ring(1, l), ring(1, l + 1)};
                    uv = {um, vhi, u0, vlo, u1, vlo};
                } else if (k == R - 1) {
                    tmp.verts = {ring(k, l), south, ring(k, l + 1)};
                    uv = {u0, vhi, um, vlo, u1, vhi};
                } else {
                    tmp.verts = {ring(k, l), ring(k + 1, l), ring(k + 1, l + 1), ring(k, l + 1)};
                    uv = {u0, vhi, u0, vlo, u1, vlo, u1, vhi};
                }
                AddFaceFacing(tmp.verts, uv, FaceCentre(tmp), 0, 1);
            }
    } else if (kind == "ico_sphere") {
        const int64_t d = CountParam(p, 0, 2, 1, kMaxIcoLevel);
        const double rho = Param(p, 1, 0.5);
        const double phi = 1.618033988749895;
        std::vector<Vec3> T = {{-1, phi, 0}, {1, phi, 0}, {-1, -phi, 0}, {1, -phi, 0}, {0, -1, phi}, {0, 1, phi},
                               {0, -1, -phi}, {0, 1, -phi}, {phi, 0, -1}, {phi, 0, 1}, {-phi, 0, -1}, {-phi, 0, 1}};
        for (Vec3& v : T) v = Vec3Normalize(v);
        std::vector<std::array<int32_t, 3>> tris = {
            {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
            {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
        for (int64_t pass = 1; pass < d; ++pass) {
            std::unordered_map<EdgeKey, int32_t> cache;
            cache.reserve(tris.size() * 2);
            auto mid = [&](int32_t x, int32_t y) {
                auto [it, fresh] = cache.try_emplace(EdgeKeyOf(x, y), int32_t(T.size()));
                if (fresh) T.push_back(Vec3Normalize((T[size_t(x)] + T[size_t(y)]) * 0.5));
                return it->second;
            };
            std::vector<std::array<int32_t, 3>> next;
            next.reserve(tris.size() * 4);
            for (const auto& t : tris) {
                const int32_t ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
                next.push_back({t[0], ab, ca});
                next.push_back({t[1], bc, ab});
                next.push_back({t[2], ca, bc});
                next.push_back({ab, bc, ca});
            }
            tris = std::move(next);
        }
        for (const Vec3& v : T) add(v.x * rho, v.y * rho, v.z * rho);
        for (const auto& t : tris) {
            double u[3], v[3];
            for (int c = 0; c < 3; ++c) {
                const Vec3& q = T[size_t(t[size_t(c)])];
                u[c] = std::atan2(-q.z, q.x) / two_pi + 0.5;
                v[c] = std::asin(std::clamp(q.y, -1.0, 1.0)) / M_PI + 0.5;
            }
            const double m = std::max({u[0], u[1], u[2]});
            for (double& x : u)
                if (m - x > 0.5) x += 1.0;
            const Vec3 centroid = (T[size_t(t[0])] + T[size_t(t[1])] + T[size_t(t[2])]) * (rho / 3.0);
            AddFaceFacing({b + t[0], b + t[1], b + t[2]}, {u[0], v[0], u[1], v[1], u[2], v[2]}, centroid, 0, 1);
        }
    } else if (kind == "torus") {
        const int64_t N = CountParam(p, 0, 24, 3, kMaxPrimitiveCount);
        const int64_t M = CountParam(p, 1, 8, 3, kMaxPrimitiveCount);
        const double R = Param(p, 2, 0.5), r = Param(p, 3, 0.15);
        for (int64_t j = 0; j < N; ++j) {
            const double t = double(j) * two_pi / double(N);
            for (int64_t i = 0; i < M; ++i) {
                const double s = double(i) * two_pi / double(M);
                add(std::cos(t) * (R + r * std::cos(s)), r * std::sin(s), -std::sin(t) * (R + r * std::cos(s)));
            }
        }
        auto idx = [&](int64_t j, int64_t i) { return int32_t(b + M * (j % N) + (i % M)); };
        for (int64_t j = 0; j < N; ++j)
            for (int64_t i = 0; i < M; ++i) {
                MeshFace tmp;
                tmp.verts = {idx(j, i), idx(j + 1, i), idx(j + 1, i + 1), idx(j, i + 1)};
                const double u0 = double(j) / double(N), u1 = double(j + 1) / double(N);
                const double v0 = double(i) / double(M), v1 = double(i + 1) / double(M);
                const double tc = (double(j) + 0.5) * two_pi / double(N);
                const Vec3 dir = FaceCentre(tmp) - Vec3{R * std::cos(tc), 0.0, -R * std::sin(tc)};
                AddFaceFacing(tmp.verts, {u0, v0, u1, v0, u1, v1, u0, v1}, dir, 0, 1);
            }
    } else {
        edge_was_loose.clear();
        return 0;
    }

    const int32_t added = int32_t(verts.size()) - b;
    for (size_t i = size_t(b); i < verts.size(); ++i) verts[i].SetPos(MeshMatrixApply(matrix, verts[i].Pos()));
    Compact();
    FlushFromVerts();
    if (!(select_mode & 1)) {
        if (select_mode & 2) FlushFromEdges();
        else FlushFromFaces();
    }
    return added;
}

}  // namespace CppProject
