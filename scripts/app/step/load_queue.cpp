// The resource loading queue that the loading popup works through, one step
// of one job per frame.
#include "scripts/app/step/app_step.h"

#include "runtime/builtins/ds_builtins.h"

namespace CppProject {

int64_t load_queue = -4;

int64_t LoadQueue() {
    if (!ds_exists(VarType(load_queue), 6)) load_queue = ds_priority_create();
    return load_queue;
}

int64_t LoadQueueSize() { return ds_exists(VarType(load_queue), 6) ? ds_priority_size(load_queue) : 0; }

}  // namespace CppProject
