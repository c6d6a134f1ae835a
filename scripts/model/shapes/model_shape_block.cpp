// The vertex buffer of a block shape: a box from from_scaled to to_scaled
// with the box texture unwrap, cut into rings along one axis so that a bend
// or a joint turns it smoothly or in steps.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/list.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>

namespace CppProject {

using namespace ModelKit;

namespace {

constexpr const char* Caller = "CppProject::model_shape_generate_block";
// Most segments one bend is cut into: the segment length grows instead, so
// that a long bend never makes more rings than this.
constexpr double MaxBendSegments = 64;

struct UV {
    double u, v;
};
enum Face { A, B, C, D, E, F };

struct Ring {
    VecType r[4];
    VarType n[4];  // unit normals, or -4 for computed ones
};

VecType Corner(int axis, int k, double p, const VecType& lo, const VecType& hi) {
    static const int Sel[3][4][3] = {
        {{-1, 0, 1}, {-1, 1, 1}, {-1, 1, 0}, {-1, 0, 0}},  // axis x: (p, y, z)
        {{1, -1, 1}, {0, -1, 1}, {0, -1, 0}, {1, -1, 0}},  // axis y: (x, p, z)
        {{0, 1, -1}, {1, 1, -1}, {1, 0, -1}, {0, 0, -1}},  // axis z: (x, y, p)
    };
    VecType c;
    for (int j = 0; j < 3; ++j) {
        const int s = Sel[axis][k][j];
        c.v[j] = s < 0 ? p : s ? hi.v[j] : lo.v[j];
    }
    c.size = 3;
    return c;
}

VecType Normal(int axis, int k) {
    static const double N[3][4][3] = {
        {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}},
    };
    return VecType(N[axis][k][0], N[axis][k][1], N[axis][k][2]);
}

Ring MakeRing(int axis, double p, const VecType& lo, const VecType& hi, const MatrixType& m, bool flat) {
    Ring ring;
    for (int k = 0; k < 4; ++k) {
        ring.r[k] = point3D_mul_matrix(Corner(axis, k, p, lo, hi), m);
        ring.n[k] = flat ? VarType(int64_t(-4)) : VarType(vec3_normalize(vec3_mul_matrix(Normal(axis, k), m)));
    }
    return ring;
}

class Writer {
  public:
    explicit Writer(const VarType& invert) : invert_(invert) {}
    void Quad(const VecType (&q)[4], const UV (&t)[4], const VarType (&h)[4]) {
        Triangle(q[0], q[1], q[2], t[0], t[1], t[2], h[0], h[1], h[2]);
        Triangle(q[2], q[3], q[0], t[2], t[3], t[0], h[2], h[3], h[0]);
    }
    void Cap(const VecType (&q)[4], const UV (&t)[4]) {
        const VarType none(int64_t(-4));
        const VarType h[4] = {none, none, none, none};
        Quad(q, t, h);
    }

  private:
    void Triangle(const VecType& a, const VecType& b, const VecType& c, UV ta, UV tb, UV tc, const VarType& na,
                  const VarType& nb, const VarType& nc) {
        VarType args[10] = {VarType(a), VarType(b), VarType(c), VarType(VecType(ta.u, ta.v)),
                            VarType(VecType(tb.u, tb.v)), VarType(VecType(tc.u, tc.v)), na, nb, nc, invert_};
        vbuffer_add_triangle(VarArgs(args, args + 10));
    }
    VarType invert_;
};

VecType BendOf(const char* script, int64_t self, std::initializer_list<VarType> args) {
    return Vec(CallScriptNamedOn(script, self, args, Caller));
}

}  // namespace

