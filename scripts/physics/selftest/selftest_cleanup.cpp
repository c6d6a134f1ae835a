// What closing asks of the self-tests: their temporary folders removed and
// the settings they changed put back. Outside a self-test run there are
// neither.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

namespace {
void RequireNoSelfTest(const char* script) {
    if (!AppInstance || !AppInstance->test_mode) return;
    FatalError(QStringLiteral("%1: the self-tests are not part of this program yet").arg(QLatin1String(script)));
}
}  // namespace

void phys_test_dir_delete_all() { RequireNoSelfTest("phys_test_dir_delete_all"); }
void phys_settings_restore() { RequireNoSelfTest("phys_settings_restore"); }

ZB_SCRIPT(phys_test_dir_delete_all);
ZB_SCRIPT(phys_settings_restore);

}  // namespace CppProject
