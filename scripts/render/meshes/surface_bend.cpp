// Bent surfaces: the bends of a surface timeline, the bent centre line, the
// mesh along it with its texture coordinates, and its bounding box.
#include "generated/project/objects/object_types.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

namespace {

// Keyframe value slots of the surface bend.
enum Slot : int64_t {
    BendAngle = 487,
    BendAxis = 488,
    BendPosition = 489,
    BendSize = 490,
    BendInvert = 491,
    SecondBend = 492,
    SecondAngle = 493,
    SecondPosition = 494,
    SecondSize = 495,
};
// The timeline type of surfaces.
constexpr int64_t SurfaceType = 14;
constexpr double Epsilon = 0.000001;

const obj_timeline* SurfaceTimeline(const VarType& timeline) {
    if (!timeline.IsNumeric()) return nullptr;
    const auto* tl = static_cast<const obj_timeline*>(
        Asset::Find(timeline.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
    if (!tl || !tl->IsLive()) return nullptr;
    const bool surface = tl->type.type == VarType::TString ? tl->type.ToStr().ToQString() == QLatin1String("surface")
                                                          : tl->type.IsNumeric() && tl->type.ToReal() == SurfaceType;
    return surface ? tl : nullptr;
}

const obj_template* TemplateOf(const VarType& temp) {
    if (!temp.IsNumeric()) return nullptr;
    const auto* t = static_cast<const obj_template*>(
        Asset::Find(temp.ToInt(), AssetKey(AssetKind::Object, obj_template::TypeNumber)));
    return t && t->IsLive() ? t : nullptr;
}

double Value(const obj_timeline& tl, int64_t slot) {
    const ArrType* values = tl.value.type == VarType::TArray ? tl.value.Arr() : nullptr;
    return values && slot < values->length ? values->data[slot].ToReal() : 0;
}

struct Point {
    double s, x, z, a;
};

std::vector<Point> Points(const ArrType& profile) {
    std::vector<Point> out;
    for (int64_t i = 0; i + 3 < profile.length; i += 4)
        out.push_back({profile.data[i].ToReal(), profile.data[i + 1].ToReal(), profile.data[i + 2].ToReal(),
                       profile.data[i + 3].ToReal()});
    return out;
}

struct Frame {
    VecType position, normal;
};

Frame Corner(const Point& p, double across, bool secondAxis, double offset) {
    const double x = p.x - offset;
    if (secondAxis) return {VecType(across, p.z, x), VecType(0, std::cos(p.a), -std::sin(p.a))};
    return {VecType(x, p.z, across), VecType(-std::sin(p.a), std::cos(p.a), 0)};
}

ArrType Pair(const VecType& a, const VecType& b) {
    ArrType out;
    out.Push(VarType(a));
    out.Push(VarType(b));
    return out;
}

bool AxisSet(const VarType& axis) { return axis.type == VarType::TString || axis.ToReal() != 0; }

}  // namespace

ArrType surface_bend_get(const VarType& timeline) {
    ArrType bends;
    const obj_timeline* tl = SurfaceTimeline(timeline);
    if (!tl) return bends;
    auto add = [&](int64_t position, int64_t size, int64_t angle) {
        for (int64_t slot : {position, size, angle}) bends.Push(VarType(Value(*tl, slot)));
    };
    if (Value(*tl, BendAngle) != 0) add(BendPosition, BendSize, BendAngle);
    if (Value(*tl, SecondBend) > 0 && Value(*tl, SecondAngle) != 0) add(SecondPosition, SecondSize, SecondAngle);
    return bends;
}

ArrType surface_bend_profile(double length, const VarType& bends, const VarType& invert, const VarType& detail) {
    const double L = length;
    double d = detail.IsNumeric() ? detail.ToReal() : 0;
    d = std::isnan(d) ? 3 : std::clamp(d, 3.0, 256.0);
    struct Smooth {
        double start, end, k;
    };
    struct Fold {
        double at, angle;
    };
    std::vector<double> breaks = {0, L};
    std::vector<Smooth> smooth;
    std::vector<Fold> folds;
    double total = 0;
    ArrType list;
    bends.ToArr(list);
    for (int64_t i = 0; i + 2 < list.length; i += 3) {
        const double p = std::clamp(list.data[i].ToReal() / 100, 0.0, 1.0) * L;
        const double w = std::clamp(list.data[i + 1].ToReal() / 100, 0.0, 1.0) * L;
        const double angle = list.data[i + 2].ToReal() * 0.0174533;
        if (w < 0.0001) {
            folds.push_back({p, angle});
            breaks.push_back(p);
        } else {
            const double b = std::clamp(p - w / 2, 0.0, L - w);
            smooth.push_back({b, b + w, angle / w});
            breaks.push_back(b);
            breaks.push_back(b + w);
        }
        total += angle;
    }
    std::stable_sort(breaks.begin(), breaks.end());

    std::vector<Point> out;
    const bool inverted = MeshDetail::Flag(invert);
    double a = inverted ? -total : 0, x = 0, z = 0;
    out.push_back({0, 0, 0, a});
    bool folded = false;
    for (const Fold& f : folds)
        if (f.at < Epsilon) a += f.angle, folded = true;
    if (folded) out.push_back({0, 0, 0, a});

    for (size_t i = 0; i + 1 < breaks.size(); i++) {
        const double l = breaks[i], m = breaks[i + 1];
        if (m - l < Epsilon) continue;
        double K = 0;
        for (const Smooth& s : smooth)
            if (s.start <= (l + m) / 2 && (l + m) / 2 < s.end) K += s.k;
        const double turn = std::abs(K * (m - l));
        int64_t n = 1;
        if (turn > Epsilon)
            n = int64_t(std::clamp(
                std::max({std::ceil(turn * d / 6.2831853), std::ceil((m - l) / L * d * 0.5), 2.0}), 1.0, 256.0));
        const double h = (m - l) / double(n), phi = h * K / 2;
        double s = l;
        for (int64_t step = 0; step < n; step++) {
            const double c = std::abs(h * K) < 0.000000001 ? h : 2 * std::sin(phi) / K;
            x += std::cos(a + phi) * c;
            z += std::sin(a + phi) * c;
            a += h * K;
            s = step + 1 == n ? m : s + h;
            out.push_back({s, x, z, a});
        }
        bool foldHere = false;
        for (const Fold& f : folds)
            if (std::abs(f.at - m) < Epsilon && f.at >= Epsilon) a += f.angle, foldHere = true;
        if (foldHere) out.push_back({m, x, z, a});
    }
    if (inverted && !out.empty()) {
        const double dx = L - out.back().x, dz = -out.back().z;
        for (Point& p : out) p.x += dx, p.z += dz;
    }
    ArrType profile;
    for (const Point& p : out)
        for (double v : {p.s, p.x, p.z, p.a}) profile.Push(VarType(v));
    return profile;
}

ArrType surface_bend_corner(const ArrType& profile, int64_t i, double across, const VarType& axis, double offset) {
    const std::vector<Point> points = Points(profile);
    const Point p = i >= 0 && i < int64_t(points.size()) ? points[size_t(i)] : Point{0, 0, 0, 0};
    const Frame f = Corner(p, across, AxisSet(axis), offset);
    return Pair(f.position, f.normal);
}

VecType surface_bend_texcoord(double s, double across, const VarType& axis, double half, const VecType& tex_start,
                              const VecType& tex_end) {
    const bool second = AxisSet(axis);
    const double P = second ? across : s - half, Q = second ? s - half : across;
    const double tu = (P + half) / (2 * half), tv = (half - Q) / (2 * half);
    return VecType(tex_start.v[0] + (tex_end.v[0] - tex_start.v[0]) * tu,
                   tex_start.v[1] + (tex_end.v[1] - tex_start.v[1]) * tv);
}

void surface_bend_triangle(const ArrType& c1, const ArrType& c2, const ArrType& c3, const VecType& uv1,
                           const VecType& uv2, const VecType& uv3, const VarType& flip) {
    struct K {
        VecType p, n, uv;
    } k[3];
    const ArrType* corners[3] = {&c1, &c2, &c3};
    const VecType* uvs[3] = {&uv1, &uv2, &uv3};
    for (int i = 0; i < 3; i++) {
        corners[i]->data[0].ToVec(k[i].p);
        corners[i]->data[1].ToVec(k[i].n);
        k[i].uv = *uvs[i];
    }
    auto sub = [](const VecType& a, const VecType& b) {
        return VecType(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]);
    };
    const VecType g = VecType::Cross(sub(k[2].p, k[1].p), sub(k[0].p, k[1].p));
    double dot = 0;
    for (int j = 0; j < 3; j++) dot += g.v[j] * (k[0].n.v[j] + k[1].n.v[j] + k[2].n.v[j]);
    const bool flipped = MeshDetail::Flag(flip);
    if ((dot < 0) != flipped) std::swap(k[0], k[1]);
    for (const K& c : k) {
        const VecType n = flipped ? VecType(-c.n.v[0], -c.n.v[1], -c.n.v[2]) : c.n;
        VbufferDetail::WriteVertex(c.p.v[0], c.p.v[1], c.p.v[2], n, c.uv.v[0], c.uv.v[1]);
    }
}

VarType vbuffer_create_surface_bend(const VecType& tex_start, const VecType& tex_end, const VarType& flip,
                                    const VarType& axis, const VarType& invert, const VarType& bends,
                                    const VarType& detail) {
    const ArrType profile = surface_bend_profile(16, bends, invert, detail);
    const std::vector<Point> points = Points(profile);
    const bool second = AxisSet(axis);
    vbuffer_start();
    for (size_t i = 0; i + 1 < points.size(); i++) {
        if (points[i + 1].s - points[i].s < Epsilon) continue;
        auto corner = [&](const Point& p, double across) {
            const Frame f = Corner(p, across, second, 8);
            return Pair(f.position, f.normal);
        };
        auto uv = [&](const Point& p, double across) {
            return surface_bend_texcoord(p.s, across, axis, 8, tex_start, tex_end);
        };
        const ArrType A = corner(points[i], -8), B = corner(points[i], 8);
        const ArrType C = corner(points[i + 1], -8), D = corner(points[i + 1], 8);
        const VecType ua = uv(points[i], -8), ub = uv(points[i], 8), uc = uv(points[i + 1], -8),
                      ud = uv(points[i + 1], 8);
        surface_bend_triangle(A, B, D, ua, ub, ud, flip);
        surface_bend_triangle(A, D, C, ua, ud, uc, flip);
    }
    return MeshDetail::Done();
}

ArrType surface_bend_tex(const VarType& temp) {
    // The template is looked up strictly: an id that names none is fatal.
    const auto* t = static_cast<const obj_template*>(
        Asset::Find(temp.ToInt(), AssetKey(AssetKind::Object, obj_template::TypeNumber, true)));
    const double ho = t->shape_tex_hoffset.ToReal(), vo = t->shape_tex_voffset.ToReal();
    VecType start(ho, vo), end(ho + t->shape_tex_hrepeat.ToReal(), vo + t->shape_tex_vrepeat.ToReal());
    if (MeshDetail::Flag(t->shape_tex_hmirror) != MeshDetail::Flag(t->shape_invert))
        start.v[0] = 1 - start.v[0], end.v[0] = 1 - end.v[0];
    if (MeshDetail::Flag(t->shape_tex_vmirror)) start.v[1] = 1 - start.v[1], end.v[1] = 1 - end.v[1];
    return Pair(start, end);
}

VarType surface_bend_bounds(const VarType& timeline) {
    const obj_timeline* tl = SurfaceTimeline(timeline);
    const obj_template* temp = tl ? TemplateOf(tl->temp) : nullptr;
    const ArrType bends = surface_bend_get(timeline);
    // Bent: a surface with a template and at least one bend.
    if (!temp || bends.length == 0) return VarType(int64_t(-4));
    const bool second = std::round(Value(*tl, BendAxis)) == 1;
    const ArrType profile =
        surface_bend_profile(16, VarType(bends), VarType(Value(*tl, BendInvert)), temp->shape_detail);
    VecType lo(100000000, 100000000, 100000000), hi(-100000000, -100000000, -100000000);
    for (const Point& p : Points(profile))
        for (double across : {-8.0, 8.0}) {
            const VecType q = Corner(p, across, second, 8).position;
            for (int j = 0; j < 3; j++) lo.v[j] = std::min(lo.v[j], q.v[j]), hi.v[j] = std::max(hi.v[j], q.v[j]);
        }
    return VarType(Pair(lo, hi));
}

ZB_SCRIPT(surface_bend_get);
ZB_SCRIPT(surface_bend_profile);
ZB_SCRIPT(surface_bend_corner);
ZB_SCRIPT(surface_bend_texcoord);
ZB_SCRIPT(surface_bend_triangle);
ZB_SCRIPT(vbuffer_create_surface_bend);
ZB_SCRIPT(surface_bend_tex);
ZB_SCRIPT(surface_bend_bounds);

}  // namespace CppProject
