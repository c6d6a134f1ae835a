// Movie writing and video clip reading at 1920 x 1080: encode frames per
// second (RGBA to YUV conversion included) with libx264 and with MPEG-4
// part 2, decode frames per second playing forward, and the latency of a jump
// to a random time (the slow-frame log starts at 501 ms).
#include "runtime/log/log.h"
#include "runtime/natives/media/movie_writer.h"
#include "runtime/natives/media/video_clip.h"

#include <QDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace CppProject {
namespace {

constexpr int Width = 1920, Height = 1080;

QString Folder() {
    static const QString folder = QDir::temp().filePath("bench_movie");
    QDir().mkpath(folder);
    LogSetFolder(folder);
    return folder;
}

std::vector<uint8_t> Picture(int frame) {
    std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * Width + x) * 4];
            p[0] = uint8_t(x + frame * 4);
            p[1] = uint8_t(y + frame);
            p[2] = uint8_t((x ^ y) + frame);
            p[3] = 255;
        }
    return rgba;
}

void Encode(benchmark::State& state, bool fallback) {
    if (fallback) setenv("ZB_MOVIE_NO_MF", "1", 1);
    else unsetenv("ZB_MOVIE_NO_MF");
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < 8; ++i) pictures.push_back(Picture(i));
    MovieWriter::Set(Width, Height, 5000, 30, 0, 0, 0);
    if (MovieWriter::Start(Folder() + "/encode.mp4", "mp4") != 0) {
        state.SkipWithError("the movie did not start");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        std::memcpy(MovieWriter::Staging(), pictures[size_t(frames % 8)].data(), pictures[0].size());
        if (MovieWriter::Frame() != 0) state.SkipWithError("a frame failed");
        ++frames;
    }
    MovieWriter::Done();
    unsetenv("ZB_MOVIE_NO_MF");
    state.SetItemsProcessed(frames);
}

void BM_Encode1080pX264(benchmark::State& state) { Encode(state, false); }
void BM_Encode1080pMpeg4(benchmark::State& state) { Encode(state, true); }
BENCHMARK(BM_Encode1080pX264)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Encode1080pMpeg4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A 10-second 1080p clip at 30 frames per second, made once.
QString Clip() {
    static QString path;
    if (!path.isEmpty()) return path;
    path = Folder() + "/clip.mp4";
    unsetenv("ZB_MOVIE_NO_MF");
    MovieWriter::Set(Width, Height, 5000, 30, 0, 0, 0);
    MovieWriter::Start(path, "mp4");
    for (int i = 0; i < 300; ++i) {
        const std::vector<uint8_t> picture = Picture(i);
        std::memcpy(MovieWriter::Staging(), picture.data(), picture.size());
        MovieWriter::Frame();
    }
    MovieWriter::Done();
    return path;
}

void BM_Decode1080pPlaying(benchmark::State& state) {
    std::unique_ptr<VideoClip> clip = VideoClip::Open(Clip());
    if (!clip) {
        state.SkipWithError("the clip did not open");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        const int64_t t = (frame % 300) * VideoClip::TicksPerSecond / 30;
        benchmark::DoNotOptimize(clip->GetFrame(t, true));
        ++frame;
    }
    state.SetItemsProcessed(frame);
}
BENCHMARK(BM_Decode1080pPlaying)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_Seek1080pRandom(benchmark::State& state) {
    std::unique_ptr<VideoClip> clip = VideoClip::Open(Clip());
    if (!clip) {
        state.SkipWithError("the clip did not open");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> time(0, 10 * VideoClip::TicksPerSecond - 1);
    for (auto _ : state) benchmark::DoNotOptimize(clip->GetFrame(time(random), true));
}
BENCHMARK(BM_Seek1080pRandom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
}  // namespace CppProject
