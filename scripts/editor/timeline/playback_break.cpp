// Stopping the timeline's playback from outside the timeline (a popup that
// opens, a drag of the playhead): playback ends on the frame it reached.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void action_tl_play_break() {
    app& a = AppFor("action_tl_play_break");
    if (!(a.timeline_playing > 0)) return;
    a.timeline_playing = 0;
    audio_stop_all();
}

ZB_SCRIPT(action_tl_play_break);

}  // namespace CppProject
