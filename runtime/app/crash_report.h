// Native crash reports: signal handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) on an alternate stack hand the crash to a watchdog thread, which
// appends the "[NATIVE CRASH]" lines to the log and writes "crash.txt" (the
// signal, the address and the frames of the crashing thread).
#pragma once

#include <QString>
#include <cstdint>

namespace CppProject {

// Prepares everything a handler needs (paths, pipes, the watchdog thread, the
// alternate stack of the calling thread) and installs the handlers. The log
// path is taken from the log's folder at this moment; the report goes to the
// per-user application-data folder until SetMinidumpFolder moves it. Later
// calls only give the calling thread its alternate stack.
void InstallCrashHandlers();

// Moves "crash.txt" into `folder` (start-up calls it once the program's
// temporary folder exists). Without a watchdog nothing changes.
void SetMinidumpFolder(const QString& folder);

// Where the report would be written now; empty when there is no watchdog.
QString CrashReportPath();

// A code location as the report writes it: the module's file name, "+0x" and
// the offset in upper-case hex; "?+0x" and the whole address outside every
// module. At most `size` - 1 characters; never allocates.
void FormatCodeAddress(const void* address, char* out, size_t size);

}  // namespace CppProject
