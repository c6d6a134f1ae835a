// The WAV writer of the sound taken from videos.
#include "runtime/natives/media/wav_writer.h"

#include "runtime/log/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace CppProject {

namespace {

void Put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
void Put16(char* p, uint16_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

int16_t Clamp16(double v) {
    const double r = std::floor(v + 0.5);
    return int16_t(std::clamp(r, -32768.0, 32767.0));
}

}  // namespace

bool WavWriter::Open(const QString& path, uint32_t newRate) {
    rate = newRate;
    written = 0;
    full = false;
    if (file.isOpen()) file.close();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
    const QByteArray header(44, '\0');
    return file.write(header) == 44;
}

int64_t WavWriter::Room(int64_t frames) {
    const int64_t room = std::min(frames, MaxFrames - written);
    if (room < frames && !full) {
        full = true;
        LogWrite(QStringLiteral("WAV file full at the 32-bit size limit: ") + file.fileName());
    }
    return std::max<int64_t>(room, 0);
}

bool WavWriter::WriteBytes(const char* data, int64_t size) { return file.write(data, size) == size; }

void WavWriter::WriteFrames(const int16_t* samples, int64_t frames, int channels) {
    if (frames < 1 || channels < 1) return;
    frames = Room(frames);
    std::vector<int16_t> stereo(size_t(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const int16_t* s = samples + i * channels;
        if (channels == 2) {
            stereo[size_t(i * 2)] = s[0];
            stereo[size_t(i * 2 + 1)] = s[1];
        } else if (channels == 1) {
            stereo[size_t(i * 2)] = stereo[size_t(i * 2 + 1)] = s[0];
        } else {
            double left = s[0] + 0.7071 * s[2], right = s[1] + 0.7071 * s[2];
            if (channels >= 6) {
                left += 0.7071 * s[4];
                right += 0.7071 * s[5];
            }
            stereo[size_t(i * 2)] = Clamp16(0.6 * left);
            stereo[size_t(i * 2 + 1)] = Clamp16(0.6 * right);
        }
    }
    WriteBytes(reinterpret_cast<const char*>(stereo.data()), frames * 4);
    written += frames;
}

void WavWriter::WriteSilence(int64_t frames) {
    if (frames <= 0) return;
    frames = Room(frames);
    const std::vector<char> zeros(size_t(std::min<int64_t>(frames, 65536)) * 4, 0);
    for (int64_t left = frames; left > 0;) {
        const int64_t piece = std::min<int64_t>(left, 65536);
        WriteBytes(zeros.data(), piece * 4);
        left -= piece;
    }
    written += frames;
}

void WavWriter::DropLeadingFrames(int64_t frames) {
    frames = std::min(frames, written);
    if (frames <= 0) return;
    const int64_t dataEnd = 44 + written * 4;
    int64_t from = 44 + frames * 4, to = 44;
    while (from < dataEnd) {
        if (!file.seek(from)) break;
        const QByteArray piece = file.read(std::min<int64_t>(1048576, dataEnd - from));
        if (piece.isEmpty()) break;
        file.seek(to);
        file.write(piece);
        from += piece.size();
        to += piece.size();
    }
    written -= frames;
    file.resize(44 + written * 4);
    file.seek(44 + written * 4);
}

bool WavWriter::Finish() {
    char header[44];
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, uint32_t(written * 4 + 36));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1);
    Put16(header + 22, 2);
    Put32(header + 24, rate);
    Put32(header + 28, rate * 4);
    Put16(header + 32, 4);
    Put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, uint32_t(written * 4));
    const bool ok = file.seek(0) && file.write(header, 44) == 44 && file.flush();
    const bool clean = file.error() == QFileDevice::NoError;
    file.close();
    return ok && clean;
}

}  // namespace CppProject
