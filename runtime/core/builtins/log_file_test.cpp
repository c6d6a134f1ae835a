// The self-test script of the log file.
#include "runtime/core/builtins/log_file_test.h"

#include "runtime/app/log.h"

namespace CppProject {

StringType log_file_test(StringType folder) {
    return StringType::FromQString(LogTwoCopyTest(folder.ToQString()));
}

}  // namespace CppProject
