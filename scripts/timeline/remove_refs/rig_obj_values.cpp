// The rig's object-reference value slots.
#include "scripts/timeline/remove_refs/rig_obj_values.h"

#include "runtime/core/script_adapter.h"

namespace CppProject {

ArrType rig_obj_values() {
    constexpr int64_t slots[] = {372, 382, 392, 402, 403, 459, 480};
    ArrType out;
    for (int64_t slot : slots) out.Push(VarType(slot));
    return out;
}
ZB_SCRIPT(rig_obj_values);

}  // namespace CppProject
