// The automatic project backup's timer.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// The next automatic backup is due setting_backup_time minutes from now.
void project_reset_backup() {
    if (!AppInstance) FatalError(QStringLiteral("project_reset_backup: the app object does not exist"));
    AppInstance->backup_next = double(current_time()) + AppInstance->setting_backup_time * 60000;
}

ZB_SCRIPT(project_reset_backup);

}  // namespace CppProject
