// The gimbal rings of the rotation gizmo: when the rings are swapped near
// gimbal lock, each ring's orientation, a turn by one ring, and where the
// hint box goes.
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr double DegFactor = 0.0174533;  // dsin and dcos

}  // namespace

int64_t rot_gimbal_swapped(const VarType& angles) {
    const double x = MathDetail::Point(angles).v[0];
    return std::fabs(std::sin(x * DegFactor)) > std::cos(15 * DegFactor) ? 1 : 0;
}

MatrixType rot_gimbal_ring_matrix(const MatrixType& base, const VarType& angles, int64_t ring, double swapped) {
    const VecType a = MathDetail::Point(angles);
    Matrix r = Matrix::Identity();
    if (ring == 0)
        r = MathDetail::EulerMatrix(0, -90, a.v[2]);
    else if (ring == 1)
        r = MathDetail::EulerMatrix(swapped > 0 ? 90 : a.v[0] + 90, 0, a.v[2]);
    return MatrixType(MathDetail::Then(r, base.m));
}

VecType rot_gimbal_turn(const VarType& angles, double axisAngle, double turn, const VarType& reference) {
    const Matrix rz = MathDetail::EulerMatrix(0, 0, axisAngle);
    const Matrix ry = MathDetail::EulerMatrix(0, turn, 0);
    // Undo the turn about Z, turn about Y, redo the turn about Z.
    const Matrix t = MathDetail::Then(MathDetail::Then(rz.Transpose(), ry), rz);
    const VecType a = MathDetail::Point(angles), ref = MathDetail::Point(reference);
    const Matrix m = MathDetail::EulerMatrix(a.v[0], a.v[1], a.v[2]);
    const MathDetail::Euler e = MathDetail::EulerNearest(MathDetail::Then(m, t), {ref.v[0], ref.v[1], ref.v[2]});
    return VecType(e.x, e.y, e.z);
}

VecType rot_gimbal_ring_turn(const VarType& angles, int64_t ring, double turn, double swapped) {
    const VecType p = MathDetail::Point(angles);
    VecType a(p.v[0], p.v[1], p.v[2]);
    if (ring == 1 && swapped > 0) return rot_gimbal_turn(VarType(a), a.v[2], turn, VarType(a));
    if (ring >= 0 && ring <= 2) a.v[ring] += turn;
    return a;
}

GimbalHintBox GimbalHintPlace(double anchorX, double anchorY, double contentX, double contentY, double contentWidth,
                              double contentHeight, double textWidth) {
    const double w = textWidth + 16, h = 22;
    const double x = median(anchorX + 24, contentX + 4, contentX + contentWidth - w - 4);
    const double y = median(anchorY + 24, contentY + 4, contentY + contentHeight - h - 4);
    return {x, y, w, h};
}

ZB_SCRIPT(rot_gimbal_swapped);
ZB_SCRIPT(rot_gimbal_ring_matrix);
ZB_SCRIPT(rot_gimbal_turn);
ZB_SCRIPT(rot_gimbal_ring_turn);

}  // namespace CppProject
