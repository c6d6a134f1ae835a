// Native crash handling. A handler runs on the crashing thread and does only
// what is safe in a signal handler: it records the signal, the addresses and
// the frames into fixed storage, wakes the watchdog through a pipe and waits
// for its answer. The watchdog, a normal thread, formats the lines with the
// modules' names, appends them to the log by path and writes the report.
#include "runtime/app/crash_report.h"

#include "runtime/log/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#if __has_include("runtime/app/encoder.h")
#include "runtime/app/encoder.h"
#define ZB_CRASH_HAS_ENCODER 1
#endif

namespace CppProject {

namespace {

constexpr int MaxFrames = 32;
constexpr int PathBytes = 2080;
constexpr int WaitMs = 10000;

struct CrashSlot {
    int signal = 0;
    int code = 0;
    const void* address = nullptr;  // the data address of the fault
    const void* pc = nullptr;       // the faulting instruction
    long thread = 0;
    time_t when = 0;
    int frameCount = 0;
    void* frames[MaxFrames] = {};
};

char logPath[PathBytes];
char reportPath[PathBytes];
int wakePipe[2] = {-1, -1};
int donePipe[2] = {-1, -1};
long utcOffsetSeconds = 0;
std::atomic<int> reporting{0};
std::atomic<bool> installed{false};
std::atomic<bool> watchdogReady{false};
CrashSlot slot;

constexpr int HandledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void CopyPath(char* target, const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const size_t n = std::min<size_t>(size_t(bytes.size()), PathBytes - 1);
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

// Async-signal-safe pieces: no allocation, no locks, no stdio.
void AppendBytes(const char* path, const char* text, size_t size) {
    if (!path[0]) return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    while (size > 0) {
        const ssize_t put = write(fd, text, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        text += put;
        size -= size_t(put);
    }
    close(fd);
}
void Append(const char* path, const char* text) { AppendBytes(path, text, std::strlen(text)); }

// Appends text to a fixed buffer, cutting what does not fit.
struct Fixed {
    char* data;
    size_t size;
    size_t used = 0;
    void Add(const char* text) {
        while (*text && used + 1 < size) data[used++] = *text++;
        data[used] = '\0';
    }
    void Hex(uint64_t value) {
        char digits[17];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value);
        char text[19] = "0x";
        for (int i = 0; i < n; ++i) text[2 + i] = digits[n - 1 - i];
        text[2 + n] = '\0';
        Add(text);
    }
    void Decimal(long value) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        char text[26];
        int k = 0;
        if (negative) text[k++] = '-';
        while (n) text[k++] = digits[--n];
        text[k] = '\0';
        Add(text);
    }
    void Clock(time_t when) {
        const long local = long(when) + utcOffsetSeconds;
        const long day = ((local % 86400) + 86400) % 86400;
        const int parts[3] = {int(day / 3600), int(day / 60 % 60), int(day % 60)};
        for (int i = 0; i < 3; ++i) {
            char two[4] = {char('0' + parts[i] / 10), char('0' + parts[i] % 10), i < 2 ? ':' : ' ', '\0'};
            Add(two);
        }
    }
};

// The lines a handler writes itself when no watchdog can format them: raw
// addresses only.
void WriteFallbackLines() {
    char line[1024];
    Fixed out{line, sizeof line};
    out.Clock(slot.when);
    out.Add("[NATIVE CRASH] Signal ");
    out.Decimal(slot.signal);
    out.Add(" (");
    out.Add(SignalName(slot.signal));
    out.Add(") at ?+");
    out.Hex(uint64_t(uintptr_t(slot.pc)));
    out.Add(", thread ");
    out.Decimal(slot.thread);
    out.Add("\n");
    Append(logPath, line);
    char calls[4096];
    Fixed list{calls, sizeof calls};
    list.Add("[NATIVE CRASH] Calls:");
    for (int i = 0; i < slot.frameCount; ++i) {
        list.Add(" ?+");
        list.Hex(uint64_t(uintptr_t(slot.frames[i])));
    }
    list.Add("\n");
    Append(logPath, calls);
}

void CrashSignalHandler(int sig, siginfo_t* info, void* context) {
    if (reporting.exchange(1) != 0) {
        // Another thread reports; the process ends when it is done.
        for (;;) pause();
    }
    slot.signal = sig;
    slot.code = info ? info->si_code : 0;
    slot.address = info ? info->si_addr : nullptr;
    slot.pc = nullptr;
#if defined(__x86_64__)
    if (context) slot.pc = reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
    slot.thread = long(syscall(SYS_gettid));
    slot.when = time(nullptr);
    slot.frameCount = backtrace(slot.frames, MaxFrames);  // primed at installation: no loading here

    bool woke = false;
    if (watchdogReady.load()) {
        const char wake = 1;
        if (write(wakePipe[1], &wake, 1) == 1) {
            woke = true;
            pollfd done{donePipe[0], POLLIN, 0};
            int waited;
            do {
                waited = poll(&done, 1, WaitMs);
            } while (waited < 0 && errno == EINTR);
            if (waited <= 0) Append(logPath, "[NATIVE CRASH] Crash report not written (timed out)\n");
        }
    }
    if (!woke) WriteFallbackLines();

    // End the process the way the signal would have without us.
    signal(sig, SIG_DFL);
    raise(sig);
}

QString Demangled(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && text ? text : name);
    std::free(text);
    return result;
}

// The watchdog's whole work: the log lines and the report file.
void WriteReport() {
    char location[292];
    FormatCodeAddress(slot.pc, location, sizeof location);
    char line[512];
    Fixed out{line, sizeof line};
    out.Clock(slot.when);
    if (slot.signal == SIGABRT) {
        out.Add("[NATIVE CRASH] abort() (unhandled exception, out of memory or a failed check), thread ");
    } else {
        out.Add("[NATIVE CRASH] Signal ");
        out.Decimal(slot.signal);
        out.Add(" (");
        out.Add(SignalName(slot.signal));
        out.Add(") at ");
        out.Add(location);
        out.Add(", address ");
        out.Hex(uint64_t(uintptr_t(slot.address)));
        out.Add(", thread ");
    }
    out.Decimal(slot.thread);
    out.Add("\n");
    Append(logPath, line);

    char calls[4096];
    Fixed list{calls, sizeof calls};
    list.Add("[NATIVE CRASH] Calls:");
    QByteArray frames;
    for (int i = 0; i < slot.frameCount; ++i) {
        FormatCodeAddress(slot.frames[i], location, sizeof location);
        list.Add(" ");
        list.Add(location);
        Dl_info symbol{};
        frames += "#" + QByteArray::number(i) + " " + static_cast<const char*>(location);
        if (dladdr(slot.frames[i], &symbol) && symbol.dli_sname)
            frames += " " + Demangled(symbol.dli_sname).toUtf8() + "+0x" +
                      QByteArray::number(qulonglong(uintptr_t(slot.frames[i]) - uintptr_t(symbol.dli_saddr)), 16)
                          .toUpper();
        frames += "\n";
    }
    list.Add("\n");
    Append(logPath, calls);

    if (!reportPath[0]) return;
    QByteArray report;
    report += "Signal: " + QByteArray(SignalName(slot.signal)) + " (" + QByteArray::number(slot.signal) +
              "), code " + QByteArray::number(slot.code) + "\n";
    report += "Address: 0x" + QByteArray::number(qulonglong(uintptr_t(slot.address)), 16).toUpper() + "\n";
    FormatCodeAddress(slot.pc, location, sizeof location);
    report += "Instruction: " + QByteArray(location) + "\n";
    report += "Thread: " + QByteArray::number(qlonglong(slot.thread)) + "\n";
    report += "Frames:\n" + frames;
    const int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = write(fd, report.constData(), size_t(report.size())) == report.size();
    close(fd);
    if (written) {
        Fixed done{line, sizeof line};
        done.Add("[NATIVE CRASH] Crash report written to ");
        done.Add(reportPath);
        done.Add("\n");
        Append(logPath, line);
    }
}

void* CrashWatchdogThread(void*) {
    char wake = 0;
    ssize_t got;
    do {
        got = read(wakePipe[0], &wake, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 1) WriteReport();
    const char done = 1;
    (void)!write(donePipe[1], &done, 1);
    return nullptr;
}

void GiveThreadAlternateStack() {
    // One stack for the installing (GUI) thread; a stack overflow there can
    // still be reported.
    static thread_local bool given = false;
    if (given) return;
    static thread_local char* stack = nullptr;
    const size_t size = 65536 + SIGSTKSZ;
    stack = static_cast<char*>(std::malloc(size));
    if (!stack) return;
    stack_t alt{};
    alt.ss_sp = stack;
    alt.ss_size = size;
    if (sigaltstack(&alt, nullptr) == 0) given = true;
}

}  // namespace

void FormatCodeAddress(const void* address, char* out, size_t size) {
    Fixed text{out, size};
    Dl_info info{};
    if (address && dladdr(address, &info) && info.dli_fbase) {
        const char* file = info.dli_fname ? info.dli_fname : "";
        const char* name = file;
        for (const char* p = file; *p; ++p)
            if (*p == '/') name = p + 1;
        char clean[260];
        size_t n = 0;
        for (; name[n] && n < sizeof clean - 1; ++n) clean[n] = (unsigned char)name[n] > 127 ? '?' : name[n];
        clean[n] = '\0';
        text.Add(n ? clean : "?");
        text.Add("+");
        text.Hex(uint64_t(uintptr_t(address) - uintptr_t(info.dli_fbase)));
    } else {
        text.Add("?+");
        text.Hex(uint64_t(uintptr_t(address)));
    }
}

void InstallCrashHandlers() {
    GiveThreadAlternateStack();
    if (installed.exchange(true)) return;

#ifdef ZB_CRASH_HAS_ENCODER
    CopyPath(logPath, LogFolder() + QLatin1Char('/') + LogFileName());
#else
    CopyPath(logPath, LogFilePath());
#endif
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local)) utcOffsetSeconds = local.tm_gmtoff;
    void* prime[2];
    backtrace(prime, 2);  // loads the unwinder now, not inside a handler

    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    if (!folders.isEmpty() && QDir().mkpath(folders.first()) && pipe2(wakePipe, O_CLOEXEC) == 0 &&
        pipe2(donePipe, O_CLOEXEC) == 0) {
        CopyPath(reportPath, QDir::cleanPath(folders.first()) + QStringLiteral("/crash.txt"));
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 262144);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, CrashWatchdogThread, nullptr) == 0) {
            pthread_setname_np(thread, "crash watchdog");
            watchdogReady = true;
        } else {
            reportPath[0] = '\0';
        }
        pthread_attr_destroy(&attributes);
    }

    struct sigaction action{};
    action.sa_sigaction = CrashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : HandledSignals) sigaction(sig, &action, nullptr);
}

void SetMinidumpFolder(const QString& folder) {
    if (folder.isEmpty() || !reportPath[0]) return;
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("crash.txt")));
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() + 1 > PathBytes) return;
    CopyPath(reportPath, path);
}

QString CrashReportPath() { return QFile::decodeName(QByteArray(reportPath)); }

}  // namespace CppProject
