// The log file and the two error paths of the runtime: warnings that are
// logged while the operation goes on, and fatal errors that are logged and
// thrown to the frame loop.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

namespace CppProject {

// Appends one line: the local time, a space, three spaces per nesting level,
// the text and "\n". Safe from any thread; never fails towards the caller.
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

}  // namespace CppProject
