// The frame delta, kept for the interface animations.
#include "project/objects/frame_delta.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {
double frameDelta = 1.0;
}

double current_step = 0;

double FrameDelta() { return frameDelta; }

void SetFrameDelta(double sixtieths) {
    // NaN (a broken clock) counts as the slowest step, never as no limit.
    frameDelta = std::isnan(sixtieths) ? 0.01 : std::clamp(sixtieths, 0.01, 1.5);
}

void SetFrameDeltaFromMicroseconds(double microseconds) { SetFrameDelta(microseconds / 16666.67); }

}  // namespace CppProject
