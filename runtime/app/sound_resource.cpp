// res_load_audio and the waveform peak scan.
#include "runtime/app/sound_resource.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/media/sound.h"

#include <algorithm>

namespace CppProject {

namespace {

// Sized once at the final length: slots past the old length are zero bytes,
// which read as Undefined.
void ResetUndefined(ArrType& array, int64_t length) {
    array = ArrType();
    array.Reserve(length);
    array.length = length;
}

}  // namespace

void WaveformPeakScan(const int16_t* frames, int64_t blocks, ArrType& maxima, ArrType& minima) {
#pragma omp parallel for schedule(dynamic, 1)
    for (int64_t b = 0; b < blocks; ++b) {
        const int16_t* p = frames + b * WaveformBlockFrames * 2;
        int16_t hi = 0, lo = 0;
        for (int64_t i = 0; i < WaveformBlockFrames * 2; ++i) {
            hi = std::max(hi, p[i]);
            lo = std::min(lo, p[i]);
        }
        maxima.data[b].AssignReal(hi / 32767.0);
        minima.data[b].AssignReal(lo / 32767.0);
    }
}

int64_t WaveformPeaks(const Sound& sound, ArrType& maxima, ArrType& minima) {
    const int64_t blocks = sound.sample_count / WaveformBlockFrames;
    ResetUndefined(maxima, blocks + 1);
    ResetUndefined(minima, blocks + 1);
    // A frame count beyond the data would send the scan past its end.
    const int64_t held = std::min(blocks, sound.FramesHeld() / WaveformBlockFrames);
    if (held > 0) WaveformPeakScan(sound.samples.data(), held, maxima, minima);
    return blocks;
}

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
