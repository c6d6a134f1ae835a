// Drawing the tooltip: while none is shown or fading there is nothing to
// draw.
#include "generated/project/objects/object_types.h"
#include "runtime/app/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void tip_draw() {
    if (!AppInstance || (!AppInstance->tip_show && !(AppInstance->tip_alpha > 0))) return;
    FatalError(QStringLiteral("tip_draw: drawing the tooltip is not part of this program yet"));
}

ZB_SCRIPT(tip_draw);

}  // namespace CppProject
