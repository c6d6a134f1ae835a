// Native crash reports, played in child processes: a null write and an abort
// each leave one report with its frames in the log and in "crash.txt"; two
// threads crashing at once report once.
#include "runtime/app/crash_report.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace CppProject {
namespace {

// Read through a volatile, so the compiler cannot see the null and drop the write.
volatile int* volatile nowhere = nullptr;
[[gnu::noinline]] void CrashByNullWrite() { *nowhere = 1; }

// Runs `crash` in a child with the handlers installed; the child's signal.
int CrashInChild(const QString& folder, void (*crash)()) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", QFile::encodeName(folder + "/appdata").constData(), 1);
        LogSetFolder(folder);
        InstallCrashHandlers();
        SetMinidumpFolder(folder);
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

QStringList CrashLines(const QString& folder) {
    QFile file(folder + "/log.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n').filter("[NATIVE CRASH]");
}

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(CrashReportTest, NullWriteAndAbortEachLeaveOneReportWithFrames) {
    struct Case {
        void (*crash)();
        int signal;
        QString headline;
    } const cases[] = {
        {CrashByNullWrite, SIGSEGV, R"(^\d\d:\d\d:\d\d \[NATIVE CRASH\] Signal 11 \(SIGSEGV\) at \S+\+0x[0-9A-F]+, address 0x0, thread \d+$)"},
        {[] { std::abort(); }, SIGABRT,
         R"(^\d\d:\d\d:\d\d \[NATIVE CRASH\] abort\(\) \(unhandled exception, out of memory or a failed check\), thread \d+$)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        EXPECT_EQ(CrashInChild(dir.path(), c.crash), c.signal);
        const QStringList lines = CrashLines(dir.path());
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_TRUE(QRegularExpression(c.headline).match(lines[0]).hasMatch()) << lines[0].toStdString();
        // Frames are module+offset; the handler's own come first, the test's
        // executable follows.
        EXPECT_TRUE(QRegularExpression(R"(^\[NATIVE CRASH\] Calls:( \S+\+0x[0-9A-F]+){3,})").match(lines[1]).hasMatch())
            << lines[1].toStdString();
        const QString program = QFileInfo(QFile::decodeName(program_invocation_name)).fileName();
        EXPECT_TRUE(lines[1].contains(" " + program + "+0x")) << lines[1].toStdString();
        EXPECT_EQ(lines[2], "[NATIVE CRASH] Crash report written to " + dir.path() + "/crash.txt");
        const QString report = ReadText(dir.path() + "/crash.txt");
        EXPECT_TRUE(report.startsWith(QString("Signal: ") + (c.signal == SIGSEGV ? "SIGSEGV (11)" : "SIGABRT (6)")));
        EXPECT_GE(report.count(QRegularExpression(R"(\n#\d+ \S+\+0x)")), 3) << report.toStdString();
    }
}

std::atomic<int> ready{0};
void TwoThreadsCrash() {
    auto crasher = [] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        CrashByNullWrite();
    };
    std::thread a(crasher), b(crasher);
    a.join();
    b.join();
}

TEST(CrashReportTest, TwoCrashingThreadsReportOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(CrashInChild(dir.path(), TwoThreadsCrash), SIGSEGV);
    const QStringList lines = CrashLines(dir.path());
    EXPECT_EQ(lines.filter("[NATIVE CRASH] Signal").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("[NATIVE CRASH] Calls:").size(), 1);
    EXPECT_EQ(lines.filter("Crash report written").size(), 1);
}

TEST(CrashReportTest, CodeLocationsNameTheModuleOrTheWholeAddress) {
    char text[292];
    FormatCodeAddress(reinterpret_cast<const void*>(&CrashByNullWrite), text, sizeof text);
    const QString program = QFileInfo(QFile::decodeName(program_invocation_name)).fileName();
    EXPECT_TRUE(QString(text).startsWith(program + "+0x")) << text;
    FormatCodeAddress(reinterpret_cast<const void*>(uintptr_t(0x10)), text, sizeof text);
    EXPECT_STREQ(text, "?+0x10");
    char tiny[6];
    FormatCodeAddress(reinterpret_cast<const void*>(uintptr_t(0xABCDEF12)), tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "?+0xA");  // cut to the buffer, never beyond
}

}  // namespace
}  // namespace CppProject
