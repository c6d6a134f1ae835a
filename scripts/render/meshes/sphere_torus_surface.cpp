// UV spheres, tori and flat square surfaces.
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace CppProject {

namespace {

constexpr double Pi = 3.14159265;

struct Corner {
    double x, y, z, nx, ny, nz, u, v;
};

// Without smooth the four corners share their average normal (not made unit
// length); then every normal takes the sign.
void Shade(Corner (&c)[4], bool smooth, double sign) {
    if (!smooth) {
        double n[3] = {0, 0, 0};
        for (const Corner& k : c) n[0] += k.nx, n[1] += k.ny, n[2] += k.nz;
        for (Corner& k : c) k.nx = n[0] * 0.25, k.ny = n[1] * 0.25, k.nz = n[2] * 0.25;
    }
    for (Corner& k : c) k.nx *= sign, k.ny *= sign, k.nz *= sign;
}

void Write(const Corner& k) {
    VbufferDetail::WriteVertex(k.x, k.y, k.z, VecType(k.nx, k.ny, k.nz), k.u, k.v);
}

}  // namespace

VarType vbuffer_create_sphere(VarArgs args) {
    const double radius = args[0].ToReal();
    VecType start, end;
    MeshDetail::TexRect(args, 1, start, end);
    const double h = std::min(args[3].ToReal(), MaxMeshDetail), vd = std::min(args[4].ToReal(), MaxMeshDetail);
    const bool smooth = MeshDetail::Flag(args[5]), invert = MeshDetail::Flag(args[6]);
    const double sx = end.v[0] - start.v[0], sy = end.v[1] - start.v[1], sign = invert ? -1 : 1;
    vbuffer_start();
    const int64_t columns = h > 0 ? int64_t(h) : 0, rows = vd > 0 ? int64_t(vd) : 0;
    double c = 0;
    for (int64_t i = 0; i < columns; i++) {
        const double c2 = c + 1 / h, lon0 = 2 * Pi * c, lon1 = 2 * Pi * c2;
        double m = 0;
        for (int64_t j = 0; j < rows; j++) {
            const double m2 = m + 1 / vd, lat0 = Pi * m, lat1 = Pi * m2;
            auto at = [&](double lat, double lon, double u, double v) {
                const double n[3] = {std::sin(lat) * std::sin(lon), std::sin(lat) * std::cos(lon), std::cos(lat)};
                return Corner{radius * n[0], radius * n[1], radius * n[2], n[0], n[1], n[2], u, v};
            };
            const double ua = start.v[0] + c * sx, ub = start.v[0] + c2 * sx;
            const double va = start.v[1] + m * sy, vb = start.v[1] + m2 * sy;
            // A, B, C, D.
            Corner k[4] = {at(lat1, lon1, ub, vb), at(lat0, lon1, ub, va), at(lat1, lon0, ua, vb),
                           at(lat0, lon0, ua, va)};
            Shade(k, smooth, sign);
            static constexpr int Plain[6] = {0, 2, 1, 1, 2, 3}, Inverted[6] = {2, 0, 1, 2, 1, 3};
            for (int idx : invert ? Inverted : Plain) Write(k[idx]);
            m = m2;
        }
        c = c2;
    }
    return MeshDetail::Done();
}

// The mirror flags swap the texture coordinates inside each cell.
VarType vbuffer_create_torus(VarArgs args) {
    const double radius = args[0].ToReal();
    VecType start, end;
    MeshDetail::TexRect(args, 1, start, end);
    const bool mirrorU = MeshDetail::Flag(args[3]), mirrorV = MeshDetail::Flag(args[4]);
    double s = std::min(args[5].ToReal(), MaxMeshDetail);
    const bool smooth = MeshDetail::Flag(args[6]), invert = MeshDetail::Flag(args[7]);
    const double ring = args.Count() >= 10 ? args[9].ToReal() : 1, tube = args.Count() >= 11 ? args[10].ToReal() : 0.4;
    const double major = radius * ring, minor = radius * tube, sign = invert ? -1 : 1;
    const double sx = end.v[0] - start.v[0], sy = end.v[1] - start.v[1];
    if (s > 8) s = 2 * std::floor(s / 2);
    const double t = std::max(s / 2, 4.0);
    vbuffer_start();
    for (double o = 0; o < s; o++) {
        const double th0 = 2 * Pi * o / s, th1 = 2 * Pi * (o + 1) / s;
        double ua = start.v[0] + (o / s) * sx, ub = start.v[0] + ((o + 1) / s) * sx;
        if (mirrorU) std::swap(ua, ub);
        for (double e = 0; e < t; e++) {
            const double ph0 = 2 * Pi * e / t, ph1 = 2 * Pi * (e + 1) / t;
            double va = start.v[1] + (e / t) * sy, vb = start.v[1] + ((e + 1) / t) * sy;
            if (mirrorV) std::swap(va, vb);
            auto at = [&](double th, double ph, double u, double v) {
                const double n[3] = {std::cos(ph) * std::cos(th), std::cos(ph) * std::sin(th), std::sin(ph)};
                const double w = major + minor * std::cos(ph);
                return Corner{w * std::cos(th), w * std::sin(th), minor * std::sin(ph), n[0], n[1], n[2], u, v};
            };
            // K00, K10, K01, K11.
            Corner k[4] = {at(th0, ph0, ua, va), at(th1, ph0, ub, va), at(th0, ph1, ua, vb), at(th1, ph1, ub, vb)};
            Shade(k, smooth, sign);
            static constexpr int Plain[6] = {0, 1, 2, 1, 3, 2}, Inverted[6] = {0, 2, 1, 1, 2, 3};
            for (int idx : invert ? Inverted : Plain) Write(k[idx]);
        }
    }
    return MeshDetail::Done();
}

VarType vbuffer_create_surface(double s, const VecType& tex_start, const VecType& tex_end, const VarType& flip) {
    const bool f = MeshDetail::Flag(flip);
    const double x0 = tex_start.v[0], y0 = tex_start.v[1], x1 = tex_end.v[0], y1 = tex_end.v[1];
    vbuffer_start();
    MeshDetail::Triangle({-s, 0, s, s, 0, s, s, 0, -s}, {x0, y0, x1, y0, x1, y1}, f);
    MeshDetail::Triangle({-s, 0, -s, -s, 0, s, s, 0, -s}, {x0, y1, x0, y0, x1, y1}, f);
    return MeshDetail::Done();
}

ZB_SCRIPT(vbuffer_create_sphere);
ZB_SCRIPT(vbuffer_create_torus);
ZB_SCRIPT(vbuffer_create_surface);

}  // namespace CppProject
