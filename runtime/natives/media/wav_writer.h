// WavWriter: a 16-bit stereo PCM WAV file written frame by frame, its header
// filled in when finished. The header's 32-bit sizes bound the data: frames
// beyond the limit are not written (and logged once).
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>

namespace CppProject {

class WavWriter {
  public:
    // Most frames a WAV header can describe: (2^32 - 1 - 36) / 4.
    static constexpr int64_t MaxFrames = (int64_t(0xFFFFFFFF) - 36) / 4;

    bool Open(const QString& path, uint32_t rate = 44100);
    // Interleaved samples of `channels` channels, mixed down to stereo.
    void WriteFrames(const int16_t* samples, int64_t frames, int channels);
    void WriteSilence(int64_t frames);
    void DropLeadingFrames(int64_t frames);
    bool Finish();

    int64_t FramesWritten() const { return written; }
    uint32_t Rate() const { return rate; }

  private:
    // How many of `frames` still fit under MaxFrames; logs the first refusal.
    int64_t Room(int64_t frames);
    bool WriteBytes(const char* data, int64_t size);

    QFile file;
    int64_t written = 0;
    uint32_t rate = 44100;
    bool full = false;
};

}  // namespace CppProject
