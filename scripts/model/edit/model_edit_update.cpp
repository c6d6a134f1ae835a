// The model editor's per-step update: it has work only while the model
// editor is open.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void model_edit_update() {
    if (!AppInstance || !AppInstance->model_edit_mode) return;
    FatalError(QStringLiteral("model_edit_update: the model editor is not part of this program yet"));
}

ZB_SCRIPT(model_edit_update);

}  // namespace CppProject
