// Evaluating holds: the holder's frame, the held world matrix, the per-frame
// step of the matrix pass, measuring an offset, the validity of a holder and
// the whole scene at a chosen frame.
#include "scripts/hold/eval/hold.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr int64_t BodyPartType = 5;
// Longest chain of holders walked when testing a hold for a circle.
constexpr int MaxHoldChain = 256;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

Matrix Create(double x, double y, double z, double rx, double ry, double rz, double sx, double sy, double sz) {
    return matrix_build(x, y, z, rx, ry, rz, sx, sy, sz).Mat()->m;
}

// Does walking the holders from `from` (each timeline's current HOLD_TARGET)
// reach `held`? The walk ends at anything that is not a timeline, and after
// MaxHoldChain steps a chain counts as a circle.
bool HolderChainReaches(const VarType& from, int64_t held) {
    VarType at = from;
    for (int step = 0; step < MaxHoldChain; ++step) {
        const obj_timeline* h = InstanceOf<obj_timeline>(at);
        if (!h) return false;
        at = ArrayElement(h->value, SlotHoldTarget);
        if (at.IsNumeric() && at.ToInt() == held) return true;
    }
    return true;
}

}  // namespace

ArrType HoldPlacementSlots() {
    ArrType a;
    for (int64_t s = 0; s < 6; ++s) a.Push(VarType(s));
    return a;
}

ArrType HoldChannelSlots() {
    ArrType a;
    for (int64_t s = SlotHoldTarget; s <= SlotHoldTarget + 6; ++s) a.Push(VarType(s));
    return a;
}

std::vector<int64_t> HoldKeyframes(const obj_timeline& t) {
    std::vector<int64_t> out;
    const int64_t n = ds_list_size(t.keyframe_list);
    for (int64_t i = 0; i < n; ++i) out.push_back(ds_list_find_value(t.keyframe_list, i).ToInt());
    return out;
}

Matrix MatrixOf(const VarType& value) {
    if (value.type == VarType::TMatrix) return value.Mat()->m;
    if (value.type == VarType::TArray && value.Arr()->length == 16) {
        Matrix m;
        for (int i = 0; i < 16; ++i) m.m[i] = value.Arr()->Get(i).ToReal();
        return m;
    }
    return Matrix::Identity();
}

void RemoveScaleSafe(Matrix& m) {
    constexpr double Tiny = 1e-12;
    double len[3];
    for (int c = 0; c < 3; ++c) {
        len[c] = std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2]);
        if (!std::isfinite(len[c])) len[c] = 0;
        if (len[c] > Tiny)
            for (int r = 0; r < 3; ++r) m.m[c * 4 + r] /= len[c];
    }
    for (int c = 0; c < 3; ++c) {
        if (len[c] > Tiny) continue;
        const int a = (c + 1) % 3, b = (c + 2) % 3;
        if (len[a] > Tiny && len[b] > Tiny) {
            // The cross product of the other two, in right-handed order.
            const double* u = &m.m[a * 4];
            const double* v = &m.m[b * 4];
            double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            if (l > Tiny) {
                for (int r = 0; r < 3; ++r) m.m[c * 4 + r] = w[r] / l;
                len[c] = 1;
                continue;
            }
        }
        for (int r = 0; r < 3; ++r) m.m[c * 4 + r] = r == c ? 1 : 0;
        len[c] = 1;
    }
}

MatrixType hold_holder_matrix(const VarType& holder) {
    const obj_timeline* h = InstanceOf<obj_timeline>(holder);
    if (!h) return MatrixType(Matrix::Identity());
    Matrix m = MatrixOf(h->matrix);
    const auto* part = h->type == VarType(BodyPartType) ? InstanceOf<obj_model_part>(h->model_part) : nullptr;
    if (part && part->bend_part != -4) {
        const VecType bend(h->value_inherit.Get(SlotBendAngleX).ToReal(),
                           h->value_inherit.Get(SlotBendAngleX + 1).ToReal(),
                           h->value_inherit.Get(SlotBendAngleX + 2).ToReal());
        const VarType b = CallScriptNamed("model_part_get_bend_matrix",
                                          {h->model_part, VarType(bend), VarType(VecType(0, 0, 0)),
                                           VarType(VecType(1, 1, 1)), VarType(h->id)},
                                          "hold_holder_matrix");
        Matrix::Multiply(MatrixOf(b), m, m);
    }
    RemoveScaleSafe(m);
    return MatrixType(m);
}

VecType hold_matrix_scale(const MatrixType& matrix) {
    const double* m = matrix.m.m;
    return VecType(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                   std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]));
}

MatrixType hold_world_matrix(const VarType& holder, const VarType& offset, const MatrixType& world) {
    const Matrix h = hold_holder_matrix(holder).m;
    double o[6];
    for (int i = 0; i < 6; ++i)
        o[i] = Finite(offset.type == VarType::TArray ? offset.Arr()->Get(i).ToReal() : 0.0);
    const VecType s = hold_matrix_scale(world);
    Matrix out = Create(o[0], o[1], o[2], o[3], o[4], o[5], 1, 1, 1);
    Matrix::Multiply(out, out, h);  // the offset, then the holder
    const Matrix scale = Create(0, 0, 0, 0, 0, 0, Finite(s.v[0]), Finite(s.v[1]), Finite(s.v[2]));
    Matrix::Multiply(scale, out, out);  // the object's own scale first
    return MatrixType(out);
}

