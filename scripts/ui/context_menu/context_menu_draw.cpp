// Drawing the context menu: with none open there is nothing to draw.
#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void context_menu_draw() {
    if (!AppInstance || AppInstance->context_menu_name.ToStr().ToQString().isEmpty()) return;
    FatalError(QStringLiteral("context_menu_draw: the context menu is not part of this program yet"));
}

ZB_SCRIPT(context_menu_draw);

}  // namespace CppProject
