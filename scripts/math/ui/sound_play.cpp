// Playing a sound file once, and the start-up and "done" sounds of the sound
// settings.
#include "generated/project/objects/object_types.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/files/user_files.h"
#include "scripts/math/math.h"
#include "scripts/math/ui/math_ui.h"

namespace CppProject {

int64_t play_audio_from_files(const StringType& file, double volume) {
    // -1 (audio off, the file missing or empty) is not the caller's concern:
    // nothing is heard and the result stays 1.
    audio_play_file(file, false, volume, 0);
    return 1;
}

namespace {

bool IsStartup(const VarType& which) {
    return which.storage == VarType::TString && which.ToStr().EqualCStr("startup");
}

double SoundVolume(const app& a, bool startup) {
    return startup ? a.setting_sound_startup_volume : a.setting_sound_done_volume;
}

}  // namespace

StringType SettingSoundFile(const VarType& which) {
    const app* a = AppInstance;
    if (!a) return StringType();
    const bool startup = IsStartup(which);
    const VarType& on = startup ? a->setting_sound_startup : a->setting_sound_done;
    const double volume = SoundVolume(*a, startup);
    const VarType& custom = startup ? a->setting_sound_startup_fn : a->setting_sound_done_fn;
    if (!(on.storage == VarType::TString || on > VarType(0.0)) || !(volume > 0)) return StringType();

    const StringType file = user_file_find(string(custom));
    if (!file.ToQString().isEmpty()) return file;
    return StringType::FromQString(ProgramFolder() + QStringLiteral("Data/Audio/") +
                                   (startup ? QStringLiteral("startup.ogg") : QStringLiteral("done.ogg")));
}

int64_t setting_sound_play(const VarType& which) {
    const StringType file = SettingSoundFile(which);
    if (file.ToQString().isEmpty()) return 0;
    // A file comes back only when the app exists.
    play_audio_from_files(file, SoundVolume(*AppInstance, IsStartup(which)));
    return 0;
}

ZB_SCRIPT(play_audio_from_files, 1);
ZB_SCRIPT(setting_sound_play);

}  // namespace CppProject
