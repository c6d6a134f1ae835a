// The preview's create event (the sortable list is its own widget).
#include "scripts/ui/widgets/widgets.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void preview_event_create(ScriptScope scope) {
    if (!scope.self || scope.self->index != obj_preview::TypeNumber)
        FatalError(QStringLiteral("preview_event_create runs on a preview"));
    auto& preview = *static_cast<obj_preview*>(scope.self);
    preview.preview_target = VarType(int64_t(-4));
    preview.texture_object = VarType(int64_t(-4));
    preview.sound_play = -4;
}

ZB_SCRIPT(preview_event_create);

}  // namespace CppProject
