// Tests on timeline type numbers (their positions in the list of timeline
// type names): moved by wind, a primitive shape, a timeline-only type.
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

namespace CppProject {

bool type_is_shape(int64_t type) { return type >= 8 && type <= 14; }

bool type_has_wind(int64_t type) {
    return type == 2 || type == 4 || type == 6 || type == 7 || type == 22 || type_is_shape(type);
}

bool type_is_timeline(int64_t type) { return type >= 16 && type <= 28; }

ZB_SCRIPT(type_has_wind);
ZB_SCRIPT(type_is_shape);
ZB_SCRIPT(type_is_timeline);

}  // namespace CppProject
