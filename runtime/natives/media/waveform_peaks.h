// Waveform peaks of a sound: one pair per block of 441 frames (10 ms), the
// outline the timeline draws for sound resources.
#pragma once

#include "runtime/core/arr_type.h"

#include <cstdint>

namespace CppProject {

class Sound;

constexpr int64_t WaveformBlockFrames = 441;

// Peaks of `blocks` whole blocks of interleaved stereo frames, in parallel:
// element b of maxima gets the block's highest sample (at least 0) / 32767,
// of minima its lowest (at most 0) / 32767. Both arrays must already hold at
// least `blocks` elements; nothing is allocated here.
void WaveformPeakScan(const int16_t* frames, int64_t blocks, ArrType& maxima, ArrType& minima);

// Both arrays become frame count / 441 + 1 Undefined elements; then the
// whole blocks that the sound's data really holds are scanned (the last
// element always stays Undefined). Gives the number of blocks.
int64_t WaveformPeaks(const Sound& sound, ArrType& maxima, ArrType& minima);

}  // namespace CppProject
