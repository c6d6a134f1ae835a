// Encoder process control on POSIX: posix_spawn with an argument list (no
// shell), pidfds to watch and stop only our own children, flock on a lock
// file for the one encoder of a jobs folder.
#include "runtime/app/encoder.h"

#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/script_adapter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace CppProject {

namespace {

int encoderModeOverride = -1;
int encoderModeCache = -1;
bool encoderIdle = false;
int lockHandle = -1;  // the held lock file, -1 when none
QString encoderProgramOverride;

// Our started encoders by process id: the pidfd that names exactly that
// child, even after its id has been reused by another process.
QHash<int64_t, int>& Children() {
    static QHash<int64_t, int> children;
    return children;
}

int PidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }
int PidfdSignal(int pidfd, int sig) { return int(syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0)); }

// Reaps an ended child and forgets it.
void Forget(int64_t pid) {
    auto it = Children().find(pid);
    if (it == Children().end()) return;
    waitpid(pid_t(pid), nullptr, WNOHANG);
    close(it.value());
    Children().erase(it);
}

// Waits up to ms for our child to end; true when it has ended (and is
// forgotten). A process that is not ours counts as ended.
bool WaitChild(int64_t pid, int64_t ms) {
    auto it = Children().find(pid);
    if (it == Children().end()) return true;
    pollfd fd{it.value(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(ms, 0));
    for (;;) {
        const int64_t left = std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        const int ready = poll(&fd, 1, int(std::min<int64_t>(left, INT32_MAX)));
        if (ready > 0) {
            Forget(pid);
            return true;
        }
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

QString ProgramPath() {
    if (!encoderProgramOverride.isEmpty()) return encoderProgramOverride;
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString Quoted(const QString& arg) {
    return arg.contains(QLatin1Char(' ')) || arg.isEmpty() ? QLatin1Char('"') + arg + QLatin1Char('"') : arg;
}

}  // namespace

QStringList CommandLineArguments() {
    static const QStringList arguments = [] {
        if (QCoreApplication::instance()) return QCoreApplication::arguments();
        QStringList list;
        QFile file(QStringLiteral("/proc/self/cmdline"));
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = file.readAll().split('\0');
            for (int i = 0; i + 1 < parts.size(); ++i) list << QString::fromUtf8(parts[i]);
        }
        return list;
    }();
    return arguments;
}

bool EncoderModeActive() {
    if (encoderModeOverride >= 0) return encoderModeOverride == 1;
    if (encoderModeCache < 0) {
        encoderModeCache =
            CommandLineArguments().contains(QStringLiteral("--encoder")) || qgetenv("ZB_ENCODER") == "1" ? 1 : 0;
    }
    return encoderModeCache == 1;
}

QString EncoderArgValue(const QString& name) {
    const QStringList arguments = CommandLineArguments();
    const int at = arguments.indexOf(QStringLiteral("--") + name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

QString LogFileName() { return EncoderModeActive() ? QStringLiteral("encoder_log.txt") : QStringLiteral("log.txt"); }

bool EncoderIdleActive() { return encoderIdle && EncoderModeActive(); }

QString EncoderLockPath(const QString& folder) {
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir::current().absoluteFilePath(path)) + QStringLiteral("/encoder.lock");
}

QStringList EncoderArguments(const QString& jobs, const QString& assets) {
    QString folder = jobs;
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    QStringList arguments{QStringLiteral("--encoder"), QStringLiteral("--jobs"), folder};
    if (!assets.isEmpty()) arguments << QStringLiteral("--assets") << assets;
    return arguments;
}

QStringList EncoderEnvironment(const QStringList& environment) {
    QStringList kept;
    for (const QString& entry : environment)
        if (!entry.startsWith(QLatin1String("ZB_"), Qt::CaseInsensitive)) kept << entry;
    std::stable_sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return kept;
}

bool encoder_mode_get() { return EncoderModeActive(); }

void world_test_encoder_mode(int64_t mode) { encoderModeOverride = mode < 0 ? -1 : mode == 0 ? 0 : 1; }

StringType encoder_arg_get(const StringType& name) {
    return StringType::FromQString(EncoderArgValue(name.ToQString()));
}

StringType log_file_name() { return StringType::FromQString(LogFileName()); }

StringType file_directory_shared() {
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    if (folders.isEmpty()) return temporary_directory;
    return StringType::FromQString(folders.first() + QLatin1Char('/'));
}

bool encoder_running(const StringType& folder) {
    const int fd = open(QFile::encodeName(EncoderLockPath(FileOps::ScriptPath(folder))).constData(),
                        O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Any lock on the file, ours included (flock locks belong to the open
    // file, so this probe conflicts with our own holding too).
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

bool encoder_lock(const StringType& folder) {
    if (lockHandle >= 0) return true;
    const int fd = open(QFile::encodeName(EncoderLockPath(FileOps::ScriptPath(folder))).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    lockHandle = fd;
    return true;
}

void encoder_unlock() {
    if (lockHandle < 0) return;
    close(lockHandle);  // the lock ends with its open file; the file stays for the next holder
    lockHandle = -1;
}

int64_t encoder_start(const StringType& jobs, const StringType& assets, bool low) {
    const QString program = ProgramPath();
    const QStringList arguments = EncoderArguments(FileOps::ScriptPath(jobs), assets.ToQString());

    QList<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString& a : arguments) argBytes << a.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& a : argBytes) argv.push_back(a.data());
    argv.push_back(nullptr);

    QStringList current;
    for (char** e = environ; e && *e; ++e) current << QString::fromUtf8(*e);
    QList<QByteArray> envBytes;
    for (const QString& e : EncoderEnvironment(current)) envBytes << e.toUtf8();
    std::vector<char*> envp;
    for (QByteArray& e : envBytes) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(QFileInfo(program).absolutePath());
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own, and default signal handling.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        LogWarningAt(QStringLiteral("Could not start the encoder, error %1").arg(error), "CppProject::encoder_start",
                     __LINE__);
        return 0;
    }
    if (low) setpriority(PRIO_PROCESS, id_t(pid), 10);
    // Until we reap it, the child's id cannot be reused: the pidfd taken now
    // names exactly this process.
    const int pidfd = PidfdOpen(pid);
    if (pidfd >= 0) Children().insert(pid, pidfd);
    QStringList line{Quoted(program)};
    for (const QString& a : arguments) line << Quoted(a);
    LogWrite(QStringLiteral("Started the encoder, process %1: ").arg(qint64(pid)) + line.join(QLatin1Char(' ')));
    return pid;
}

bool encoder_process_alive(int64_t pid) {
    if (pid <= 0) return false;
    return !WaitChild(pid, 0);
}

bool encoder_process_wait(int64_t pid, int64_t timeoutMs) {
    if (pid <= 0) return true;
    return WaitChild(pid, std::max<int64_t>(timeoutMs, 0));
}

void encoder_process_stop(int64_t pid) {
    if (pid <= 0 || pid == int64_t(getpid())) return;
    auto it = Children().find(pid);
    if (it == Children().end()) return;  // never a process that is not our own child
    PidfdSignal(it.value(), SIGKILL);
    WaitChild(pid, 5000);
}

void encoder_priority_set(bool low) { setpriority(PRIO_PROCESS, 0, low ? 10 : 0); }

void encoder_idle_set(bool idle) { encoderIdle = idle; }

void encoder_file_hide(const StringType& file) {
    // This file system has no hidden attribute; hidden names start with "."
    // and the name is the caller's. Nothing to change.
    (void)file;
}

bool encoder_file_replace(const StringType& sourceText, const StringType& targetText) {
    const QByteArray source = QFile::encodeName(FileOps::ScriptPath(sourceText));
    const QByteArray target = QFile::encodeName(FileOps::ScriptPath(targetText));
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (rename(source.constData(), target.constData()) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    LogWarningAt(QStringLiteral("Could not replace ") + targetText.ToQString() + QStringLiteral(" with ") +
                     sourceText.ToQString(),
                 "CppProject::encoder_file_replace", __LINE__);
    return false;
}

void world_test_file_hold(const StringType& file, int64_t ms) {
    // Keeps the file open for the time. (An open file does not stop a rename
    // over it here, so the replace succeeds at its first attempt.)
    const int fd = open(QFile::encodeName(FileOps::ScriptPath(file)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    try {
        std::thread([fd, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<int64_t>(ms, 0)));
            close(fd);
        }).detach();
    } catch (...) {
        close(fd);
    }
}

void SetEncoderProgramForTest(const QString& program) { encoderProgramOverride = program; }

ZB_SCRIPT(encoder_mode_get);
ZB_SCRIPT(world_test_encoder_mode);
ZB_SCRIPT(encoder_arg_get);
ZB_SCRIPT(log_file_name);
ZB_SCRIPT(file_directory_shared);
ZB_SCRIPT(encoder_running);
ZB_SCRIPT(encoder_lock);
ZB_SCRIPT(encoder_unlock);
ZB_SCRIPT(encoder_start);
ZB_SCRIPT(encoder_process_alive);
ZB_SCRIPT(encoder_process_wait);
ZB_SCRIPT(encoder_process_stop);
ZB_SCRIPT(encoder_priority_set);
ZB_SCRIPT(encoder_idle_set);
ZB_SCRIPT(encoder_file_hide);
ZB_SCRIPT(encoder_file_replace);
ZB_SCRIPT(world_test_file_hold);

}  // namespace CppProject
