// res_load_audio: the loading step of a sound resource.
#include "runtime/app/sound_resource.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/media/sound.h"
#include "runtime/natives/media/waveform_peaks.h"

namespace CppProject {

void res_load_audio(ScriptScope scope) {
    auto* resource = static_cast<obj_resource*>(
        Asset::FindOfKind(scope.SelfId(), AssetKind::Object, obj_resource::TypeNumber, true));
    const QString path = (AppInstance ? AppInstance->project_folder.ToQString() : QString()) + "/" +
                         resource->filename.ToStr().ToQString();

    if (auto* old = static_cast<Sound*>(Asset::FindOfKind(resource->sound_index, AssetKind::Sound))) {
        const QVector<SoundInstance*> playing = SoundInstance::All();
        for (SoundInstance* instance : playing)
            if (instance->sound == old) delete instance;
        delete old;
    }
    resource->sound_index = -4;
    resource->sound_length = 0;

    if (!CallAppScript("file_exists_lib", {VarType(StringType::FromQString(path))}).ToBool()) {
        CallAppScript("load_next");
        return;
    }
    auto* sound = new Sound(path);
    if (sound->FramesHeld() == 0) {
        CallAppScript("error", {VarType::FromCStr("errorloadaudio")});
        CallAppScript("load_next");
        delete sound;
        return;
    }
    resource->sound_index = sound->id;
    resource->sound_length = double(sound->sample_count);
    WaveformPeaks(*sound, resource->sound_waveform, resource->sound_waveform_alt);
    resource->ready = true;
    CallAppScript("tl_update_length");
    CallAppScript("load_next");
}

ZB_SCRIPT(res_load_audio);

}  // namespace CppProject
