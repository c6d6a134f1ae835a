// The edited timeline's, template's and resource's ids, kept by the
// selection scripts.
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

int64_t tl_edit = -4;
int64_t temp_edit = -4;
int64_t res_edit = -4;

}  // namespace CppProject
