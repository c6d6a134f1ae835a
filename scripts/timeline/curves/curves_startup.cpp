// The start-up state of keyframe stretching and of the curve evaluation.
#include "runtime/core/script_adapter.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// Keyframe stretching: the stretch in percent, whether keys that meet are
// merged, and the pivot.
double stretch_percent = 200;
bool stretch_merge = true;
double stretch_pivot = 0;
// The two shared work references of the curve evaluation.
VarType tl_curve_handle_result;
VarType tl_curve_eval_result;

void kf_stretch_startup() {
    stretch_percent = 200;
    stretch_merge = true;
    stretch_pivot = 0;
}

int64_t tl_curve_startup() {
    tl_curve_handle_result = VarType(int64_t(0));
    tl_curve_eval_result = VarType(int64_t(0));
    return 0;
}

ZB_SCRIPT(kf_stretch_startup);
ZB_SCRIPT(tl_curve_startup);

}  // namespace CppProject
