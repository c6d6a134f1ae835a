// vbuffer_create_path: a tube swept around a path's sampled spline, or a flat
// ribbon along it, with end caps and texture mapping.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/render/meshes/meshes.h"
#include "scripts/render/vbuffer/vbuffer.h"
#include "scripts/timeline/path_shape/path_shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

namespace {

constexpr double Pi = 3.14159265;
// Facets around a tube: fewer than 3 make no tube, and a negative detail
// would never end the facet walk.
constexpr double MinTubeDetail = 3, MaxTubeDetail = 256;

VecType Add(const VecType& a, const VecType& b) { return VecType(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]); }
VecType Scale(const VecType& a, double k) { return VecType(a.v[0] * k, a.v[1] * k, a.v[2] * k); }
VecType Neg(const VecType& a) { return Scale(a, -1); }
double Distance(const VecType& a, const VecType& b) {
    const double x = a.v[0] - b.v[0], y = a.v[1] - b.v[1], z = a.v[2] - b.v[2];
    return std::sqrt(x * x + y * y + z * z);
}

// One spline record with its frame: side S = normalize(F x U), forward F, up U.
struct Record {
    ArrType data;
    VecType p, s, f, u;
    double size = 1;

    explicit Record(const VarType& v) {
        v.ToArr(data);
        auto at = [&](int i) { return i < data.length ? data.data[i].ToReal() : 0.0; };
        p = VecType(at(0), at(1), at(2));
        size = at(4);
        f = VecType(at(5), at(6), at(7));
        u = VecType(at(8), at(9), at(10));
        s = vec3_normalize(VecType::Cross(f, u));
    }
    VecType Direction(const VecType& d) const {
        return vec3_normalize(Add(Add(Scale(s, d.v[0]), Scale(f, d.v[1])), Scale(u, d.v[2])));
    }
};

struct Corner {
    VecType p, n, uv;
};

VarType V(const VecType& v) { return VarType(v); }

// The triangle through the per-corner-normal form (9 arguments), or with
// the computed normal (6 arguments) when normals is false.
void Add3(const Corner& a, const Corner& b, const Corner& c, bool normals) {
    VarType args[9] = {V(a.p), V(b.p), V(c.p), V(a.uv), V(b.uv), V(c.uv), V(a.n), V(b.n), V(c.n)};
    vbuffer_add_triangle(VarArgs(args, args + (normals ? 9 : 6)));
}

}  // namespace

