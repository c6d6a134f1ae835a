// Sound instances: one playback of a loaded sound (a Sound asset), an asset
// with an OpenAL source of its own, and the audio built-ins over them.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/natives/media/sound.h"

#include <QString>
#include <QVector>
#include <cstdint>

namespace CppProject {

// The shell's audio-supported flag (set once OpenAL's device and context are
// open), read where it lives; audio counts as off while none is bound.
void BindAudioSupported(const bool* flag);
bool AudioSupported();

class SoundInstance : public Asset {
  public:
    Sound* sound;          // the sound data played
    uint32_t source;       // OpenAL source, owned
    bool paused = false;
    bool oneShot = false;  // destroying the instance destroys its sound

    // A new instance playing the sound, or null when OpenAL gives no source
    // (its source limit): then no asset is registered.
    static SoundInstance* Create(Sound* sound, bool loop);
    // Stops and deletes the source, leaves the instance list and, for a
    // one-shot instance, destroys the sound.
    ~SoundInstance() override;

    // Destroys every instance whose source has stopped; once per frame tick.
    static void RemoveStopped();
    // The live instances in creation order.
    static const QVector<SoundInstance*>& All();

  private:
    SoundInstance(Sound* sound, uint32_t source);
};

// ---- Audio built-ins (ids are int64; missing ids change nothing) ----------
int64_t audio_play_sound(int64_t soundId, double priority, bool loop);
int64_t audio_play_file(StringType fileName, bool loop, double gain, double unused);
void audio_stop_sound(int64_t instanceId);
void audio_stop_all();
void audio_destroy_sound(int64_t soundId);
bool audio_is_playing(int64_t instanceId);
bool audio_is_paused(int64_t instanceId);
void audio_pause_sound(int64_t instanceId);
void audio_resume_sound(int64_t instanceId);
void audio_sound_gain(int64_t instanceId, double gain, double time);
void audio_sound_pitch(int64_t instanceId, double pitch);
double audio_sound_get_track_position(int64_t instanceId);
void audio_sound_set_track_position(int64_t instanceId, double seconds);
// No sound is made from buffers: always 0.
int64_t audio_create_buffer_sound(int64_t bufferId, int64_t format, int64_t rate, int64_t offset);

}  // namespace CppProject
