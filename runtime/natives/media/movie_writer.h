// MovieWriter: the one movie being written. Frames arrive as RGBA8 pictures
// of the movie's size; video encoding runs on the movie worker, the audio
// (a mix of scheduled sounds) is encoded on the calling thread.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

// What the opened video encoder was given; for the log and the tests.
struct MovieEncoderInfo {
    QString name;         // short name, e.g. "libx264"
    int64_t codecId = 0;  // FFmpeg codec id
    int64_t bitRate = 0;
    int64_t gopSize = 0;
    int64_t maxBFrames = 0;
    QString pixelFormat;  // e.g. "yuv420p"
    QString profile;      // the profile option given, empty when none
};

class MovieWriter {
  public:
    // Largest movie side: larger pictures are refused before anything opens.
    static constexpr int64_t MaxSide = 8192;
    static constexpr int64_t MaxBitRate = 1000000000;
    static constexpr int AudioRate = 44100;

    // The encoder's bit rate for a bit-rate value: value x 5, doubled for
    // MP4/MOV, capped at MaxBitRate.
    static int64_t BitRate(int64_t value, bool mp4);

    // Stores the settings of the next movie (each truncated to an integer;
    // audio when its value is above 0).
    static void Set(double width, double height, double bitRateValue, double frameRate, double audio,
                    double fullColor, double legacy);
    // Opens the file and its encoders and writes the header: 0, or -1 after
    // logging the failing step.
    static int64_t Start(const QString& fileName, const QString& format);
    // Schedules a sound into the open movie with audio; nothing without audio,
    // samples or a pitch above 0. The samples are shared, so the sound's
    // asset may go during the export.
    static void AddSound(const std::shared_ptr<const std::vector<int16_t>>& samples, double position,
                         double volume, double pitch, double soundStart, double soundEnd);
    // Width x height x 4 bytes the next frame is read into; null when no
    // movie is open.
    static unsigned char* Staging();
    // Encodes the staging picture as the next frame and the audio fallen due:
    // 0, or -1 after logging. Without an open movie: -1.
    static int64_t Frame();
    // Finishes and closes the file: 0, or -1 after logging (also when no
    // movie is open, or the trailer or the close failed).
    static int64_t Done();

    // The failure report of the natives: the text as a log line and as a
    // warning naming function ("CppProject::lib_movie_frame"); answers -1.
    static int64_t Fail(const char* function, const QString& text, int64_t line);

    static bool IsOpen();
    static int64_t Width();
    static int64_t Height();
    static bool HasAudio();
    static MovieEncoderInfo VideoEncoderInfo();

    // "codec width height packets" of the file's best video stream; empty
    // when the file can't be read or has none.
    static QString FileInfo(const QString& fileName);
};

}  // namespace CppProject
