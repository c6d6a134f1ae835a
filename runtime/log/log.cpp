// The log file writer, its rotation at start-up, the warning and fatal-error
// paths, and the number formatting used in every runtime message.
#include "runtime/log/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {

std::atomic<int64_t> LogNestingLevel{0};

namespace {

// Serialises opening, rotating and writing the process's log file.
std::mutex logMutex;
LogFile processLog;

std::mutex folderMutex;
QString folderOverride;
QString fileName = QStringLiteral("log.txt");  // guarded by folderMutex

std::mutex observerMutex;
LogLineObserver lineObserver;

QByteArray NativePath(const QString& path) { return QFile::encodeName(path); }

// A log left read-only by another tool is made writable again (owner only:
// nothing the program writes becomes writable for others).
void MakeOwnerWritable(const QByteArray& path) {
    struct stat info;
    if (::stat(path.constData(), &info) == 0 && !(info.st_mode & S_IWUSR))
        ::chmod(path.constData(), (info.st_mode & 07777) | S_IWUSR);
}

QString ProgramFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return QStringLiteral(".");
    return QFile::decodeName(QByteArray::fromStdString(exe.parent_path().string()));
}

QString TimeText() {
    // Made once, on first use; thread-safe through the static initialisation.
    static const QLocale locale = QLocale::system();
    return locale.toString(QTime::currentTime(), QLocale::LongFormat);
}

bool MatchesPutAwayName(const std::string& entry, const std::string& name) {
    // "<name>.*.old": the prefix "<name>." and the suffix ".old" must not overlap.
    return entry.size() >= name.size() + 5 && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '.' && entry.compare(entry.size() - 4, 4, ".old") == 0;
}

bool FileExists(const QString& path) {
    struct stat info;
    return ::stat(NativePath(path).constData(), &info) == 0;
}

}  // namespace

// ---------------------------------------------------------------- LogFile ---

bool LogFile::EnsureOpen() {
    const QByteArray native = NativePath(path);
    if (handle >= 0) {
        struct stat own;
        // A failed query keeps the handle: only a known-gone file is reopened.
        if (::fstat(handle, &own) != 0) return true;
        bool gone = own.st_nlink == 0;
        if (!gone) {
            struct stat named;
            if (::stat(native.constData(), &named) != 0)
                gone = errno == ENOENT;  // moved away and not yet replaced
            else
                gone = named.st_dev != own.st_dev || named.st_ino != own.st_ino;
        }
        if (!gone) return true;
        Close();
    }
    MakeOwnerWritable(native);
    handle = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return handle >= 0;
}

bool LogFile::Write(const QByteArray& bytes) {
    if (handle < 0) return false;
    return ::write(handle, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
}

void LogFile::Close() {
    if (handle >= 0) ::close(handle);
    handle = -1;
}

// ------------------------------------------------------------- the writer ---

QString LogFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!folderOverride.isEmpty()) return folderOverride;
    }
    return ProgramFolder() + QStringLiteral("/Data");
}

void LogSetFolder(const QString& folder) {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        folderOverride = folder;
    }
    std::lock_guard<std::mutex> lock(logMutex);
    processLog.Close();
    processLog.path.clear();
}

void LogSetFileName(const QString& name) {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        fileName = name.isEmpty() ? QStringLiteral("log.txt") : name;
    }
    std::lock_guard<std::mutex> lock(logMutex);
    processLog.Close();
    processLog.path.clear();
}

QString LogFilePath() {
    const QString folder = LogFolder();
    std::lock_guard<std::mutex> lock(folderMutex);
    return folder + QLatin1Char('/') + fileName;
}

void LogWrite(const QString& text) {
    const int64_t level = std::max<int64_t>(0, LogNestingLevel.load(std::memory_order_relaxed));
    QString line = TimeText();
    line.reserve(line.size() + 2 + int(level) * 3 + text.size());
    line += QLatin1Char(' ');
    line += QString(int(level * 3), QLatin1Char(' '));
    line += text;
    line += QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();

    {
        std::lock_guard<std::mutex> lock(observerMutex);
        if (lineObserver) lineObserver(text);
    }

    std::lock_guard<std::mutex> lock(logMutex);
    if (QCoreApplication::instance()) {
        if (processLog.path.isEmpty()) processLog.path = LogFilePath();
        if (processLog.EnsureOpen()) processLog.Write(bytes);
        return;
    }
    // Before the application exists no handle is kept: one open per line.
    const QByteArray native = NativePath(LogFilePath());
    MakeOwnerWritable(native);
    const int handle = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) return;
    [[maybe_unused]] ssize_t written = ::write(handle, bytes.constData(), size_t(bytes.size()));
    ::close(handle);
}

void LogClose() {
    std::lock_guard<std::mutex> lock(logMutex);
    processLog.Close();
}

