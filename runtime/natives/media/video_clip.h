// VideoClip: one open video file, decoded on its own worker thread into RGBA
// pictures kept in a small cache of frames. The GUI thread asks for the
// picture at a time; the worker seeks, decodes ahead while the asked times
// move forward, and gives the cache's memory back when nobody asks.
// Times are in units of 100 ns from the clip's first picture.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

// A decoded picture: width x height RGBA8, red first, alpha 255. Shared
// between the cache and whoever holds it; never changed once made.
struct VideoPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

struct VideoFrameResult {
    bool found = false;
    std::shared_ptr<const VideoPicture> picture;
    int64_t sampleTime = 0;
};

// One cached frame: it answers every asked time t with
// coverStart <= t < sampleTime + duration.
struct VideoCachedFrame {
    int64_t coverStart = 0;
    int64_t sampleTime = 0;
    int64_t duration = 0;
    std::shared_ptr<const VideoPicture> picture;
    int64_t useSerial = 0;  // larger: stored or handed out more recently
};

// A clip's decoded frames, guarded by the clip's lock.
class VideoFrameCache {
  public:
    int64_t capacity = 8;
    std::vector<VideoCachedFrame> frames;

    // The first frame answering t, or -1.
    int Find(int64_t t) const;
    // The frame nearest to t (the first on ties), or -1 when empty.
    int Nearest(int64_t t) const;
    // Stores a frame: it replaces one of the same sample time, else, when
    // full, the least recently stored or handed out frame goes.
    void Insert(VideoCachedFrame frame);
    // Marks frame i as handed out now.
    void Use(int i) { frames[size_t(i)].useSerial = ++useCounter; }

  private:
    int64_t useCounter = 0;
};

class VideoClip {
  public:
    static constexpr int64_t MaxSide = 8192;
    static constexpr int64_t TicksPerSecond = 10000000;

    // Opens the file and decodes its first picture; null after logging the
    // reason when the file has no usable video stream.
    static std::unique_ptr<VideoClip> Open(const QString& path);
    // Stops the worker and waits for it.
    ~VideoClip();

    // The cached frame covering time (waiting for the worker unless wait is
    // off), else the cached frame nearest to it.
    VideoFrameResult GetFrame(int64_t time, bool wait);

    int64_t Duration() const;  // 0 when the file gives none
    double FrameRate() const;
    // The display size: the width stretched by the pixel aspect ratio, the
    // sides swapped for a turn of 90 or 270 degrees.
    int64_t DisplayWidth() const;
    int64_t DisplayHeight() const;
    int Rotation() const;
    // The size of the pictures handed out: the decoded size, turned.
    int64_t PictureWidth() const;
    int64_t PictureHeight() const;
    int64_t CacheCapacity() const;
    int64_t CachedFrames() const;

    // Frames cached for a display area: 160 MiB of pictures, 14 to 64 frames.
    static int64_t CapacityFor(int64_t width, int64_t height);
    // Decoded pictures of every clip since the program started.
    static int64_t FramesDecoded();

    struct State;

  private:
    VideoClip() = default;
    std::unique_ptr<State> state;
};

}  // namespace CppProject
