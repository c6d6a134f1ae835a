// What a part's geometry gives: the bend matrix about its pivot, the tail of
// the bone it stands for, the volume of its shapes, whether a bone chain
// starts at it or it has a tapered block, and the joints of its shapes.
#include "scripts/model/file/model_file.h"

#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/model/file/model_file_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CppProject {

using namespace ModelKit;

namespace {

// The bend members, from a part or from a shape's copies.
struct BendSettings {
    int64_t part = -4;
    VecType axis, min, max, invert;
    double offset = 0;
};

bool Settings(int64_t id, BendSettings& b) {
    auto fill = [&](auto* o) {
        b.part = o->bend_part;
        b.axis = o->bend_axis;
        b.min = o->bend_direction_min;
        b.max = o->bend_direction_max;
        b.invert = o->bend_invert;
        b.offset = o->bend_offset.ToReal();
    };
    if (auto* p = Instance<obj_model_part>(VarType(id))) fill(p);
    else if (auto* s = Instance<obj_model_shape>(VarType(id))) fill(s);
    else return false;
    return true;
}

double Median(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

}  // namespace

MatrixType ModelBendMatrix(int64_t partId, int64_t self, VecType bend, VecType pivot, const VecType& scale) {
    BendSettings b;
    if (!Settings(partId, b) || b.part == -4) return *matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1).Mat();
    for (int i = 0; i < 3; ++i) {
        if (bend.v[i] == 0) continue;
        bend.v[i] = Median(bend.v[i], b.min.v[i], b.max.v[i]);
        if (b.invert.v[i] != 0) bend.v[i] = -bend.v[i];
        if (b.axis.v[i] == 0) bend.v[i] = 0;
    }
    const int k = BendDirectionIndex(b.part);
    auto* shape = Instance<obj_model_shape>(VarType(self));
    if (k >= 0) {
        pivot.v[k] = b.offset;
        if (shape) pivot.v[k] -= Vec(shape->position).v[k];
    }
    MatrixType m = *matrix_build(pivot.v[0], pivot.v[1], pivot.v[2], bend.v[0], bend.v[1], bend.v[2], scale.v[0],
                                 scale.v[1], scale.v[2])
                        .Mat();
    if (shape) {
        const VecType r = Vec(shape->rotation);
        const VarType rot = matrix_build(-pivot.v[0], -pivot.v[1], -pivot.v[2], r.v[0], r.v[1], r.v[2], 1, 1, 1);
        m = *matrix_multiply(*rot.Mat(), m).Mat();
    }
    return m;
}

VarType model_part_get_bend_matrix(ScriptScope scope, VarArgs args) {
    VecType bend, pivot, scale(1, 1, 1);
    args[1].ToVec(bend);
    args[2].ToVec(pivot);
    if (args.Count() > 3 && args[3].type != VarType::TUndefined) args[3].ToVec(scale);
    return VarType(ModelBendMatrix(args[0].ToInt(), scope.SelfId(-4), bend, pivot, scale));
}

namespace {

// The box around the part's shapes (with their taper corners when `taper`).
bool ShapeBox(const obj_model_part& p, VecType& lo, VecType& hi, bool taper) {
    if (Size(VarType(p.shape_list)) == 0) return false;
    lo = VecType(1e8, 1e8, 1e8);
    hi = VecType(-1e8, -1e8, -1e8);
    for (int64_t i = 0; i < Size(VarType(p.shape_list)); ++i) {
        auto* s = Instance<obj_model_shape>(At(VarType(p.shape_list), i));
        if (!s) continue;
        const VecType pos = Vec(s->position), a = Vec(s->from_scaled), b = Vec(s->to_scaled);
        for (int j = 0; j < 3; ++j) {
            lo.v[j] = std::min(lo.v[j], pos.v[j] + std::min(a.v[j], b.v[j]));
            hi.v[j] = std::max(hi.v[j], pos.v[j] + std::max(a.v[j], b.v[j]));
        }
        if (taper && s->has_taper) {
            const VarType corners = CallScriptNamed("model_shape_taper_corners", {VarType(s->id)},
                                                    "CppProject::model_part_bone_tail_local");
            if (const ArrType* c = corners.type == VarType::TArray ? corners.Arr() : nullptr)
                for (int64_t k = 0; k < c->length; ++k) {
                    const VecType q = Vec(c->data[k]);
                    for (int j = 0; j < 3; ++j) {
                        lo.v[j] = std::min(lo.v[j], pos.v[j] + q.v[j]);
                        hi.v[j] = std::max(hi.v[j], pos.v[j] + q.v[j]);
                    }
                }
        }
    }
    return true;
}

}  // namespace

