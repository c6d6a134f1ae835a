// Drawing the drop-down menus and the settings menu: with none open there is
// nothing to draw.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void menu_settings_draw() {
    if (!AppInstance || (AppInstance->settings_menu_name.ToQString().isEmpty() &&
                         AppInstance->settings_menu_next.ToQString().isEmpty()))
        return;
    FatalError(QStringLiteral("menu_settings_draw: the settings menus are not part of this program yet"));
}

ZB_SCRIPT(menu_settings_draw);

}  // namespace CppProject
