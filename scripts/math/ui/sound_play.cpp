// Playing a sound file once, as the sound settings do.
#include "runtime/builtins/sound_instance.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"

namespace CppProject {

int64_t play_audio_from_files(const StringType& file, double volume) {
    // -1 (audio off, the file missing or empty) is not the caller's concern:
    // nothing is heard and the result stays 1.
    audio_play_file(file, false, volume, 0);
    return 1;
}

ZB_SCRIPT(play_audio_from_files, 1);

}  // namespace CppProject
