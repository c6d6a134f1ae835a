// The waveform peak scan over a sound's frames, on OpenMP workers.
#include "runtime/natives/media/waveform_peaks.h"

#include "runtime/natives/media/sound.h"

#include <algorithm>

namespace CppProject {

namespace {

// Sized once at the final length: slots past the old length are zero bytes,
// which read as Undefined.
void ResetUndefined(ArrType& array, int64_t length) {
    array = ArrType();
    array.Reserve(length);
    array.length = length;
}

}  // namespace

void WaveformPeakScan(const int16_t* frames, int64_t blocks, ArrType& maxima, ArrType& minima) {
    // Blocks are handed out in runs: one block (882 samples) is far less work
    // than taking it from the shared schedule.
#pragma omp parallel for schedule(dynamic, 64)
    for (int64_t b = 0; b < blocks; ++b) {
        const int16_t* p = frames + b * WaveformBlockFrames * 2;
        int hi = 0, lo = 0;
#pragma omp simd reduction(max : hi) reduction(min : lo)
        for (int64_t i = 0; i < WaveformBlockFrames * 2; ++i) {
            const int v = p[i];
            hi = v > hi ? v : hi;
            lo = v < lo ? v : lo;
        }
        maxima.data[b].AssignReal(hi / 32767.0);
        minima.data[b].AssignReal(lo / 32767.0);
    }
}

int64_t WaveformPeaks(const Sound& sound, ArrType& maxima, ArrType& minima) {
    const int64_t blocks = sound.sample_count / WaveformBlockFrames;
    ResetUndefined(maxima, blocks + 1);
    ResetUndefined(minima, blocks + 1);
    // A frame count beyond the data would send the scan past its end.
    const int64_t held = std::min(blocks, sound.FramesHeld() / WaveformBlockFrames);
    if (held > 0) WaveformPeakScan(sound.samples.data(), held, maxima, minima);
    return blocks;
}

}  // namespace CppProject
