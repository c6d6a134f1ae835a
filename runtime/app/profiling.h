// Profiling counters of the scripts: named stretches of work timed in
// microseconds, nested stretches of one name counted once per frame, copied
// into the results map on request; and the count of unchanged view frames.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/builtins/core/system_builtins.h"

#include <cstdint>

namespace CppProject {

// The profiling switch of the scripts is prof_enabled (system built-ins).

// The id of the map prof_report writes into (render start-up makes it).
extern double prof_results;

// Adds the stretch from `start` (a prof_now stamp) to now under the name;
// stretches of the name added earlier in this frame that began at or after
// `start` are absorbed. Nothing while profiling is off or start <= 0. 0.
double prof_add(const StringType& name, double start);
// Removes every counter (the results map is not touched).
void prof_reset();
// Per counter, in order of first use: the name -> total microseconds (Real),
// "calls " + name -> calls x 240000 (Integer). A missing map is fatal.
void prof_report();
// The frame loop's end of a frame: every counter forgets its stretches.
void prof_end_frame();
// Frames during which the key's (first, second) stayed the same: 0 after a
// change or a reset, then 1, 2, ...; a new key starts as (-1, -1, 0).
int64_t view_keep_frames(int64_t key, bool reset, int64_t first, int64_t second);

// Test hook: the clock prof_add reads (null: microseconds since the start).
void SetProfileClockForTest(double (*now)());

}  // namespace CppProject
