// The two script rows that run a runtime service rather than a script
// function of the program: the process id and the calling thread's CPU time.
#include "runtime/core/script_adapter.h"

#include <QCoreApplication>
#include <ctime>

namespace CppProject {

int64_t program_id_get() { return int64_t(QCoreApplication::applicationPid()); }
ZB_SCRIPT(program_id_get);

// Microseconds of CPU time used by the calling thread (user and system); 0
// when the clock cannot be read.
double thread_cpu_us() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}
ZB_SCRIPT(thread_cpu_us);

}  // namespace CppProject
