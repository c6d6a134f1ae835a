// Sound instances: one playback of a loaded sound, an asset with an OpenAL
// source of its own, and the seam through which they reach the sound data
// assets and the shell's audio switch.
#pragma once

#include "runtime/core/asset.h"

#include <QString>
#include <QVector>
#include <cstdint>

namespace CppProject {

// What the instances need of a sound data asset (kind 16), supplied by the
// code that decodes sounds: its OpenAL buffer name (0 when none), the size of
// its decoded data in bytes (0 when nothing could be decoded), and decoding a
// file into a new sound data asset (never null).
struct SoundDataAccess {
    uint32_t (*alBuffer)(const Asset& sound) = nullptr;
    int64_t (*decodedSize)(const Asset& sound) = nullptr;
    Asset* (*decodeFile)(const QString& fileName) = nullptr;
};
// Installs the access (null removes it); the previous one is returned.
const SoundDataAccess* SetSoundDataAccess(const SoundDataAccess* access);

// The shell's audio-supported flag, read where it lives; audio counts as off
// while none is bound.
void BindAudioSupported(const bool* flag);
bool AudioSupported();

class SoundInstance : public Asset {
  public:
    Asset* sound;          // the sound data played
    uint32_t source;       // OpenAL source, owned
    bool paused = false;
    bool oneShot = false;  // destroying the instance destroys its sound

    // A new instance playing the sound, or null when OpenAL gives no source
    // (its source limit): then no asset is registered.
    static SoundInstance* Create(Asset* sound, bool loop);
    // Stops and deletes the source, leaves the instance list and, for a
    // one-shot instance, destroys the sound.
    ~SoundInstance() override;

    // Destroys every instance whose source has stopped; once per frame tick.
    static void RemoveStopped();
    // The live instances in creation order.
    static const QVector<SoundInstance*>& All();

  private:
    SoundInstance(Asset* sound, uint32_t source, bool loop);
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
