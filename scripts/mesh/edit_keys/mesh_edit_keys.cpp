// The mesh editor's own keys: they act only while the mesh editor is open.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void mesh_edit_ui_keys() {
    if (!AppInstance || !AppInstance->mesh_edit_open) return;
    FatalError(QStringLiteral("mesh_edit_ui_keys: the mesh editor is not part of this program yet"));
}

ZB_SCRIPT(mesh_edit_ui_keys);

}  // namespace CppProject
