// The frame delta: the elapsed time of the current frame in sixtieths of a
// second, limited to 0.01..1.5; set once per frame by the draw step and read
// by the interface animations.
#pragma once

namespace CppProject {

double FrameDelta();
// Sets the delta from a value in sixtieths of a second, limited to 0.01..1.5.
void SetFrameDelta(double sixtieths);
// Sets the delta from the frame's elapsed time in microseconds.
void SetFrameDeltaFromMicroseconds(double microseconds);

// The program clock in 60 Hz frames (the step's `current_step`, which the
// Minecraft asset loading reads as `frame_step_count`): one value for all.
extern double current_step;

}  // namespace CppProject
