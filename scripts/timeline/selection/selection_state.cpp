// The edited timeline's id, kept by the selection scripts.
#include "scripts/timeline/selection/selection.h"

namespace CppProject {

int64_t tl_edit = -4;

}  // namespace CppProject
