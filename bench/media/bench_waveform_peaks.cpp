// Waveform peaks of a sound resource: 10 minutes of stereo at 44,100 Hz
// (60,000 blocks of 441 frames), arrays sized and filled as a load does.
#include "runtime/log/log.h"
#include "runtime/natives/media/waveform_peaks.h"
#include "runtime/natives/media/sound.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <omp.h>

#include <random>

namespace CppProject {
namespace {

// A sound of `frames` frames of noise. The file only makes the asset; the
// frames are generated in memory.
Sound* MakeSound(int64_t frames) {
    static const QString folder = QDir::temp().filePath("bench_media");
    QDir().mkpath(folder);
    LogSetFolder(folder);
    const QString path = folder + "/empty.wav";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not a sound");
    f.close();
    auto* sound = new Sound(path);
    sound->samples.resize(size_t(frames) * 2);
    std::mt19937 g(1);
    for (int16_t& s : sound->samples) s = int16_t(g() & 0xFFFF);
    sound->sample_count = frames;
    return sound;
}

void BM_WaveformPeaksTenMinutesStereo(benchmark::State& state) {
    static Sound* sound = MakeSound(int64_t(10) * 60 * 44100);
    ArrType hi, lo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WaveformPeaks(*sound, hi, lo));
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = omp_get_max_threads();
    state.SetBytesProcessed(int64_t(state.iterations()) * sound->sample_count * 4);
}
BENCHMARK(BM_WaveformPeaksTenMinutesStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace CppProject
