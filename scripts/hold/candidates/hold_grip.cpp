// The geometry of a holder: the solid bounds of a body part, the corners of
// its box in the world and the point at which it grips.
#include "generated/project/objects/object_types.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/hold/candidates/hold_candidates.h"
#include "scripts/hold/eval/hold.h"

namespace CppProject {

namespace {

bool Bounds(const obj_timeline& part, VecType& min, VecType& max) {
    if (!(part.type == VarType(int64_t(5))) || part.model_part == VarType(int64_t(-4))) return false;
    const VarType b = CallScriptNamed("phys_part_solid_bounds", {part.model_part}, "hold_part_bounds");
    if (b.type != VarType::TArray) return false;
    b.Arr()->Get(0).ToVec(min);
    b.Arr()->Get(1).ToVec(max);
    return !(max.v[0] < min.v[0]);
}

}  // namespace

ArrType hold_part_bounds(const VarType& part) {
    const obj_timeline* t = InstanceOf<obj_timeline>(part);
    VecType min, max;
    ArrType out;
    if (t && Bounds(*t, min, max)) {
        out.Push(VarType(VecType(min.v[0], min.v[1], min.v[2])));
        out.Push(VarType(VecType(max.v[0], max.v[1], max.v[2])));
    }
    return out;
}

VecType hold_grip_point(const VarType& part) {
    const obj_timeline* t = InstanceOf<obj_timeline>(part);
    if (!t) return VecType(0, 0, 0);
    VecType min, max;
    if (!Bounds(*t, min, max)) {
        VecType p;
        t->world_pos.ToVec(p);
        return VecType(p.v[0], p.v[1], p.v[2]);
    }
    const double cx = (min.v[0] + max.v[0]) * 0.5, cy = (min.v[1] + max.v[1]) * 0.5;
    if (hold_hand_side(part) > 0 && !hold_part_name(part).ToQString().contains(QLatin1String("hand"))) {
        // An arm grips near its lower end, centred across it.
        const VecType s = hold_matrix_scale(MatrixType(MatrixOf(t->matrix)));
        const VecType local(cx * s.v[0], cy * s.v[1], (min.v[2] + 0.12 * (max.v[2] - min.v[2])) * s.v[2]);
        return point3D_mul_matrix(local, hold_holder_matrix(part));
    }
    return point3D_mul_matrix(VecType(cx, cy, (min.v[2] + max.v[2]) * 0.5), MatrixType(MatrixOf(t->matrix)));
}

ArrType hold_box_points(const VarType& part) {
    const obj_timeline* t = InstanceOf<obj_timeline>(part);
    VecType min, max;
    ArrType out;
    if (!t || !Bounds(*t, min, max)) return out;
    const MatrixType m(MatrixOf(t->matrix));
    for (int i = 0; i < 8; ++i) {
        const VecType corner((i & 1) ? max.v[0] : min.v[0], (i & 2) ? max.v[1] : min.v[1], (i & 4) ? max.v[2] : min.v[2]);
        out.Push(VarType(point3D_mul_matrix(corner, m)));
    }
    return out;
}

ZB_SCRIPT(hold_part_bounds);
ZB_SCRIPT(hold_grip_point);
ZB_SCRIPT(hold_box_points);

}  // namespace CppProject
