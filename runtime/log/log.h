// The log file and the two error paths of the runtime: warnings that are
// logged while the operation goes on, and fatal errors that are logged and
// thrown to the frame loop.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace CppProject {

// Appends one line: the local time (the locale's long time format), a space,
// three spaces per nesting level, the text and "\n", encoded as UTF-8. Safe
// from any thread; each line reaches the file with one write; never fails
// towards the caller (a line that cannot be written is lost silently).
void LogWrite(const QString& text);

// "[WARNING] " + text; the caller goes on with its fallback.
void LogWarning(const QString& text);

// "[FATAL ERROR] " + text, then throws the text (a QString) to the nearest
// catching site; never returns.
[[noreturn]] void FatalError(const QString& text);

// Raising sites name themselves as the runtime's messages print them
// ("CppProject::VarType::ToRealSlow", 291), never as the compiler would.
// Warning: text + " in " + function + ":" + line.
void LogWarningAt(const QString& text, const char* function, int64_t line);
// Fatal: text + "\nin " + function + ":" + line.
[[noreturn]] void FatalErrorAt(const QString& text, const char* function, int64_t line);

// Fixed notation with that many decimals, trailing zeros and a trailing "."
// removed: (1.0/3, 2) is "0.33", (2, 2) is "2", (-1e-9, 8) is "-0".
QString RealToQString(double x, int decimals);

// Indentation steps in front of each line; raised and lowered around nested
// listings by any thread.
extern std::atomic<int64_t> LogNestingLevel;

// The folder that holds the log: the program folder + "/Data" unless a folder
// was set. The program folder is the application's directory when the
// application object exists, else the directory of the running executable.
QString LogFolder();
// Points the log at another folder (tests use a temporary one); an empty
// text goes back to the program's "Data" folder. The next line reopens.
void LogSetFolder(const QString& folder);

// Sets the log's file name ("log.txt" until set; an encoder run uses its own
// name). An empty text goes back to "log.txt". The next line reopens.
void LogSetFileName(const QString& name);

// LogFolder() + "/" + the log file name.
QString LogFilePath();

// Closes the process's log handle, moves the file at `path` aside and deletes
// it, and deletes every leftover "<name>.*.old" beside it. Start-up calls it
// before the first line so that each run starts with an empty log.
void LogRotate(const QString& path);

// Closes the process's log handle; the next line reopens the file.
void LogClose();

// One holder of the log file: a path and a POSIX descriptor (-1 when closed).
struct LogFile {
    QString path;
    int handle = -1;

    // Keeps the handle while it still names the file at `path`; reopens (or
    // creates) the file for appending when the file was deleted or moved away
    // since. True when a usable handle is held afterwards.
    bool EnsureOpen();
    // One append of the bytes; true when the system wrote all of them.
    bool Write(const QByteArray& bytes);
    void Close();

    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() { Close(); }
};

// Plays two copies of the program sharing "<folder>/log_test.txt": the second
// one puts the file away while the first holds it, and the first one must go
// on in the new file. Empty text on success, else the first failure.
QString LogTwoCopyTest(const QString& folder);

// The environment switches of test runs (read from the process environment).
// UI crawl: ZB_UI_CRAWL is "1" or ZB_PHYSICS_TEST is "democrawl"; read once.
bool IsUiCrawl();
// The same switch under the name the runtime core uses.
inline bool UiCrawlActive() { return IsUiCrawl(); }
// ZB_PHYSICS_TEST non-empty, else ZB_NO_FATAL_DIALOG "1", else IsUiCrawl();
// read on every call.
bool IsTestRunWithoutDialog();

// Test hook: when set, called with the text of every line passed to LogWrite
// (as given: without time and indentation), from the writing thread, one call
// at a time. The observer must not log itself. An empty function removes it.
// Gives the observer that was set before.
using LogLineObserver = std::function<void(const QString& text)>;
LogLineObserver SetLogLineObserver(LogLineObserver observer);

// Collects the texts of the lines logged while it lives (tests assert warning
// texts with it); restores the previous observer when it goes.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const;
    void Clear();

  private:
    mutable std::mutex mutex;
    QStringList lines;
    LogLineObserver previous;
};

}  // namespace CppProject