VecType model_part_bone_tail_local(const VarType& part) {
    auto* p = Instance<obj_model_part>(part);
    if (p && (p->bone_tail.type == VarType::TArray || p->bone_tail.type == VarType::TVector)) return Vec(p->bone_tail);
    VecType lo, hi;
    if (!p || !ShapeBox(*p, lo, hi, true)) return VecType(0, 0, -12);
    int e = 2;
    double bestCentre = -1, bestExtent = -1;
    for (int i = 0; i < 3; ++i) {
        const double centre = std::fabs((hi.v[i] + lo.v[i]) * 0.5);
        const double extent = std::max(std::fabs(lo.v[i]), std::fabs(hi.v[i]));
        if (centre > bestCentre + 0.001 || (std::fabs(centre - bestCentre) <= 0.001 && extent > bestExtent)) {
            e = i;
            bestCentre = centre;
            bestExtent = extent;
        }
    }
    VecType tail((hi.v[0] + lo.v[0]) * 0.5, (hi.v[1] + lo.v[1]) * 0.5, (hi.v[2] + lo.v[2]) * 0.5);
    tail.v[e] = std::fabs(hi.v[e]) >= std::fabs(lo.v[e]) ? hi.v[e] : lo.v[e];
    if (e == 2)
        for (int64_t i = 0; i < Size(VarType(p->shape_list)); ++i) {
            auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), i));
            if (!s || !s->has_taper) continue;
            const VecType r = Vec(s->rotation);
            if (std::fabs(r.v[0]) >= 0.0001 || std::fabs(r.v[1]) >= 0.0001 || std::fabs(r.v[2]) >= 0.0001) continue;
            const VarType corners = CallScriptNamed("model_shape_taper_corners", {VarType(s->id)},
                                                    "CppProject::model_part_bone_tail_local");
            const ArrType* c = corners.type == VarType::TArray ? corners.Arr() : nullptr;
            if (!c || c->length < 8) continue;
            VecType top(0, 0, 0);
            for (int k = 4; k < 8; ++k) {
                const VecType q = Vec(c->data[k]);
                for (int j = 0; j < 3; ++j) top.v[j] += q.v[j] * 0.25;
            }
            const VecType pos = Vec(s->position);
            if (std::fabs(pos.v[2] + top.v[2] - tail.v[2]) < 0.001) {
                tail.v[0] = pos.v[0] + top.v[0];
                tail.v[1] = pos.v[1] + top.v[1];
                break;
            }
        }
    return tail;
}

double model_part_shape_volume(const VarType& part) {
    auto* p = Instance<obj_model_part>(part);
    VecType lo, hi;
    if (!p || !ShapeBox(*p, lo, hi, false)) return 0;
    return (hi.v[1] - lo.v[1]) * (hi.v[0] - lo.v[0]) * (hi.v[2] - lo.v[2]);
}

namespace {

bool StartsChain(const obj_model_part* p, double depth) {
    // A tree deeper than any model file may hold is not walked further.
    if (!p || depth > MaxDepth) return false;
    const double chain = p->bone_chain.ToReal();
    if (chain >= 2) return depth > 0 && chain == depth + 1;
    for (int64_t i = 0; i < Size(VarType(p->part_list)); ++i)
        if (StartsChain(Instance<obj_model_part>(At(VarType(p->part_list), i)), depth + 1)) return true;
    return false;
}

}  // namespace

