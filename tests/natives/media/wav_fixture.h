// Small sound files the media and shell tests write themselves.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace CppProject::TestMedia {

// A 16-bit PCM WAV file (44-byte header) of interleaved samples.
// declaredFrames, when not negative, replaces the frame count the header
// announces (a file cut short).
inline bool WriteWav(const QString& path, int rate, int channels, const std::vector<int16_t>& interleaved,
                     int64_t declaredFrames = -1) {
    auto put32 = [](QByteArray& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [](QByteArray& out, uint16_t v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    const int64_t frames = declaredFrames >= 0 ? declaredFrames : int64_t(interleaved.size()) / channels;
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    QByteArray out;
    out.append("RIFF");
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (int16_t s : interleaved) put16(out, uint16_t(s));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

}  // namespace CppProject::TestMedia
