// Cone and cylinder meshes: segments around Z, with optional caps, smooth or
// faceted sides, one texture rectangle or a sheet of side and cap regions.
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace CppProject {

namespace {

// The fixed constant of the rim angle, not full-precision pi.
constexpr double Pi = 3.14159265;

// The settings both meshes take, in argument order.
struct Round {
    double r;
    VecType start, end, size;
    double hscale, vscale, detail;
    bool smooth, closed, invert, mapped;

    explicit Round(const VarArgs& a) {
        r = a[0].ToReal();
        MeshDetail::TexRect(a, 1, start, end);
        hscale = a[3].ToReal();
        vscale = a[4].ToReal();
        detail = std::min(a[5].ToReal(), MaxMeshDetail);
        smooth = MeshDetail::Flag(a[6]);
        closed = MeshDetail::Flag(a[7]);
        invert = MeshDetail::Flag(a[8]);
        mapped = MeshDetail::Flag(a[9]);
        size = VecType(end.v[0] - start.v[0], end.v[1] - start.v[1]);
    }
    // The mapped frame: the side region `width` wide (scaled by its sign).
    void Map(double width) {
        size = VecType(width * hscale, vscale);
        start = VecType(0, 0);
        end = VecType(std::abs(size.v[0]), std::abs(size.v[1]));
        if (hscale < 0) std::swap(start.v[0], end.v[0]);
        if (vscale < 0) std::swap(start.v[1], end.v[1]);
    }
    double U(double t) const { return start.v[0] + t * size.v[0]; }
    // The segment count: detail truncated, nothing for 0 or less.
    int64_t Segments() const { return detail > 0 ? int64_t(detail) : 0; }
};

struct Dir {
    double x, y;
};

// The side normal directions at the two rim angles of a segment: negated
// inwards, averaged when the side is faceted.
void Directions(const Round& m, double a1, double a2, Dir& d1, Dir& d2) {
    const double s = m.invert ? -1 : 1;
    d1 = {s * std::sin(a1), s * std::cos(a1)};
    d2 = {s * std::sin(a2), s * std::cos(a2)};
    if (!m.smooth) d1 = d2 = {(d1.x + d2.x) / 2, (d1.y + d2.y) / 2};
}

// Walks the segments: t from 0 in steps of 1 / detail, the rim angles of
// the segment and its normal directions.
template <class F>
void ForEachSegment(const Round& m, F segment) {
    const double step = 1 / m.detail;
    double t = 0;
    for (int64_t i = 0, n = m.Segments(); i < n; i++) {
        const double a1 = t * Pi * 2, a2 = (t + step) * Pi * 2;
        Dir d1, d2;
        Directions(m, a1, a2, d1, d2);
        segment(t, step, a1, a2, d1, d2);
        t += step;
    }
}

// A cap triangle: centre, then the rim at a and b, with the cap's texture
// disc centred at c (vsign +1 for the top cap, -1 for the base).
void Cap(const Round& m, double z, const VecType& c, double a, double b, double vsign) {
    const double hx = m.size.v[0] / 2, hy = m.size.v[1] / 2;
    const double p[9] = {0, 0, z, m.r * std::sin(a), m.r * std::cos(a), z, m.r * std::sin(b), m.r * std::cos(b), z};
    const double uv[6] = {c.v[0],
                          c.v[1],
                          c.v[0] + hx * std::sin(a),
                          c.v[1] + vsign * hy * std::cos(a),
                          c.v[0] + hx * std::sin(b),
                          c.v[1] + vsign * hy * std::cos(b)};
    MeshDetail::Triangle(p, uv, m.invert);
}

}  // namespace

VarType vbuffer_create_cone(VarArgs args) {
    Round m(args);
    VecType c(m.start.v[0] + m.size.v[0] / 2, m.start.v[1] + m.size.v[1] / 2);
    if (m.mapped) {
        m.Map(0.5);
        c = VecType(0.75, m.size.v[1] / 2);
    }
    vbuffer_start();
    const double v1 = m.start.v[1], v2 = m.start.v[1] + m.size.v[1], r = m.r;
    ForEachSegment(m, [&](double t, double step, double a1, double a2, const Dir& d1, const Dir& d2) {
        const Dir apex = m.smooth ? Dir{0, 0} : d1;
        const double nz = m.smooth ? 0 : 1;
        if (m.closed) Cap(m, -r, c, a1, a2, -1);
        auto apexVertex = [&] { MeshDetail::Vertex(0, 0, r, apex.x, apex.y, 1, m.U(t + step), v1); };
        auto rim2 = [&] {
            MeshDetail::Vertex(r * std::sin(a2), r * std::cos(a2), -r, d2.x, d2.y, nz, m.U(t + step), v2);
        };
        if (m.invert) {
            rim2();
            apexVertex();
        } else {
            apexVertex();
            rim2();
        }
        MeshDetail::Vertex(r * std::sin(a1), r * std::cos(a1), -r, d1.x, d1.y, nz, m.U(t), v2);
    });
    return MeshDetail::Done();
}

VarType vbuffer_create_cylinder(VarArgs args) {
    Round m(args);
    VecType base(m.start.v[0] + m.size.v[0] / 2, m.start.v[1] + m.size.v[1] / 2), top = base;
    if (m.mapped) {
        m.Map(0.3333333333333333);
        top = VecType(0.5, m.size.v[1] / 2);
        base = VecType(0.8333333333333334, m.size.v[1] / 2);
    }
    vbuffer_start();
    const double vt = m.start.v[1], vb = m.start.v[1] + m.size.v[1], r = m.r;
    ForEachSegment(m, [&](double t, double step, double a1, double a2, const Dir& d1, const Dir& d2) {
        if (m.closed) {
            Cap(m, -r, base, a1, a2, -1);
            Cap(m, r, top, a2, a1, 1);
        }
        const double u1 = m.U(t), u2 = m.U(t + step);
        const double s1 = std::sin(a1) * r, c1 = std::cos(a1) * r, s2 = std::sin(a2) * r, c2 = std::cos(a2) * r;
        auto B1 = [&] { MeshDetail::Vertex(s1, c1, -r, d1.x, d1.y, 0, u1, vb); };
        auto T1 = [&] { MeshDetail::Vertex(s1, c1, r, d1.x, d1.y, 0, u1, vt); };
        auto T2 = [&] { MeshDetail::Vertex(s2, c2, r, d2.x, d2.y, 0, u2, vt); };
        auto B2 = [&] { MeshDetail::Vertex(s2, c2, -r, d2.x, d2.y, 0, u2, vb); };
        if (m.invert) {
            T1(), B1(), T2();
            B2(), T2(), B1();
        } else {
            B1(), T1(), T2();
            T2(), B2(), B1();
        }
    });
    return MeshDetail::Done();
}

ZB_SCRIPT(vbuffer_create_cone);
ZB_SCRIPT(vbuffer_create_cylinder);

}  // namespace CppProject
