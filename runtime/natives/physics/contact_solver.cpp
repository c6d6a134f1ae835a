// The spring contact solver's arithmetic: rows, the sphere-row test, the
// deepest-contact searches, row and point building, and the turn solve.
#include "runtime/natives/physics/contact_solver.h"

#include <algorithm>
#include <cmath>

namespace CppProject::Contact {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

Vec3 Point(const Mat4& m, const Vec3& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}
Vec3 Direction(const Mat4& m, const Vec3& d) {
    return {m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
            m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
}
// b applied first, then a.
Mat4 Compose(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int col = 0; col < 3; ++col) {
        Vec3 d = Direction(a, {b[size_t(col * 4)], b[size_t(col * 4 + 1)], b[size_t(col * 4 + 2)]});
        for (int k = 0; k < 3; ++k) out[size_t(col * 4 + k)] = d[size_t(k)];
    }
    Vec3 t = Point(a, {b[12], b[13], b[14]});
    out[12] = t[0];
    out[13] = t[1];
    out[14] = t[2];
    out[15] = 1;
    return out;
}

void Append(Reals& out, const Vec3& v) { out.insert(out.end(), v.begin(), v.end()); }

}  // namespace

Row ReadRow(const Reals& rows, int64_t offset) {
    Row r;
    for (int k = 0; k < 3; ++k) {
        r.centre[size_t(k)] = At(rows, offset + k);
        for (int a = 0; a < 3; ++a) r.axis[a][size_t(k)] = At(rows, offset + 3 + a * 3 + k);
        r.half[size_t(k)] = At(rows, offset + 12 + k);
    }
    r.rounding = At(rows, offset + 15);
    r.bound = At(rows, offset + 16);
    return r;
}

Result SphereRow(const Row& row, const Vec3& p, double r, int t, double s, bool smooth) {
    Result out;
    Vec3 rel = Sub(p, row.centre), q, wq, e;
    for (int k = 0; k < 3; ++k) {
        q[size_t(k)] = Dot(rel, row.axis[k]);
        wq[size_t(k)] = std::clamp(q[size_t(k)], -row.half[size_t(k)], row.half[size_t(k)]);
        e[size_t(k)] = q[size_t(k)] - wq[size_t(k)];
    }
    double m = Length(e);
    out.closest = row.centre;
    for (int k = 0; k < 3; ++k) out.closest = Add(out.closest, Scale(row.axis[k], wq[size_t(k)]));
    double g = row.rounding;
    if (t >= 0 && t <= 2 && s != 0) {  // a NaN side is not 0 either
        double S = q[size_t(t)], et = e[size_t(t)];
        double L = std::sqrt(std::max(m * m - et * et, 0.0)), R = g + r;
        double ht = row.half[size_t(t)];
        bool applies = L <= R && S * s < 0 && !(L > 1e-6 && L + ht >= std::fabs(S)) &&
                       std::fabs(S) <= ht + g + r + (ht <= 0.001 ? 1.0 : 0.0);
        if (applies) {
            double push;
            if (L > 1e-6) {
                push = R - L;
            } else {
                push = ht + R;
                for (int k = 0; k < 3; ++k)
                    if (k != t) push = std::min(push, R + row.half[size_t(k)] - std::fabs(q[size_t(k)]));
            }
            out.depth = std::fabs(S) + push;
            out.normal = Scale(row.axis[t], s);
            out.crossed = true;
            return out;
        }
    }
    if (m > 1e-6) {
        out.depth = r + g - m;
        Vec3 n{0, 0, 0};
        for (int k = 0; k < 3; ++k) n = Add(n, Scale(row.axis[k], e[size_t(k)]));
        out.normal = Scale(n, 1 / m);
        return out;
    }
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = row.half[size_t(k)] - std::fabs(q[size_t(k)]);
    double Q = std::min({d[0], d[1], d[2]});
    out.depth = r + g + Q;
    if (!smooth) {
        int k = d[0] <= d[1] && d[0] <= d[2] ? 0 : d[1] <= d[2] ? 1 : 2;
        out.normal = Scale(row.axis[k], q[size_t(k)] < 0 ? -1 : 1);
        return out;
    }
    double b = (r + g) * 0.25 + 1e-6;
    Vec3 n{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        double u = std::max(0.0, 1 - (d[k] - Q) / b);
        if (q[size_t(k)] < 0) u = -u;
        n = Add(n, Scale(row.axis[k], u));
    }
    double len = Length(n);
    out.normal = len > 1e-6 ? Scale(n, 1 / len) : row.axis[2];
    return out;
}

