// Scripts over the graphics state's matrices: the world matrix changed by a
// matrix before or after it, or reset, and the world direction of a view ray
// through a point of the current view.
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"

namespace CppProject {

namespace {

// Matrix slots of matrix_get and matrix_set.
constexpr int64_t ViewSlot = 0, ProjectionSlot = 1, WorldSlot = 2;

MatrixType Slot(int64_t slot) { return MatrixType(matrix_get(slot)); }

}  // namespace

VecType vec3_project_ray(const VarType& screen) {
    const VecType s = MathDetail::Point(screen);
    const VecType c(-(2 * s.v[0] - 1), 2 * s.v[1] - 1, -1, 1);
    // No division by w: only the direction of the ray is wanted.
    const VecType e = point4D_mul_matrix(c, MatrixType(matrix_inverse(Slot(ProjectionSlot))));
    const VecType w = point4D_mul_matrix(VecType(e.v[0], e.v[1], -1, 0), MatrixType(matrix_inverse(Slot(ViewSlot))));
    return vec3_normalize(VecType(w.v[0], w.v[1], w.v[2]));
}

void matrix_world_multiply_post(const MatrixType& m) {
    matrix_set(WorldSlot, MatrixType(matrix_multiply(Slot(WorldSlot), m)));
}

void matrix_world_multiply_pre(const MatrixType& m) {
    matrix_set(WorldSlot, MatrixType(matrix_multiply(m, Slot(WorldSlot))));
}

void matrix_world_reset() { matrix_set(WorldSlot, MatrixType(matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1))); }

ZB_SCRIPT(vec3_project_ray);
ZB_SCRIPT(matrix_world_multiply_post);
ZB_SCRIPT(matrix_world_multiply_pre);
ZB_SCRIPT(matrix_world_reset);

}  // namespace CppProject
