// Stopping playback: every edit recorded in the history stops it first.
#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

void action_tl_play_break() {
    app& a = AppFor("action_tl_play_break");
    if (a.timeline_playing == 0) return;
    a.timeline_playing = 0;
    audio_stop_all();
    for (obj_keyframe* k : InstancesOf<obj_keyframe>()) k->sound_play = -4;
}

ZB_SCRIPT(action_tl_play_break);

}  // namespace CppProject
