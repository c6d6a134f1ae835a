// Whether a job can be handed to the background encoder now.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/app/encoder.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"

#include <QFileInfo>

namespace CppProject {

// Not from the encoder itself, not while a full-window screen shows (an
// export runs), only for a project saved in a folder that exists, not while
// a physics bake runs and not while an earlier hand-over waits.
bool encoder_can_send() {
    const app& a = AppFor("encoder_can_send");
    if (encoder_mode_get() || a.current_screen.Length() > 0) return false;
    const QString folder = a.project_folder.ToQString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    if (a.phys_bake_running) return false;
    const List* pending = a.encoder_requests > 0 ? DsFindList(VarType(a.encoder_requests)) : nullptr;
    return !pending || pending->Size() == 0;
}

ZB_SCRIPT(encoder_can_send);

}  // namespace CppProject
