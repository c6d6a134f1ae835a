// Stopping the physics job: with no bake or live simulation running there is
// nothing to stop.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void phys_job_stop() {
    if (!AppInstance || !AppInstance->phys_job_active) return;
    FatalError(QStringLiteral("phys_job_stop: the physics jobs are not part of this program yet"));
}

ZB_SCRIPT(phys_job_stop);

}  // namespace CppProject
