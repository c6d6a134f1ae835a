// The self-test script of the log file: two copies of the program sharing one log.
#pragma once

#include "runtime/core/string_type.h"

namespace CppProject {

// Runs LogTwoCopyTest on the folder: "" when the log can be shared, else the
// first failure ("the first copy could not open the file", ...).
StringType log_file_test(StringType folder);

}  // namespace CppProject
