// Asset-table bindings of the value, array, matrix, point and vector scripts
// whose functions live in the core and in this folder (their defining files
// belong to the value model; the bindings work from any file of a library
// that the table links).
#include "runtime/core/arr_scripts.h"
#include "runtime/builtins/core/log_file_test.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

ZB_SCRIPT(array);
ZB_SCRIPT(array_add, true);
ZB_SCRIPT(array_contains);
ZB_SCRIPT(array_copy_1d);
ZB_SCRIPT(array_copy_2d);

ZB_SCRIPT(matrix_create);
ZB_SCRIPT(matrix_create_ortho);
ZB_SCRIPT(matrix_inverse);
ZB_SCRIPT(matrix_position);
ZB_SCRIPT(matrix_transpose);
ZB_SCRIPT(matrix_remove_rotation);
ZB_SCRIPT(matrix_remove_scale);

ZB_SCRIPT(point2D);
ZB_SCRIPT(point2D_add);
ZB_SCRIPT(point2D_sub);
ZB_SCRIPT(point2D_mul);
ZB_SCRIPT(point2D_copy);
ZB_SCRIPT(point3D);
ZB_SCRIPT(point3D_add);
ZB_SCRIPT(point3D_sub);
ZB_SCRIPT(point3D_mul);
ZB_SCRIPT(point3D_copy);
ZB_SCRIPT(point3D_distance);
ZB_SCRIPT(point3D_mul_matrix);
ZB_SCRIPT(point4D);
ZB_SCRIPT(point4D_homogenize);
ZB_SCRIPT(point4D_mul_matrix);

ZB_SCRIPT(vec2);
ZB_SCRIPT(vec2_add);
ZB_SCRIPT(vec2_mul);
ZB_SCRIPT(vec2_div);
ZB_SCRIPT(vec2_dot);
ZB_SCRIPT(vec2_length);
ZB_SCRIPT(vec2_normalize);
ZB_SCRIPT(vec3);
ZB_SCRIPT(vec3_add);
ZB_SCRIPT(vec3_sub);
ZB_SCRIPT(vec3_mul);
ZB_SCRIPT(vec3_div);
ZB_SCRIPT(vec3_dot);
ZB_SCRIPT(vec3_cross);
ZB_SCRIPT(vec3_equals);
ZB_SCRIPT(vec3_length);
ZB_SCRIPT(vec3_normalize);
ZB_SCRIPT(vec3_mul_matrix);
ZB_SCRIPT(vec4);
ZB_SCRIPT(vec4_add);
ZB_SCRIPT(vec4_sub);
ZB_SCRIPT(vec4_mul);
ZB_SCRIPT(vec4_div);
ZB_SCRIPT(vec4_floor);
ZB_SCRIPT(vec4_homogenize);
ZB_SCRIPT(vec4_max);
ZB_SCRIPT(vec4_min);
ZB_SCRIPT(vec4_mul_matrix);

ZB_SCRIPT(log_file_test);

}  // namespace CppProject