VarType vbuffer_create_path(const VarType& timeline, const VarType& preview) {
    const auto* tl = static_cast<const obj_timeline*>(
        Asset::Find(timeline.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber, true)));
    const bool previewing = MeshDetail::Flag(preview);
    const bool flat = !previewing && tl->path_shape.type == VarType::TString &&
                      tl->path_shape.ToStr().ToQString() == QLatin1String("flat");
    const bool invert = !previewing && tl->path_shape_invert.ToBool();
    double radius = previewing ? 1 : tl->path_shape_radius.ToReal();
    double detail = previewing ? 4 : tl->path_shape_detail.ToReal();
    detail = std::isnan(detail) ? MinTubeDetail : std::clamp(detail, MinTubeDetail, MaxTubeDetail);
    const bool closed = tl->path_closed.ToBool(), mapped = tl->path_shape_tex_mapped.ToBool();
    const bool fixed = tl->path_shape_tex_fixed.ToBool();
    const bool smoothSegments = tl->path_shape_smooth_segments.ToBool(), smoothRing = tl->path_shape_smooth_ring.ToBool();
    const double hoffset = tl->path_shape_tex_hoffset.ToReal(), voffset = tl->path_shape_tex_voffset.ToReal();
    const double hrepeat = tl->path_shape_tex_hrepeat.ToReal(), vrepeat = tl->path_shape_tex_vrepeat.ToReal();
    const bool hmirror = tl->path_shape_tex_hmirror.ToReal() != 0, vmirror = tl->path_shape_tex_vmirror.ToReal() != 0;

    ArrType ring = path_shape_ring(timeline, detail, VarType(flat || previewing));
    const double turn = ring.data[0].ToReal();
    radius *= ring.data[1].ToReal();

    vbuffer_start();
    std::vector<Record> records;
    for (int64_t i = 0; i < tl->path_table.length; i++) records.emplace_back(tl->path_table.data[i]);
    const size_t n = records.size();
    double length = fixed ? tl->path_shape_tex_length.ToReal() : 0;
    if (!fixed)
        for (size_t i = 1; i < n; i++) length += Distance(records[i].p, records[i - 1].p);

    auto ringPoint = [&](size_t k, const VecType& d, double v, double u) {
        const Record& r = records[k];
        const VecType dir = r.Direction(d);
        return Corner{Add(r.p, path_point_size_offset(Scale(dir, radius * r.size), r.data)),
                      path_point_size_normal(dir, r.data), VecType(u, v)};
    };
    // Along the path; 0 everywhere when the path has no length to spread over.
    auto along = [&](double d) { return length != 0 ? d / length : 0.0; };
    auto sideUV = [&](VecType uv) {
        double u = uv.v[0], v = uv.v[1];
        if (mapped) u /= 3;
        if (vmirror) v = 1 - v;
        if (hmirror) u = 1 - u;
        if (!mapped) {
            u = (u + hoffset) * hrepeat;
            v += voffset;
            if (!fixed) v *= vrepeat;
        }
        if (mapped && hmirror) u -= 0.6666666666666666;
        return VecType(u, v);
    };
    auto capUV = [&](double t) {
        double u = (std::cos(2 * Pi * (t + 0.25)) + 1) / 2, v = (std::sin(2 * Pi * (t + 0.25)) + 1) / 2;
        return VecType(u, v);
    };
    auto capTransform = [&](VecType uv) {
        double u = uv.v[0], v = uv.v[1];
        if (mapped)
            u = u / 3 + 0.3333333333333333;
        else {
            u = (u - hoffset) * hrepeat;
            v = (v + voffset) * vrepeat;
        }
        u = 1 - u;
        if (hmirror) u = 1 - u;
        if (vmirror) v = 1 - v;
        return VecType(u, v);
    };
    auto endCap = [&](VecType uv) {
        if (mapped)
            uv.v[0] += 0.3333333333333333;
        else
            uv.v[1] -= 2 * voffset;
        uv.v[1] = 1 - uv.v[1];
        return uv;
    };
    auto normalized = [](const VecType& a) { return vec3_normalize(a); };

    double d0 = 0;
    for (size_t i = 0; n >= 2 && i + 1 < n; i++) {
        const double d1 = d0 + Distance(records[i + 1].p, records[i].p);
        for (int j = 0; flat ? j < 1 : j / detail < 1; j++) {
            const double t0 = flat ? 0 : j / detail, t1 = flat ? 1 : (j + 1) / detail;
            auto direction = [&](double t) {
                if (flat) return t == 0 ? VecType(-1, 0, 0) : VecType(1, 0, 0);
                const double a = t * 2 * Pi + turn;
                return VecType(std::sin(a), 0, std::cos(a));
            };
            Corner A = ringPoint(i, direction(t0), along(d0), t0), B = ringPoint(i, direction(t1), along(d0), t1);
            Corner C = ringPoint(i + 1, direction(t0), along(d1), t0), D = ringPoint(i + 1, direction(t1), along(d1), t1);
            if (flat) {
                A.n = B.n = records[i].u;
                C.n = D.n = records[i + 1].u;
            }
            for (Corner* k : {&A, &B, &C, &D}) {
                k->uv = sideUV(k->uv);
                if (invert) k->n = Neg(k->n);
            }
            if (smoothSegments && !smoothRing) {
                A.n = B.n = normalized(Add(A.n, B.n));
                C.n = D.n = normalized(Add(C.n, D.n));
            } else if (!smoothSegments && !smoothRing) {
                A.n = B.n = C.n = D.n = normalized(Add(Add(A.n, B.n), Add(C.n, D.n)));
            } else if (!smoothSegments && smoothRing) {
                const VecType ac = normalized(Add(A.n, C.n)), bd = normalized(Add(B.n, D.n));
                A.n = C.n = ac;
                B.n = D.n = bd;
            }
            if (!invert) {
                Add3(D, A, B, true);
                Add3(D, C, A, true);
            } else {
                Add3(B, A, D, true);
                Add3(A, C, D, true);
            }
            if (!flat && !closed) {
                const VecType c0 = capTransform(capUV(t0)), c1 = capTransform(capUV(t1));
                const VecType centre = capTransform(VecType(0.5, 0.5));
                if (i == 0) {
                    const Corner p0{records[0].p, VecType(), centre};
                    if (!invert)
                        Add3({A.p, {}, c0}, p0, {B.p, {}, c1}, false);
                    else
                        Add3({B.p, {}, c1}, p0, {A.p, {}, c0}, false);
                }
                if (i + 2 == n) {
                    const Corner pn{records[n - 1].p, VecType(), endCap(centre)};
                    if (!invert)
                        Add3({D.p, {}, endCap(c1)}, pn, {C.p, {}, endCap(c0)}, false);
                    else
                        Add3({C.p, {}, endCap(c0)}, pn, {D.p, {}, endCap(c1)}, false);
                }
            }
        }
        d0 = d1;
    }
    return MeshDetail::Done();
}

ZB_SCRIPT(vbuffer_create_path, false);

}  // namespace CppProject
