// Drawing the debug overlay: hidden (level 0) there is nothing to draw.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void debug_info_draw() {
    if (!AppInstance || !(AppInstance->debug_overlay_mode > 0)) return;
    FatalError(QStringLiteral("debug_info_draw: the debug overlay is not part of this program yet"));
}

ZB_SCRIPT(debug_info_draw);

}  // namespace CppProject
