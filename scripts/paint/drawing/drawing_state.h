// The drawing layers' program-wide state that other areas read.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

namespace CppProject {

// The drawing panel's short message and the current_time (ms) it was set at;
// "" and 0 after start-up.
extern StringType drawing_message;
extern int64_t drawing_message_time;

}  // namespace CppProject
