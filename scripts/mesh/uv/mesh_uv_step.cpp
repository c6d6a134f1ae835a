// The UV editor's per-step upkeep. The editor binds itself to the mesh that
// the mesh editor has open, and only its own interactions set its busy
// states; while no mesh is open it stays unbound and the step has nothing to
// keep. Binding a mesh is the UV editor's work, which this program does not
// have yet: meeting one open is a fatal error naming the script.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void mesh_uv_step() {
    app& a = AppFor("mesh_uv_step");
    const bool meshOpen = a.mesh_edit_open && a.mesh_edit_mesh > 0;
    const bool uvBusy = a.interface_busy.type == VarType::TString &&
                        a.interface_busy.Str()->ToQString().startsWith(QLatin1String("meshuv"));
    if (meshOpen || uvBusy) FatalError(QStringLiteral("mesh_uv_step: the UV editor is not part of this program yet"));
}

ZB_SCRIPT(mesh_uv_step);

}  // namespace CppProject
