// The self-test script of the log file.
#include "runtime/builtins/core/log_file_test.h"

#include "runtime/log/log.h"

namespace CppProject {

StringType log_file_test(StringType folder) {
    return StringType::FromQString(LogTwoCopyTest(folder.ToQString()));
}

}  // namespace CppProject