void hold_apply(ScriptScope scope) {
    auto* t = dynamic_cast<obj_timeline*>(scope.self);
    if (!t) return;
    t->matrix_hold = MatrixType(MatrixOf(t->matrix));
    const VarType target = ArrayElement(t->value, SlotHoldTarget);
    if (hold_target_ok(VarType(t->id), target))
        t->matrix = VarType(hold_world_matrix(target, VarType(hold_values_get(t->value)), MatrixType(MatrixOf(t->matrix))));
}

ArrType hold_values_get(const VarType& values) {
    ArrType out;
    for (int64_t i = 0; i < 6; ++i) out.Push(VarType(Finite(ArrayElement(values, SlotHoldPosX + i).ToReal())));
    return out;
}

ArrType hold_measure(const VarType& holder, const MatrixType& world, const VecType& hint) {
    Matrix w = world.m;
    RemoveScaleSafe(w);
    Matrix inverse;
    if (!hold_holder_matrix(holder).m.Invert(inverse)) inverse = Matrix::Identity();
    Matrix local;
    Matrix::Multiply(w, local, inverse);  // W first, then the holder's inverse
    const double p[3] = {local.m[12], local.m[13], local.m[14]};
    local.m[12] = local.m[13] = local.m[14] = 0;
    const VecType e = rot_euler_filter(VarType(matrix_rotation(VarType(MatrixType(local)))), VarType(hint));
    ArrType out;
    for (double v : {p[0], p[1], p[2], e.v[0], e.v[1], e.v[2]}) out.Push(VarType(Finite(v)));
    return out;
}

bool hold_target_ok(const VarType& timeline, const VarType& target) {
    if (target == VarType(int64_t(-4))) return false;
    if (AppInstance && target == VarType(AppInstance->id)) return false;
    if (target.type != VarType::TReal && target.type != VarType::TInteger) return false;
    if (!Asset::Find(target.ToInt(), AssetKey(AssetKind::Object))) return false;
    if (target.ToInt() == timeline.ToInt()) return false;
    const obj_timeline* x = InstanceOf<obj_timeline>(target);
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!x || !t) return false;
    for (VarType a = x->parent;;) {
        if (a == VarType(int64_t(-4)) || (AppInstance && a == VarType(AppInstance->id))) break;
        const obj_timeline* p = InstanceOf<obj_timeline>(a);
        if (!p) break;
        if (p->id == t->id) return false;
        a = p->parent;
    }
    // Held by t directly, or through a longer circle of holders.
    return !HolderChainReaches(target, t->id);
}

MatrixType hold_world_before(const VarType& timeline, double index) {
    const obj_timeline* t = InstanceOf<obj_timeline>(timeline);
    if (!t) return MatrixType(Matrix::Identity());
    const int64_t i = int64_t(index);
    const VarType prev = i <= 0 ? VarType(int64_t(-4)) : ds_list_find_value(t->keyframe_list, i - 1);
    const VarType target = prev == VarType(int64_t(-4)) ? prev : hold_kf_target(prev);
    if (!(target == VarType(int64_t(-4))))
        return hold_world_matrix(target, VarType(hold_values_get(InstanceOf<obj_keyframe>(prev)->value)),
                                 MatrixType(MatrixOf(t->matrix)));
    if (ArrayElement(t->value, SlotHoldTarget) == VarType(int64_t(-4))) return MatrixType(MatrixOf(t->matrix));
    return t->matrix_hold;
}

void hold_eval_frame(const VarType& frame) {
    if (!AppInstance) return;
    app& a = *AppInstance;
    const VarType optimization = a.setting_viewport_optimization;
    const bool override = a.eval_override;
    a.setting_viewport_optimization = VarType(false);
    a.eval_override = true;
    a.timeline_marker = frame;
    for (obj_timeline* t : InstancesOf<obj_timeline>()) {
        CallScriptNamedOn("tl_update_values", t->id, {VarType(int64_t(1))}, "hold_eval_frame");
        t->update_matrix = true;
    }
    CallScriptNamedOn("tl_update_matrix", a.id,
                      {VarType(false), VarType(true), VarType(false), VarType(false), VarType(true)}, "hold_eval_frame");
    a.eval_override = override;
    a.setting_viewport_optimization = optimization;
    a.view_refresh_count = VarType(int64_t(0));
}

ZB_SCRIPT(hold_holder_matrix);
ZB_SCRIPT(hold_matrix_scale);
ZB_SCRIPT(hold_world_matrix);
ZB_SCRIPT(hold_apply);
ZB_SCRIPT(hold_values_get);
ZB_SCRIPT(hold_measure);
ZB_SCRIPT(hold_target_ok);
ZB_SCRIPT(hold_world_before);
ZB_SCRIPT(hold_eval_frame);

}  // namespace CppProject