double Side(const Row& row, int64_t axis, double radius, double side, const Vec3& p) {
    int k = int(std::clamp<int64_t>(axis, 0, 2));
    Vec3 rel = Sub(p, row.centre), q, e;
    for (int a = 0; a < 3; ++a) {
        q[size_t(a)] = Dot(rel, row.axis[a]);
        e[size_t(a)] = q[size_t(a)] - std::clamp(q[size_t(a)], -row.half[size_t(a)], row.half[size_t(a)]);
    }
    if (side != 0) {
        double lateral = std::sqrt(std::max(Dot(e, e) - e[size_t(k)] * e[size_t(k)], 0.0));
        if (lateral <= row.rounding + radius) {
            if (q[size_t(k)] * side >= 0) return side;
            double hk = row.half[size_t(k)];
            if (std::fabs(q[size_t(k)]) <= hk + row.rounding + radius + (hk <= 0.001 ? 1.0 : 0.0)) return side;
        }
    }
    return q[size_t(k)] < 0 ? -1 : 1;
}

Deepest RowsDeepest(const Reals& rows, int64_t stride, const Reals& kinds, const Reals& flags, const Reals& sides,
                    int64_t sideBase, int64_t sideStride, const Vec3& p, double radius, int64_t mode,
                    double marginPlain, double marginPanel) {
    Deepest best;
    if (stride <= 0) return best;
    int64_t count = int64_t(rows.size()) / stride;
    for (int64_t i = 0; i < count; ++i) {
        double kind = i < int64_t(kinds.size()) ? kinds[size_t(i)] : -1;
        bool flagged = At(flags, i) != 0, panel = kind >= 0;
        bool admitted = mode == 1 ? flagged : mode == 2 ? panel : mode == 3 ? !panel : mode == 4 ? (!panel && flagged) : true;
        if (!admitted) continue;
        Row row = ReadRow(rows, i * stride);
        Vec3 d = Sub(p, row.centre);
        double reach = row.bound + radius;
        if (!(Dot(d, d) < reach * reach)) continue;
        double s = 0;
        if (panel && sideStride > 0) {
            int64_t at = sideBase + sideStride * i;
            if (at >= 0 && at < int64_t(sides.size())) s = sides[size_t(at)];
        }
        int t = panel ? int(std::min(kind, 3.0)) : -1;
        Result hit = SphereRow(row, p, radius, t, s, true);
        double score = hit.depth - (panel ? marginPanel : marginPlain);
        if (score > best.score) {
            best.score = score;
            best.normal = hit.normal;
            best.panel = panel;
        }
    }
    return best;
}

BoxHit BoxesDeepest(const Reals& boxes, const Reals& sides, int64_t sideBase, const Vec3& p, double radius, double margin,
                    const Vec3& reference) {
    BoxHit best;
    int64_t count = int64_t(boxes.size()) / 18;
    for (int64_t i = 0; i < count; ++i) {
        Row row = ReadRow(boxes, i * 18);
        Vec3 d = Sub(p, row.centre);
        double reach = row.bound + radius;
        if (!(Dot(d, d) < reach * reach)) continue;
        int64_t at = sideBase + i;
        double s = at >= 0 && at < int64_t(sides.size()) ? sides[size_t(at)] : 0;
        double thin = At(boxes, i * 18 + 17);
        int t = thin >= 0 && thin <= 2 ? int(thin) : -1;
        Result hit = SphereRow(row, p, radius, t, s, false);
        double score = hit.depth - margin;
        if (score > best.score) {
            best.score = score;
            best.push = Scale(hit.normal, -1);
            best.offset = Sub(hit.closest, reference);
        }
    }
    return best;
}