void LogRotate(const QString& path) {
    LogClose();
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    if (FileExists(path)) {
        const QString aside = folder + QLatin1Char('/') + name + QLatin1Char('.') +
                              QString::number(::getpid()) + QLatin1Char('.') +
                              QString::number(QDateTime::currentMSecsSinceEpoch()) +
                              QStringLiteral(".old");
        if (::rename(NativePath(path).constData(), NativePath(aside).constData()) == 0)
            ::unlink(NativePath(aside).constData());
        else
            ::unlink(NativePath(path).constData());
    }
    // Files put away by copies that still held them open, in this or earlier runs.
    const std::string nativeName = NativePath(name).toStdString();
    std::error_code error;
    std::filesystem::directory_iterator it(NativePath(folder).toStdString(), error);
    if (error) return;
    for (const auto& entry : it) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError)) continue;
        if (MatchesPutAwayName(entry.path().filename().string(), nativeName))
            std::filesystem::remove(entry.path(), entryError);
    }
}

QString LogTwoCopyTest(const QString& folder) {
    const QString path = folder + QStringLiteral("/log_test.txt");
    LogFile first, second;
    first.path = path;
    second.path = path;

    LogRotate(path);
    if (!first.EnsureOpen()) return QStringLiteral("the first copy could not open the file");
    first.Write("first copy, before\n");

    LogRotate(path);
    if (FileExists(path)) {
        first.Close();
        return QStringLiteral("the second copy could not put the old file away");
    }
    if (!second.EnsureOpen()) {
        first.Close();
        return QStringLiteral(
            "the second copy could not open a new file while the first one has the old one open");
    }
    second.Write("second copy\n");

    if (!first.EnsureOpen()) {
        second.Close();
        return QStringLiteral("the first copy could not open the new file");
    }
    first.Write("first copy, after\n");
    first.Close();
    second.Close();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("the new file can't be read");
    const QString content = QString::fromUtf8(file.readAll());
    file.close();
    file.remove();
    if (content != QLatin1String("second copy\nfirst copy, after\n")) {
        QString shown = content;
        return QStringLiteral("the new file has: ") + shown.replace(QLatin1Char('\n'), QLatin1String(" / "));
    }

    std::error_code error;
    std::filesystem::directory_iterator it(NativePath(folder).toStdString(), error);
    if (!error) {
        for (const auto& entry : it) {
            if (MatchesPutAwayName(entry.path().filename().string(), "log_test.txt"))
                return QStringLiteral("a file put away was left over");
        }
    }
    return QString();
}

// ------------------------------------------------------ warnings and errors ---

void LogWarning(const QString& text) { LogWrite(QStringLiteral("[WARNING] ") + text); }

void FatalError(const QString& text) {
    LogWrite(QStringLiteral("[FATAL ERROR] ") + text);
    throw text;
}

void LogWarningAt(const QString& text, const char* function, int64_t line) {
    LogWarning(text + QStringLiteral(" in ") + QString::fromUtf8(function) + QLatin1Char(':') +
               RealToQString(double(line), 8));
}

void FatalErrorAt(const QString& text, const char* function, int64_t line) {
    FatalError(text + QStringLiteral("\nin ") + QString::fromUtf8(function) + QLatin1Char(':') +
               RealToQString(double(line), 8));
}

QString RealToQString(double x, int decimals) {
    QString text = QString::number(x, 'f', decimals);
    // Only digits after the point are dropped; without one (0 decimals, or a
    // text such as "inf") the integer digits stay.
    if (!text.contains(QLatin1Char('.'))) return text;
    int end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char('0')) --end;
    if (end > 0 && text[end - 1] == QLatin1Char('.')) --end;
    text.truncate(end);
    return text;
}

bool IsUiCrawl() {
    static const bool crawl = qgetenv("ZB_UI_CRAWL") == "1" || qgetenv("ZB_PHYSICS_TEST") == "democrawl";
    return crawl;
}

bool IsTestRunWithoutDialog() {
    if (!qgetenv("ZB_PHYSICS_TEST").isEmpty()) return true;
    if (qgetenv("ZB_NO_FATAL_DIALOG") == "1") return true;
    return IsUiCrawl();
}

// ------------------------------------------------------------ test hooks ---

LogLineObserver SetLogLineObserver(LogLineObserver observer) {
    std::lock_guard<std::mutex> lock(observerMutex);
    std::swap(lineObserver, observer);
    return observer;
}

LogCapture::LogCapture() {
    previous = SetLogLineObserver([this](const QString& text) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.append(text);
    });
}

LogCapture::~LogCapture() { SetLogLineObserver(std::move(previous)); }

QStringList LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    lines.clear();
}

}  // namespace CppProject
