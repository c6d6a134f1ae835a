// Drawing the popup being shown: with none shown or fading there is nothing
// to draw.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void popup_draw() {
    if (!AppInstance || (AppInstance->popup <= 0 && !(AppInstance->popup_transition_amount > 0))) return;
    FatalError(QStringLiteral("popup_draw: the popups are not part of this program yet"));
}

ZB_SCRIPT(popup_draw);

}  // namespace CppProject
