// Sound: the sound-data asset (kind 16). A file decoded whole into
// interleaved 16-bit stereo frames at 44,100 Hz kept in memory, and the same
// frames in one OpenAL buffer while sound output is open.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/string_type.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace CppProject {

class Sound : public Asset {
  public:
    static constexpr int64_t SampleRate = 44100;
    static constexpr int64_t Channels = 2;

    // Interleaved frames, left first: 2 values a frame. Empty after a failed
    // decode; holds exactly sample_count frames otherwise.
    std::vector<int16_t> samples;
    uint32_t buffer = 0;       // OpenAL buffer name, 0 when none was made
    int64_t sample_count = 0;  // frames at 44,100 Hz

    // Registers the asset and decodes the file's first audio stream. Never
    // fails towards the caller: a failing step is logged (the step's text as
    // a line and as a warning) and leaves an empty sound.
    explicit Sound(const StringType& fileName);
    explicit Sound(const QString& fileName);
    ~Sound() override;

    // The frames the samples really hold: sample_count, bounded by the data.
    int64_t FramesHeld() const {
        const int64_t held = int64_t(samples.size() / Channels);
        return sample_count < held ? sample_count : held;
    }

    // Puts the frames into a new OpenAL buffer of the current context; the
    // old name is forgotten (its device is gone or going). Nothing happens
    // for an empty sound.
    void UploadBuffer();

    // Whether sounds made from now on get an OpenAL buffer: set while the
    // program's sound output is open.
    static void SetOutputAvailable(bool available);
    static bool OutputAvailable();

    // Every live sound, in creation order.
    static const std::vector<Sound*>& LiveSounds();

  private:
    void Decode(const QString& fileName);
};

}  // namespace CppProject
