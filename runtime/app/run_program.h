// Handing work to the system: opening web and mail links and folders with
// the desktop's handlers, and running programs with an argument list (never
// through a shell). Both only log what they would do in UI-crawl runs.
#pragma once

#include "runtime/core/string_type.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>

namespace CppProject {

// 1 when the system accepted the link, else 0 (0 in UI-crawl runs).
double lib_open_url(const StringType& link);
// wait > 0: the program's exit code, -1 when it did not run; otherwise 1
// when it was started detached, -1 when not; 0 in UI-crawl runs.
double lib_execute(const StringType& program, const StringType& arguments, double wait);

namespace RunProgram {
// The URL a link text opens: "http://", "https://" and "mailto:" links (a
// mail link read as already percent-encoded), and a local path naming an
// existing folder as a file URL. Anything else gives an invalid URL: links
// come from data (news, messages) and must not open files or other schemes.
QUrl LinkUrl(const QString& link);
// Splits a command-line tail into arguments: blanks separate, double quotes
// group (and are removed), \" inside quotes is a quote.
QStringList SplitArguments(const QString& text);
// lib_execute without the UI-crawl switch.
int64_t Execute(const QString& program, const QString& arguments, bool wait);
}  // namespace RunProgram

}  // namespace CppProject