VarType model_shape_generate_block(ScriptScope scope, const VecType& bend, const VarType& joint) {
    auto* s = Instance<obj_model_shape>(VarType(scope.SelfId()));
    if (!s) return VarType(int64_t(-4));
    if (s->has_taper || s->texture_tile.ToReal() > 0 || s->has_face_uv)
        return CallScriptNamedOn("model_shape_generate_block_taper", s->id, {VarType(bend), joint}, Caller);

    const VecType from = Vec(s->from), to = Vec(s->to), lo = Vec(s->from_scaled), hi = Vec(s->to_scaled);
    const bool floorUvs = Above0(s->floor_box_uvs);
    VecType size(to.v[0] - from.v[0], to.v[1] - from.v[1], to.v[2] - from.v[2]);
    VecType uv = Vec(s->uv);
    if (floorUvs) {
        for (int j = 0; j < 3; ++j)
            if (size.v[j] != std::floor(size.v[j])) size.v[j] = std::floor(size.v[j] + 0.000001);
        uv = VecType(std::floor(uv.v[0]), std::floor(uv.v[1]));
    }
    const VecType tex = Vec(s->texture_size);
    const double w = std::max(1.0, tex.v[0]), h = std::max(1.0, tex.v[1]);
    const UV O{uv.v[0] / w, uv.v[1] / h};
    const double ox = size.v[0] / w, oy = size.v[1] / h;
    const double ex = (size.v[0] - 1.0 / 256) / w, ey = (size.v[1] - 1.0 / 256) / h, ez = (size.v[2] - 1.0 / 256) / h;
    const VecType ext(hi.v[0] - lo.v[0], hi.v[1] - lo.v[1], hi.v[2] - lo.v[2]);

    const bool bending = !(bend.v[0] == 0 && bend.v[1] == 0 && bend.v[2] == 0) && Above0(s->bend);
    int a = 2;
    if (bending) a = s->bend_part == 0 || s->bend_part == 1 ? 0 : s->bend_part == 2 || s->bend_part == 3 ? 1 : 2;
    const bool jointData = !(joint.IsPlainNumber() && joint.ToReal() == -4);
    const bool jointOn = jointData && s->has_joint_ring && (!bending || a == s->joint_ring_axis);
    if (jointOn) a = int(std::clamp<int64_t>(s->joint_ring_axis, 0, 2));

    // The six face rectangles, corners 0 upper left, 1 upper right, 2 lower
    // right, 3 lower left.
    UV rect[6][4];
    auto place = [&](Face f, UV origin, double fw, double fh) {
        rect[f][0] = origin;
        rect[f][1] = {origin.u + fw, origin.v};
        rect[f][2] = {origin.u + fw, origin.v + fh};
        rect[f][3] = {origin.u, origin.v + fh};
    };
    place(A, {O.u + ox, O.v}, ey, ez);
    place(B, {O.u - oy, O.v}, ey, ez);
    place(C, O, ex, ez);
    place(D, {O.u + ox + oy, O.v}, ex, ez);
    place(E, {O.u, O.v - oy}, ex, ey);
    place(F, {O.u + ox, O.v - oy}, ex, ey);
    auto flipH = [&](Face f) {
        std::swap(rect[f][0], rect[f][1]);
        std::swap(rect[f][2], rect[f][3]);
    };
    const bool mirror = Above0(s->texture_mirror), mirrorY = Above0(s->texture_mirror_y);
    if (mirror) {
        for (int k = 0; k < 4; ++k) std::swap(rect[A][k], rect[B][k]);
        for (int f = 0; f < 6; ++f) flipH(Face(f));
    }
    if (mirrorY) {
        for (int k = 0; k < 4; ++k) std::swap(rect[C][k], rect[D][k]);
        flipH(C);
        flipH(D);
        flipH(A);
        flipH(B);
        for (Face f : {E, F}) {
            std::swap(rect[f][0], rect[f][3]);
            std::swap(rect[f][1], rect[f][2]);
        }
    }

    QString style = QStringLiteral("blocky");
    if (AppInstance && AppInstance->project_bend_style.type == VarType::TString)
        style = AppInstance->project_bend_style.ToStr().ToQString();
    const double bendSize = s->bend_size.ToReal();
    const bool sized = bendSize != -4;
    const int axes = (s->bend_axis.v[0] != 0) + (s->bend_axis.v[1] != 0) + (s->bend_axis.v[2] != 0);
    const bool blockySingle = style == QLatin1String("blocky") && !sized && axes == 1;
    const double B_ = sized ? bendSize : style == QLatin1String("realistic") ? 4 : 1;
    double n = blockySingle ? 2 : std::max(B_, 2.0);
    const double scaleA = Vec(s->scale).v[a];
    if (sized && n >= 1 && scaleA > 0.5) n /= scaleA;
    n = std::min(n, MaxBendSegments);
    const double L = B_ / n;
    const bool reversed = s->bend_part == 5 || s->bend_part == 3 || s->bend_part == 1;
    const double start = s->bend_offset.ToReal() - (Vec(s->position).v[a] + lo.v[a]) - B_ / 2;
    const double end = start + B_;
    const int64_t id = s->id;
    const VecType r = Vec(s->rotation);
    const MatrixType rotation = *matrix_build(0, 0, 0, r.v[0], r.v[1], r.v[2], 1, 1, 1).Mat();

    auto ringMatrix = [&](double t, bool first, double at) {
        if (reversed) t = 1 - t;
        VecType angles = BendOf("model_shape_get_bend", id, {VarType(bend), VarType(t)});
        VecType extra(0, 0, 0);
        if (blockySingle) {
            extra = BendOf("model_shape_get_bend_scale",
                           id, {VarType(start), VarType(end), VarType(t), VarType(first ? 1.0 : 0.0),
                                VarType(first ? 0.0 : at), VarType(bend)});
            if (!first) angles = VecType(bend.v[0] * t, bend.v[1] * t, bend.v[2] * t);
        }
        const double grow = first ? 0 : 0.005 * t;
        return ModelBendMatrix(id, id, angles, VecType(0, 0, 0),
                               VecType(1 + extra.v[0] + grow, 1 + extra.v[1] + grow, 1 + extra.v[2] + grow));
    };
    auto withJoint = [&](MatrixType m, double at) {
        if (!jointOn) return m;
        const VarType j = CallScriptNamedOn("model_shape_joint_matrix", id, {joint, VarType(at)}, Caller);
        return *matrix_multiply(m, *j.Mat()).Mat();
    };
    auto capture = [&](const Ring& ring) {
        if (!jointOn || !AppInstance || !AppInstance->joint_rings_capture) return;
        ArrType entry;
        entry.Push(VarType(id));
        for (const VecType& c : ring.r) entry.Push(VarType(c));
        if (List* l = IsList(VarType(AppInstance->joint_rings)) ? DsFindList(VarType(AppInstance->joint_rings)) : nullptr)
            l->Append(VarType(entry));
    };

    MatrixType m;
    if (bending) {
        const double t0 = start > 0 ? 0 : end < 0 ? 1 : 1 - end / B_;
        m = ringMatrix(t0, true, 0);
    } else {
        m = rotation;
    }
    VarType positions;
    if (jointOn) {
        positions = CallScriptNamedOn("model_shape_joint_ringpos", id,
                                      {joint, VarType(bending), VarType(blockySingle ? 1.0 : 0.0), VarType(start),
                                       VarType(end), VarType(L), VarType(int64_t(a))},
                                      Caller);
        m = withJoint(m, 0);
    }
    const ArrType* P = positions.type == VarType::TArray ? positions.Arr() : nullptr;
    const bool flat = blockySingle || (jointOn && joint.type == VarType::TArray && joint.Arr()->length > 13 &&
                                       joint.Arr()->data[13].ToReal() > 0.5);
    Ring cur = MakeRing(a, lo.v[a], lo, hi, m, false);
    capture(cur);

    const int64_t buffer = vbuffer_start();
    (void)buffer;
    vattr_emissive = VarType(std::clamp(s->color_emissive.ToReal(), 0.0, 1.0));
    vattr_wind = VarType(s->wind_axis);
    vattr_wind_zmin = s->wind_ymin;
    vattr_wind_zmax = s->wind_ymax;

    const double mx = mirror ? -1 : 1, my = mirrorY ? -1 : 1;
    // The running texture coordinates at distance d from the first ring.
    struct Running {
        double uC, uD, uF, uA, uB, vE, v;
    };
    auto running = [&](double d) {
        Running k{};
        if (a == 0) {
            const double t = ext.v[0] != 0 ? d / ext.v[0] * ex * mx : 0;
            k.uC = rect[C][0].u + my * t;
            k.uD = rect[D][1].u - my * t;
            k.uF = rect[F][0].u + t;
        } else if (a == 1) {
            const double q = ext.v[1] != 0 ? d / ext.v[1] * ey : 0;
            k.uA = rect[A][1].u - mx * my * q;
            k.uB = rect[B][0].u + mx * my * q;
            k.vE = rect[E][0].v + my * q;
        } else {
            k.v = rect[C][2].v - (ext.v[2] != 0 ? d / ext.v[2] * ez : 0);
        }
        return k;
    };
    Writer out(s->invert);
    auto R = [](const Ring& g, int k) { return g.r[k]; };
    auto startCap = [&](const Ring& g) {
        const VecType q[4] = {R(g, 0), R(g, 1), R(g, 2), R(g, 3)};
        if (a == 0) out.Cap(q, {rect[B][0], rect[B][1], rect[B][2], rect[B][3]});
        else if (a == 1) out.Cap(q, {rect[D][0], rect[D][1], rect[D][2], rect[D][3]});
        else out.Cap(q, {rect[F][3], rect[F][2], rect[F][1], rect[F][0]});
    };

    Running rc = running(0);
    if (ext.v[a] - 0.0001 > 0) {
        double dist = 0;
        int64_t k = 0;
        do {
            if (dist == 0) startCap(cur);
            double step;
            if (jointOn) {
                step = P && k < P->length ? P->data[k].ToReal() - dist : ext.v[a] - dist;
                ++k;
            } else if (!bending || dist >= end) {
                step = ext.v[a] - dist;
            } else if (dist >= start) {
                const double q = dist == 0 ? L - std::fmod(lo.v[a] - start, L) : L;
                step = std::min(ext.v[a] - dist, q);
            } else {
                step = std::min(ext.v[a] - dist, start);
            }
            dist += std::max(step, 0.005);
            MatrixType mn = rotation;
            if (bending) mn = ringMatrix(dist < start ? 0 : dist >= end ? 1 : 1 - (end - dist) / B_, false, dist);
            mn = withJoint(mn, dist);
            Ring nx = MakeRing(a, lo.v[a] + dist, lo, hi, mn, flat);
            capture(nx);
            if (flat)
                for (VarType& nn : cur.n) nn = VarType(int64_t(-4));
            const Running rn = running(dist);
            const Ring& c = cur;
            if (a == 0) {
                out.Quad({R(c, 1), R(nx, 1), R(nx, 2), R(c, 2)},
                         {{rc.uC, rect[C][0].v}, {rn.uC, rect[C][0].v}, {rn.uC, rect[C][2].v}, {rc.uC, rect[C][2].v}},
                         {c.n[0], nx.n[0], nx.n[0], c.n[0]});
                out.Quad({R(nx, 0), R(c, 0), R(c, 3), R(nx, 3)},
                         {{rn.uD, rect[D][0].v}, {rc.uD, rect[D][0].v}, {rc.uD, rect[D][2].v}, {rn.uD, rect[D][2].v}},
                         {nx.n[1], c.n[1], c.n[1], nx.n[1]});
                const double u0 = mirrorY ? rc.uD : rc.uC, u1 = mirrorY ? rn.uD : rn.uC;
                out.Quad({R(c, 0), R(nx, 0), R(nx, 1), R(c, 1)},
                         {{u0, rect[E][0].v}, {u1, rect[E][0].v}, {u1, rect[E][2].v}, {u0, rect[E][2].v}},
                         {c.n[2], nx.n[2], nx.n[2], c.n[2]});
                out.Quad({R(c, 2), R(nx, 2), R(nx, 3), R(c, 3)},
                         {{rc.uF, rect[F][3].v}, {rn.uF, rect[F][3].v}, {rn.uF, rect[F][1].v}, {rc.uF, rect[F][1].v}},
                         {c.n[3], nx.n[3], nx.n[3], c.n[3]});
            } else if (a == 1) {
                out.Quad({R(nx, 0), R(c, 0), R(c, 3), R(nx, 3)},
                         {{rn.uA, rect[A][0].v}, {rc.uA, rect[A][0].v}, {rc.uA, rect[A][2].v}, {rn.uA, rect[A][2].v}},
                         {nx.n[0], c.n[0], c.n[0], nx.n[0]});
                out.Quad({R(c, 1), R(nx, 1), R(nx, 2), R(c, 2)},
                         {{rc.uB, rect[B][0].v}, {rn.uB, rect[B][0].v}, {rn.uB, rect[B][2].v}, {rc.uB, rect[B][2].v}},
                         {c.n[1], nx.n[1], nx.n[1], c.n[1]});
                out.Quad({R(c, 1), R(c, 0), R(nx, 0), R(nx, 1)},
                         {{rect[E][0].u, rc.vE}, {rect[E][1].u, rc.vE}, {rect[E][1].u, rn.vE}, {rect[E][0].u, rn.vE}},
                         {c.n[2], c.n[2], nx.n[2], nx.n[2]});
                out.Quad({R(nx, 2), R(nx, 3), R(c, 3), R(c, 2)},
                         {{rect[F][3].u, rn.vE}, {rect[F][2].u, rn.vE}, {rect[F][2].u, rc.vE}, {rect[F][3].u, rc.vE}},
                         {nx.n[3], nx.n[3], c.n[3], c.n[3]});
            } else {
                out.Quad({R(nx, 1), R(nx, 2), R(c, 2), R(c, 1)},
                         {{rect[A][0].u, rn.v}, {rect[A][1].u, rn.v}, {rect[A][1].u, rc.v}, {rect[A][0].u, rc.v}},
                         {nx.n[0], nx.n[0], c.n[0], c.n[0]});
                out.Quad({R(nx, 3), R(nx, 0), R(c, 0), R(c, 3)},
                         {{rect[B][0].u, rn.v}, {rect[B][1].u, rn.v}, {rect[B][1].u, rc.v}, {rect[B][0].u, rc.v}},
                         {nx.n[1], nx.n[1], c.n[1], c.n[1]});
                out.Quad({R(nx, 0), R(nx, 1), R(c, 1), R(c, 0)},
                         {{rect[C][0].u, rn.v}, {rect[C][1].u, rn.v}, {rect[C][1].u, rc.v}, {rect[C][0].u, rc.v}},
                         {nx.n[2], nx.n[2], c.n[2], c.n[2]});
                out.Quad({R(nx, 2), R(nx, 3), R(c, 3), R(c, 2)},
                         {{rect[D][0].u, rn.v}, {rect[D][1].u, rn.v}, {rect[D][1].u, rc.v}, {rect[D][0].u, rc.v}},
                         {nx.n[3], nx.n[3], c.n[3], c.n[3]});
            }
            cur = nx;
            rc = rn;
        } while (dist < ext.v[a] - 0.0001);
    }
    {
        const Ring& g = cur;
        if (a == 0) out.Cap({R(g, 1), R(g, 0), R(g, 3), R(g, 2)}, {rect[A][0], rect[A][1], rect[A][2], rect[A][3]});
        else if (a == 1) out.Cap({R(g, 1), R(g, 0), R(g, 3), R(g, 2)}, {rect[C][0], rect[C][1], rect[C][2], rect[C][3]});
        else out.Cap({R(g, 3), R(g, 2), R(g, 1), R(g, 0)}, {rect[E][0], rect[E][1], rect[E][2], rect[E][3]});
    }
    vattr_emissive = VarType(int64_t(0));
    vattr_wind = VarType(int64_t(0));
    vattr_wind_zmin = vattr_wind_zmax = VarType(int64_t(-4));
    return vbuffer_done(VarArgs());
}

ZB_SCRIPT(model_shape_generate_block, -4);

}  // namespace CppProject
