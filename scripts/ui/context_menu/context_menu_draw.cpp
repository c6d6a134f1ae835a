// Drawing the context menu: with none open there is nothing to draw.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void context_menu_draw() {
    // No name (the empty text, or nothing yet): no context menu is open.
    const VarType& name = AppInstance ? AppInstance->context_menu_name : VarType();
    if (name.type != VarType::TString || name.Str()->ToQString().isEmpty()) return;
    FatalError(QStringLiteral("context_menu_draw: the context menu is not part of this program yet"));
}

ZB_SCRIPT(context_menu_draw);

}  // namespace CppProject
