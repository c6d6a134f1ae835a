// The keyframe stretch's number entry: its keys act only while a stretch is
// in progress.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void kf_stretch_keys() {
    if (!AppInstance || !AppInstance->interface_busy.ToStr().EqualCStr("timelinestretchkeyframes")) return;
    FatalError(QStringLiteral("kf_stretch_keys: the keyframe stretch is not part of this program yet"));
}

ZB_SCRIPT(kf_stretch_keys);

}  // namespace CppProject
