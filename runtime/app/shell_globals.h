// The program-wide values the shell sets for scripts and built-ins: folders,
// frame timing, the pointer of the window being stepped, the HTTP result map,
// and the high-quality renderer's state that the frame loop reads.
#pragma once

#include "runtime/core/string_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

// The folder that holds "Data/" and "Projects/", ending in "/".
extern StringType working_directory;
// The per-user temporary folder, ending in "/".
extern StringType temporary_directory;
extern int64_t target_frame_rate;  // R, at least 60 at start
extern int64_t measured_fps;
extern int64_t capped_fps;         // measured_fps capped at R, once a second
extern int64_t frame_delta_us;     // 1 before the first tick
extern double frame_work_ms;
extern int64_t pointer_x, pointer_y;  // interface units; -1 off the mouse window
extern int64_t http_result_map;       // map id
// Written by the render scripts: 2 while the high-quality renderer
// accumulates samples, and whether all its samples are done.
extern int64_t render_quality;
extern bool render_samples_done;

}  // namespace CppProject
