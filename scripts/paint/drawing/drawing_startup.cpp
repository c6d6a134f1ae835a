// The start-up state of drawing layers (point capture, the panel's message)
// and the icon of drawing timelines.
#include "scripts/paint/drawing/drawing_state.h"

#include "runtime/builtins/sprite_builtins.h"
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

// Capturing the points of a stroke: off, and the points captured.
bool drawing_point_capture = false;
ArrType drawing_point_capture_list;
StringType drawing_message;
int64_t drawing_message_time = 0;

void drawing_startup() {
    drawing_point_capture = false;
    drawing_point_capture_list = ArrType();
    drawing_message = StringType();
    drawing_message_time = 0;
}

// The icon frame of drawing timelines: its own frame when the icon set has
// it, else a stand-in frame.
int64_t drawing_icon() {
    const int64_t icons = Asset::IndexByName(QStringLiteral("spr_icons"));
    return icons > 0 && sprite_get_number(icons) >= 397 ? 396 : 243;
}

ZB_SCRIPT(drawing_startup);
ZB_SCRIPT(drawing_icon);

}  // namespace CppProject
