// Shape cubes: a box standing on z = -8 whose top face may be scaled and
// shifted; its corners, its bounds, and its textured surface as a list of
// triangles, subdivided where a face is tapered.
#include "runtime/core/script_adapter.h"
#include "runtime/core/var_args.h"
#include "runtime/core/var_type.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace CppProject {

namespace {

struct P3 {
    double x, y, z;
};

P3 Sub(const P3& a, const P3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Cross(const P3& a, const P3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const P3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
P3 Lerp(const P3& a, const P3& b, double t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
double Length2D(const P3& a, const P3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

VecType Vec(const VarType& v) {
    VecType out;
    v.ToVec(out);
    return out;
}

std::array<P3, 8> Corners(const VecType& size, const VecType& taper, const VecType& offset) {
    const double hx = size.v[0] * 0.5, hy = size.v[1] * 0.5, top = size.v[2] - 8;
    const double tx = taper.v[0], ty = taper.v[1], ox = offset.v[0], oy = offset.v[1];
    return {{{-hx, -hy, -8},
             {hx, -hy, -8},
             {-hx, hy, -8},
             {hx, hy, -8},
             {ox - tx * hx, oy - ty * hy, top},
             {ox + tx * hx, oy - ty * hy, top},
             {ox - tx * hx, oy + ty * hy, top},
             {ox + tx * hx, oy + ty * hy, top}}};
}

// Round half away from zero.
double RoundAway(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }
// ceil of x first truncated to five decimals.
double Ceil5(double x) { return std::ceil(std::trunc(x * 100000) / 100000); }

double Face4(double a, double b, const double q[4]) {
    return (1 - a) * (1 - b) * q[0] + a * (1 - b) * q[1] + a * b * q[2] + (1 - a) * b * q[3];
}

struct FaceUv {
    double ua = 0, ub = 1, va = 0, vb = 1;
    bool hidden = false, corner = false;
    double cu[4] = {}, cv[4] = {};
};

class Triangulation {
  public:
    std::vector<double> out;

    void Emit(const FaceUv& f, const P3& p, const P3& q, const P3& r, double u0, double v0, double u1, double v1,
              double u2, double v2) {
        if (f.hidden || Length(Cross(Sub(q, p), Sub(r, p))) < 0.000001) return;
        for (const P3& c : {p, q, r}) out.insert(out.end(), {c.x, c.y, c.z});
        const double uv[6] = {u0, v0, u1, v1, u2, v2};
        for (int i = 0; i < 3; ++i) {
            if (f.corner) {
                out.push_back(Face4(uv[2 * i], uv[2 * i + 1], f.cu));
                out.push_back(Face4(uv[2 * i], uv[2 * i + 1], f.cv));
            } else {
                out.push_back(uv[2 * i]);
                out.push_back(uv[2 * i + 1]);
            }
        }
    }
};

}  // namespace

ArrType shape_cube_corners(const VecType& size, const VecType& taper, const VecType& offset) {
    ArrType out;
    for (const P3& c : Corners(size, taper, offset)) out.Push(VarType(VecType(c.x, c.y, c.z)));
    return out;
}

ArrType shape_cube_bounds(const VecType& size, const VecType& taper, const VecType& offset) {
    VecType lo(100000000, 100000000, 100000000), hi(-100000000, -100000000, -100000000);
    for (const P3& c : Corners(size, taper, offset)) {
        const double v[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k) {
            lo.v[k] = std::min(lo.v[k], v[k]);
            hi.v[k] = std::max(hi.v[k], v[k]);
        }
    }
    ArrType out;
    out.Push(VarType(lo));
    out.Push(VarType(hi));
    return out;
}

double shape_cube_face_lerp(double a, double b, const VarType& q) {
    double values[4] = {};
    if (const ArrType* arr = q.type == VarType::TArray ? q.Arr() : nullptr)
        for (int64_t i = 0; i < std::min<int64_t>(4, arr->length); ++i) values[i] = arr->data[i].ToReal();
    return Face4(a, b, values);
}

ArrType shape_cube_triangles(VarArgs args) {
    const VecType size = Vec(args[0]), taper = Vec(args[1]), offset = Vec(args[2]);
    double map[8] = {0, 0, 1, 1, 1, 1, 0, 16};
    if (const ArrType* m = args[3].type == VarType::TArray ? args[3].Arr() : nullptr)
        for (int64_t i = 0; i < std::min<int64_t>(8, m->length); ++i) map[i] = m->data[i].ToReal();
    const bool mirror = args[4] > 0, blockLayout = args[5] > 0;
    const VarType faceUvs = args.Count() > 6 ? args[6] : VarType(int64_t(-4));
    const bool hasFaceUvs = !(faceUvs.IsPlainNumber() && faceUvs.ToReal() == -4);
    const std::array<P3, 8> c = Corners(size, taper, offset);
    const double sz = size.v[2];
    static const int Runs[4][2] = {{3, 1}, {0, 2}, {2, 3}, {1, 0}};

    bool tapered = false;
    for (const auto& run : Runs)
        if (std::fabs(Length2D(c[run[0]], c[run[1]]) - Length2D(c[run[0] + 4], c[run[1] + 4])) >= 0.001) tapered = true;
    const int rows = tapered ? 8 : 1;
    const double tile = std::max(0.0001, map[7]);

    Triangulation t;
    std::vector<P3> bottomPoints[4], topPoints[4];
    int columnsOf[4] = {1, 1, 1, 1};
    for (int face = 0; face < 6; ++face) {
        FaceUv f;
        const bool side = face < 4;
        const int g = face == 4 ? 4 : 0;
        const double bottomLen = side ? Length2D(c[Runs[face][0]], c[Runs[face][1]]) : 0;
        const double topLen = side ? Length2D(c[Runs[face][0] + 4], c[Runs[face][1] + 4]) : 0;
        const double width = side ? 0 : c[g + 1].x - c[g].x, depth = side ? 0 : c[g + 2].y - c[g].y;
        if (hasFaceUvs) {
            VarType e;
            if (const ArrType* a = faceUvs.type == VarType::TArray ? faceUvs.Arr() : nullptr; a && face < a->length)
                e = a->data[face];
            const ArrType* entry = e.type == VarType::TArray ? e.Arr() : nullptr;
            const int64_t n = entry ? entry->length : 0;
            if (n < 4) {
                f.hidden = true;
            } else if (n == 4) {
                f.ua = entry->data[0].ToReal(), f.ub = entry->data[1].ToReal();
                f.va = entry->data[2].ToReal(), f.vb = entry->data[3].ToReal();
            } else {
                f.corner = true;
                const double r = entry->data[4].ToReal();
                const int k = ((int64_t(RoundAway(r / 90)) % 4) + 4) % 4;
                const double cu[4] = {entry->data[0].ToReal(), entry->data[1].ToReal(), entry->data[1].ToReal(),
                                      entry->data[0].ToReal()};
                const double cv[4] = {entry->data[2].ToReal(), entry->data[2].ToReal(), entry->data[3].ToReal(),
                                      entry->data[3].ToReal()};
                for (int i = 0; i < 4; ++i) {
                    f.cu[i] = cu[(i - k + 4) % 4];
                    f.cv[i] = cv[(i - k + 4) % 4];
                }
            }
        } else if (blockLayout) {
            static const double Cells[6][2] = {{2 / 3.0, 0}, {1 / 3.0, 0}, {0, 0}, {0, 0.5}, {1 / 3.0, 0.5}, {2 / 3.0, 0.5}};
            double col = Cells[face][0];
            if (mirror && face == 0) col = 1 / 3.0;
            if (mirror && face == 1) col = 2 / 3.0;
            f.ua = col, f.ub = col + 1 / 3.0, f.va = Cells[face][1], f.vb = Cells[face][1] + 0.5;
            if (map[4] < 0) std::swap(f.ua, f.ub);
            if (map[5] < 0) std::swap(f.va, f.vb);
        } else {
            auto away = [](double x) { return x < 0 ? std::min(x, -0.0001) : std::max(x, 0.0001); };
            double ru = away(map[2]), rv = away(map[3]);
            if (map[6] > 0) {
                if (side) {
                    ru = std::max(1.0, RoundAway(std::max(bottomLen, topLen) / tile));
                    rv = std::max(1.0, RoundAway(sz / tile));
                } else {
                    ru = std::max(1.0, RoundAway(width / tile));
                    rv = std::max(1.0, RoundAway(depth / tile));
                }
            }
            f.ua = map[0], f.ub = map[0] + ru, f.va = map[1], f.vb = map[1] + rv;
            if (map[4] < 0) f.ua = 1 - f.ua, f.ub = 1 - f.ub;
            if (map[5] < 0) f.va = 1 - f.va, f.vb = 1 - f.vb;
        }

        if (side) {
            const int A = Runs[face][0], B = Runs[face][1];
            const int columns = std::fabs(bottomLen - topLen) >= 0.001
                                    ? int(std::min(64.0, 8 * std::max(1.0, Ceil5(std::fabs(f.ub - f.ua)))))
                                    : 1;
            columnsOf[face] = columns;
            std::vector<P3>& bottom = bottomPoints[face];
            std::vector<P3>& top = topPoints[face];
            bottom.resize(columns + 1);
            top.resize(columns + 1);
            for (int i = 0; i <= columns; ++i) {
                auto point = [&](int a, int b) {
                    if (i == 0) return c[a];
                    if (i == columns) return c[b];
                    return a < b ? Lerp(c[a], c[b], double(i) / columns) : Lerp(c[b], c[a], double(columns - i) / columns);
                };
                bottom[i] = point(A, B);
                top[i] = point(A + 4, B + 4);
            }
            auto grid = [&](int i, int j) {
                if (j == 0) return bottom[i];
                if (j == rows) return top[i];
                return Lerp(bottom[i], top[i], double(j) / rows);
            };
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < columns; ++i) {
                    const P3 p0 = grid(i, j), p1 = grid(i, j + 1), p2 = grid(i + 1, j + 1), p3 = grid(i + 1, j);
                    double u0 = Lerp(f.ua, f.ub, double(i) / columns), u1 = u0;
                    const double u2 = Lerp(f.ua, f.ub, double(i + 1) / columns), u3 = u2;
                    const double vLow = Lerp(f.vb, f.va, double(j) / rows), vHigh = Lerp(f.vb, f.va, double(j + 1) / rows);
                    const bool topShort = Length(Sub(p2, p1)) < 0.0001, bottomShort = Length(Sub(p3, p0)) < 0.0001;
                    const double middle = Lerp(f.ua, f.ub, (i + 0.5) / columns);
                    if (topShort && bottomShort) continue;
                    if (topShort) {
                        u1 = middle;
                        t.Emit(f, p0, p1, p3, u0, vLow, u1, vHigh, u3, vLow);
                    } else if (bottomShort) {
                        u0 = middle;
                        t.Emit(f, p0, p1, p2, u0, vLow, u1, vHigh, u2, vHigh);
                    } else {
                        t.Emit(f, p0, p1, p2, u0, vLow, u1, vHigh, u2, vHigh);
                        t.Emit(f, p0, p2, p3, u0, vLow, u2, vHigh, u3, vLow);
                    }
                }
            continue;
        }
        if (width < 0.001 || depth < 0.001) continue;
        const bool isTop = face == 4;
        auto uvOf = [&](const P3& p, double& u, double& v) {
            u = Lerp(f.ua, f.ub, (p.x - c[g].x) / width);
            const double s = (p.y - c[g].y) / depth;
            v = isTop ? Lerp(f.va, f.vb, s) : Lerp(f.vb, f.va, s);
        };
        const bool fan = std::any_of(columnsOf, columnsOf + 4, [](int n) { return n > 1; });
        if (fan) {
            const P3 centre{(c[g].x + c[g + 1].x) / 2, (c[g].y + c[g + 2].y) / 2, c[g].z};
            double uc, vc;
            uvOf(centre, uc, vc);
            for (int s = 0; s < 4; ++s) {
                const std::vector<P3>& pts = isTop ? topPoints[s] : bottomPoints[s];
                for (int k = 0; k < columnsOf[s]; ++k) {
                    const P3& a = pts[k];
                    const P3& b = pts[k + 1];
                    double ua, va, ub, vb;
                    uvOf(a, ua, va);
                    uvOf(b, ub, vb);
                    if (isTop) t.Emit(f, centre, b, a, uc, vc, ub, vb, ua, va);
                    else t.Emit(f, centre, a, b, uc, vc, ua, va, ub, vb);
                }
            }
        } else {
            const P3 q[4] = {c[g], c[g + 1], c[g + 2], c[g + 3]};
            double u[4], v[4];
            for (int i = 0; i < 4; ++i) uvOf(q[i], u[i], v[i]);
            if (isTop) {
                t.Emit(f, q[0], q[1], q[2], u[0], v[0], u[1], v[1], u[2], v[2]);
                t.Emit(f, q[1], q[3], q[2], u[1], v[1], u[3], v[3], u[2], v[2]);
            } else {
                t.Emit(f, q[1], q[0], q[2], u[1], v[1], u[0], v[0], u[2], v[2]);
                t.Emit(f, q[3], q[1], q[2], u[3], v[3], u[1], v[1], u[2], v[2]);
            }
        }
    }
    ArrType out;
    for (double x : t.out) out.Push(VarType(x));
    return out;
}

ZB_SCRIPT(shape_cube_corners);
ZB_SCRIPT(shape_cube_bounds);
ZB_SCRIPT(shape_cube_face_lerp);
ZB_SCRIPT(shape_cube_triangles);

}  // namespace CppProject
