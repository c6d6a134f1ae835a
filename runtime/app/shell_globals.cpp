// Storage and start values of the shell's program-wide values.
#include "runtime/app/shell_globals.h"

namespace CppProject {

StringType working_directory;
StringType temporary_directory;
int64_t target_frame_rate = 60;
int64_t measured_fps = 0;
int64_t capped_fps = 0;
int64_t frame_delta_us = 1;
double frame_work_ms = 0;
int64_t pointer_x = -1, pointer_y = -1;
int64_t http_result_map = 0;
int64_t render_quality = 0;
bool render_samples_done = false;

}  // namespace CppProject