Reals RowsBuild(const Reals& sources, const Mat4& first, const Mat4& second, double minRadius) {
    static const Vec3 kWorld[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Reals out;
    size_t count = sources.size() / 23;
    out.reserve(count * 18);
    for (size_t r = 0; r < count; ++r) {
        const double* s = sources.data() + r * 23;
        Mat4 local;
        std::copy(s + 6, s + 22, local.begin());
        Mat4 w = Compose(s[22] > 0 ? second : first, local);
        Vec3 centre = Point(w, {s[0], s[1], s[2]});
        Vec3 axis[3];
        double h[3];
        for (int k = 0; k < 3; ++k) {
            Vec3 col{w[size_t(k * 4)], w[size_t(k * 4 + 1)], w[size_t(k * 4 + 2)]};
            double n = Length(col);
            axis[k] = n > 1e-6 ? Scale(col, 1 / n) : kWorld[k];
            h[k] = std::fabs(s[3 + k]) * n;
        }
        double g = std::max(0.25 * std::min({h[0], h[1], h[2]}), minRadius);
        double c[3], e[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = std::max(h[k] - g, 0.0);
            e[k] = c[k] + g;
        }
        double bound = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) + g;
        int thin = e[0] > e[1] ? 1 : 0;
        if (e[thin] > e[2]) thin = 2;
        double second1 = e[(thin + 1) % 3], second2 = e[(thin + 2) % 3];
        double next = std::min({second1, second2, 100000000.0});
        double kind = 0.5 * next > e[thin] ? thin : 3;
        Append(out, centre);
        for (const Vec3& a : axis) Append(out, a);
        out.insert(out.end(), {c[0], c[1], c[2], g, bound, kind});
    }
    return out;
}

Reals PointsBuild(const Reals& sources, const Vec3& offset, const Mat4& first, const Mat4& second) {
    Reals out;
    size_t count = sources.size() / 5;
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const double* s = sources.data() + i * 5;
        Append(out, Point(s[4] > 0 ? second : first, Add({s[0], s[1], s[2]}, offset)));
    }
    return out;
}

Reals RowsMove(const Reals& rows, const Mat4& m) {
    Reals out;
    size_t count = rows.size() / 18;
    out.reserve(count * 18);
    for (size_t i = 0; i < count; ++i) {
        const double* r = rows.data() + i * 18;
        Append(out, Point(m, {r[0], r[1], r[2]}));
        for (int k = 0; k < 3; ++k) {
            Vec3 a = Direction(m, {r[3 + k * 3], r[4 + k * 3], r[5 + k * 3]});
            double n = Length(a);
            Append(out, n > 0 ? Scale(a, 1 / n) : Vec3{0, 0, 0});
        }
        out.insert(out.end(), r + 12, r + 18);
    }
    return out;
}

Reals PointsMove(const Reals& points, const Mat4& m) {
    Reals out;
    size_t count = points.size() / 3;
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) Append(out, Point(m, {points[i * 3], points[i * 3 + 1], points[i * 3 + 2]}));
    return out;
}

Reals RowsTurn(const Reals& rows, const Vec3& shift, const Mat4& m) {
    Reals out;
    size_t count = rows.size() / 18;
    out.reserve(count * 18);
    for (size_t i = 0; i < count; ++i) {
        const double* r = rows.data() + i * 18;
        Append(out, Add(Direction(m, {r[0], r[1], r[2]}), shift));
        for (int k = 0; k < 3; ++k) Append(out, Direction(m, {r[3 + k * 3], r[4 + k * 3], r[5 + k * 3]}));
        out.insert(out.end(), r + 12, r + 18);
    }
    return out;
}

std::array<double, 2> Solve2D(const Reals& a, const Reals& b, const Reals& c, const Reals& w) {
    size_t n = std::min({a.size(), b.size(), c.size(), w.size()});
    auto energy = [&](double u, double v) {
        double f = 0.5 * (u * u + v * v);
        for (size_t j = 0; j < n; ++j) {
            double d = c[j] - u * a[j] - v * b[j];
            if (d > 0) f += 0.5 * w[j] * d * d;
        }
        return f;
    };
    double u = 0, v = 0;
    for (int it = 0; it < 12; ++it) {
        double gu = u, gv = v, huu = 1, hvv = 1, huv = 0;
        for (size_t j = 0; j < n; ++j) {
            double d = c[j] - u * a[j] - v * b[j];
            if (!(d > 0)) continue;
            gu -= w[j] * a[j] * d;
            gv -= w[j] * b[j] * d;
            huu += w[j] * a[j] * a[j];
            hvv += w[j] * b[j] * b[j];
            huv += w[j] * a[j] * b[j];
        }
        if (gu * gu + gv * gv < 1e-12) break;
        double det = std::max(huu * hvv - huv * huv, 1.0);
        double du = -(hvv * gu - huv * gv) / det, dv = -(huu * gv - huv * gu) / det;
        double slope = du * gu + dv * gv, f0 = energy(u, v), s = 1;
        while (s > 0.001 && energy(u + s * du, v + s * dv) > f0 + 0.25 * s * slope) s *= 0.5;
        u += s * du;
        v += s * dv;
        if (std::fabs(s * du) + std::fabs(s * dv) < 1e-10) break;
    }
    return {u, v};
}

}  // namespace CppProject::Contact
