// The icosphere: an icosahedron whose faces are split into four, level after
// level, every new vertex pushed out onto the unit sphere.
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace CppProject {

namespace {

using Point = std::array<double, 3>;
using Face = std::array<int64_t, 3>;

constexpr Face BaseFaces[20] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9},  {5, 11, 4},
                                {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6},  {3, 6, 8},
                                {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};

Point Unit(const Point& p) {
    const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    return {p[0] / l, p[1] / l, p[2] / l};
}

// The shape number of the base solid: the golden ratio for morph 0.
double ShapeNumber(double morph) {
    const double m = morph > 0 ? morph * morph : morph;
    const double t = (1 + std::sqrt(5.0)) / (2 + m);
    return std::isnan(t) ? 0.001 : std::clamp(t, 0.001, 10000.0);
}

}  // namespace

VarType vbuffer_create_icosphere(VarArgs args) {
    const double radius = args[0].ToReal();
    VecType texStart, texEnd;
    MeshDetail::TexRect(args, 1, texStart, texEnd);
    const double subdivision = std::min(args[3].ToReal(), MaxIcosphereSubdivision);
    const bool smooth = MeshDetail::Flag(args[4]), invert = MeshDetail::Flag(args[5]);
    const double sign = invert ? -1 : 1;

    vbuffer_start();
    const double t = ShapeNumber(args[6].ToReal());
    std::vector<Point> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Point& p : v) p = Unit(p);
    std::vector<Face> faces(std::begin(BaseFaces), std::end(BaseFaces));

    // Each level shares an edge's midpoint between its two faces.
    for (int level = 0; subdivision > level; level++) {
        std::unordered_map<uint64_t, int64_t> midpoints;
        auto midpoint = [&](int64_t p, int64_t q) {
            const uint64_t key = (uint64_t(std::min(p, q)) << 32) | uint64_t(std::max(p, q));
            const auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            v.push_back(Unit({(v[p][0] + v[q][0]) * 0.5, (v[p][1] + v[q][1]) * 0.5, (v[p][2] + v[q][2]) * 0.5}));
            return midpoints[key] = int64_t(v.size()) - 1;
        };
        std::vector<Face> next;
        next.reserve(faces.size() * 4);
        for (const Face& f : faces) {
            const int64_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }

    const double sizeX = texEnd.v[0] - texStart.v[0], sizeY = texEnd.v[1] - texStart.v[1];
    for (const Face& f : faces) {
        Point n{0, 1, 0};
        if (!smooth) {
            const Point& a = v[f[0]];
            const Point e1{v[f[1]][0] - a[0], v[f[1]][1] - a[1], v[f[1]][2] - a[2]};
            const Point e2{v[f[2]][0] - a[0], v[f[2]][1] - a[1], v[f[2]][2] - a[2]};
            const Point c{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            const double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            if (l != 0) n = {c[0] / l, c[1] / l, c[2] / l};
        }
        for (int k = 0; k < 3; k++) {
            const Point& p = v[f[invert ? 2 - k : k]];
            const Point& normal = smooth ? p : n;
            const double u = (std::atan2(p[0], p[2]) / 6.2831853 + 0.5) * sizeX + texStart.v[0];
            const double vv = (0.5 - std::asin(std::clamp(p[1], -1.0, 1.0)) / 3.14159265) * sizeY + texStart.v[1];
            MeshDetail::Vertex(radius * p[0], radius * p[1], radius * p[2], sign * normal[0], sign * normal[1],
                               sign * normal[2], u, vv);
        }
    }
    return MeshDetail::Done();
}

ZB_SCRIPT(vbuffer_create_icosphere);

}  // namespace CppProject
