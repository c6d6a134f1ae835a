// Sound instances over OpenAL sources and the audio built-ins scripts call.
#include "runtime/builtins/sound_instance.h"

#include "runtime/log/log.h"
#include "runtime/builtins/file_builtins.h"

#include <AL/al.h>

namespace CppProject {

namespace {

QVector<SoundInstance*> instances;
const bool* audioSupportedFlag = nullptr;

constexpr uint32_t SoundKey = AssetKey(AssetKind::Sound);
constexpr uint32_t InstanceKey = AssetKey(AssetKind::SoundInstance);

SoundInstance* FindInstance(int64_t id) { return static_cast<SoundInstance*>(Asset::Find(id, InstanceKey)); }
// Every asset of kind 16 is a Sound.
Sound* FindSound(int64_t id) { return static_cast<Sound*>(Asset::Find(id, SoundKey)); }

}  // namespace

void BindAudioSupported(const bool* flag) { audioSupportedFlag = flag; }

bool AudioSupported() { return audioSupportedFlag && *audioSupportedFlag; }

SoundInstance* SoundInstance::Create(Sound* sound, bool loop) {
    // The device's source limit shows only as an error of alGenSources; the
    // name is left unwritten then, so it is checked before it is used.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return nullptr;
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_BUFFER, ALint(sound->buffer));
    alSourcePlay(source);
    return new SoundInstance(sound, source);
}

SoundInstance::SoundInstance(Sound* sound_, uint32_t source_)
    : Asset(AssetKind::SoundInstance, 0), sound(sound_), source(source_) {
    instances.append(this);
}

SoundInstance::~SoundInstance() {
    ALuint name = source;
    alSourceStop(name);
    alDeleteSources(1, &name);
    instances.removeOne(this);
    if (oneShot) delete sound;
}

void SoundInstance::RemoveStopped() {
    const QVector<SoundInstance*> copy = instances;
    for (SoundInstance* instance : copy) {
        ALint state = 0;
        alGetSourcei(instance->source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) delete instance;
    }
}

const QVector<SoundInstance*>& SoundInstance::All() { return instances; }

int64_t audio_play_sound(int64_t soundId, double, bool loop) {
    if (!AudioSupported()) return -1;
    Sound* sound = FindSound(soundId);
    if (!sound) return -1;
    SoundInstance* instance = SoundInstance::Create(sound, loop);
    return instance ? instance->id : -1;
}

int64_t audio_play_file(StringType fileName, bool loop, double gain, double) {
    if (!AudioSupported()) return -1;
    const QString name = fileName.ToQString();
    if (name.isEmpty() || !lib_file_exists(name)) return -1;
    Sound* sound = new Sound(name);
    if (sound->FramesHeld() <= 0) {
        delete sound;
        return -1;
    }
    SoundInstance* instance = SoundInstance::Create(sound, loop);
    if (!instance) {
        delete sound;
        return -1;
    }
    instance->oneShot = true;
    alSourcef(instance->source, AL_GAIN, float(gain));
    return instance->id;
}

void audio_stop_sound(int64_t instanceId) { delete FindInstance(instanceId); }

void audio_stop_all() {
    const QVector<SoundInstance*> copy = instances;
    for (SoundInstance* instance : copy) delete instance;
}

void audio_destroy_sound(int64_t soundId) {
    Sound* sound = FindSound(soundId);
    if (!sound) return;
    const QVector<SoundInstance*> copy = instances;
    for (SoundInstance* instance : copy)
        if (instance->sound == sound) delete instance;
    // A one-shot instance takes its sound with it; destroy it only once.
    if (FindSound(soundId) == sound) delete sound;
}

bool audio_is_playing(int64_t instanceId) { return FindInstance(instanceId) != nullptr; }

bool audio_is_paused(int64_t instanceId) {
    const SoundInstance* instance = FindInstance(instanceId);
    return instance && instance->paused;
}

void audio_pause_sound(int64_t instanceId) {
    if (SoundInstance* instance = FindInstance(instanceId)) {
        instance->paused = true;
        alSourcePause(instance->source);
    }
}

void audio_resume_sound(int64_t instanceId) {
    if (SoundInstance* instance = FindInstance(instanceId)) {
        instance->paused = false;
        alSourcePlay(instance->source);
    }
}

void audio_sound_gain(int64_t instanceId, double gain, double) {
    if (SoundInstance* instance = FindInstance(instanceId)) alSourcef(instance->source, AL_GAIN, float(gain));
}

void audio_sound_pitch(int64_t instanceId, double pitch) {
    if (SoundInstance* instance = FindInstance(instanceId)) alSourcef(instance->source, AL_PITCH, float(pitch));
}

double audio_sound_get_track_position(int64_t instanceId) {
    const SoundInstance* instance = FindInstance(instanceId);
    if (!instance) return 0;
    ALfloat seconds = 0;
    alGetSourcef(instance->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void audio_sound_set_track_position(int64_t instanceId, double seconds) {
    if (SoundInstance* instance = FindInstance(instanceId)) alSourcef(instance->source, AL_SEC_OFFSET, float(seconds));
}

int64_t audio_create_buffer_sound(int64_t, int64_t, int64_t, int64_t) { return 0; }

}  // namespace CppProject