bool model_part_starts_chain(const VarType& part, double depth) {
    return StartsChain(Instance<obj_model_part>(part), depth);
}

bool model_part_has_taper(const VarType& part) {
    auto* p = Instance<obj_model_part>(part);
    if (!p) return false;
    for (int64_t i = 0; i < Size(VarType(p->shape_list)); ++i)
        if (auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), i));
            s && s->type.type == VarType::TString && s->type.ToStr().ToQString() == QLatin1String("block") &&
            s->has_taper)
            return true;
    return false;
}

void model_part_joint_setup(ScriptScope scope) {
    auto* p = Instance<obj_model_part>(VarType(scope.SelfId()));
    if (!p) return;
    p->joint_axis = VecType(0, 0, -1);
    p->joint_start = p->joint_end = 0;
    p->joint_count = 0;
    if (!IsList(VarType(p->shape_list))) return;
    const VecType t = model_part_bone_tail_local(VarType(p->id));
    int d = 2;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t.v[i]) > std::fabs(t.v[d]) + 0.0001) d = i;
    VecType dir(0, 0, 0);
    dir.v[d] = t.v[d] < 0 ? -1 : 1;
    p->joint_axis = dir;
    const int h = BendDirectionIndex(p->bend_part);
    std::vector<double> lows;
    for (int64_t i = 0; i < Size(VarType(p->shape_list)); ++i) {
        auto* s = Instance<obj_model_shape>(At(VarType(p->shape_list), i));
        if (!s) continue;
        s->has_joint_ring = false;
        s->joint_ring_axis = 2;
        s->joint_ring_pos = 0;
        s->joint_ring_dir = 1;
        const bool block = s->type.type == VarType::TString && s->type.ToStr().ToQString() == QLatin1String("block");
        if (!Above0(s->joint) || !block || s->has_verts || Above0(s->face_camera) || Above0(s->item_bounce)) continue;
        const VecType r = Vec(s->rotation);
        const MatrixType rot = *matrix_build(0, 0, 0, r.v[0], r.v[1], r.v[2], 1, 1, 1).Mat();
        int m = -1;
        double n = 1;
        for (int j = 0; j < 3; ++j) {
            VecType u(0, 0, 0);
            u.v[j] = 1;
            const VecType w = vec3_mul_matrix(u, rot);
            const double q = w.v[0] * dir.v[0] + w.v[1] * dir.v[1] + w.v[2] * dir.v[2];
            if (std::fabs(q) > 0.999) {
                m = j;
                n = q < 0 ? -1 : 1;
            }
        }
        if (m < 0) continue;
        if (h >= 0 && Above0(s->bend) && m != h) continue;
        s->has_joint_ring = true;
        s->joint_ring_axis = m;
        s->joint_ring_dir = n;
        const VecType pos = Vec(s->position), from = Vec(s->from_scaled), to = Vec(s->to_scaled);
        const double start = from.v[m] * n + (pos.v[0] * dir.v[0] + pos.v[1] * dir.v[1] + pos.v[2] * dir.v[2]);
        s->joint_ring_pos = start;
        const double end = (to.v[m] - from.v[m]) * n + start;
        lows.push_back(std::min(start, end));
        p->joint_count++;
    }
    if (p->joint_count != 0) {
        double m0 = 1e8;
        for (double x : lows) m0 = std::min(m0, x);
        p->joint_start = p->joint_end = m0;
        for (double x : lows)
            if (m0 + 1 >= x) p->joint_end = std::max(p->joint_end, x);
    }
}

ZB_SCRIPT(model_part_get_bend_matrix);
ZB_SCRIPT(model_part_bone_tail_local);
ZB_SCRIPT(model_part_shape_volume);
ZB_SCRIPT(model_part_starts_chain);
ZB_SCRIPT(model_part_has_taper);
ZB_SCRIPT(model_part_joint_setup);

}  // namespace CppProject
