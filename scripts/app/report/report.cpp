// The bug-report mail link and the tail of the log it carries.
#include "scripts/app/report/report.h"

#include "runtime/app/encoder.h"
#include "runtime/app/error_dialog.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"
#include "scripts/app/files/links.h"
#include "scripts/app/log/app_log.h"

#include <QFile>
#include <QStringList>

namespace CppProject {

namespace {

constexpr int MaxLink = 1900;
const QString VersionText = QStringLiteral("Tav Razezud 1.9.0");

QString Encode(const QString& text) { return url_encode_utf8(VarType(StringType::FromQString(text))).ToQString(); }

QString LogFile() { return working_directory.ToQString() + QStringLiteral("Data/") + log_file_name().ToQString(); }

}  // namespace

ArrType report_log_lines(const VarType& count) {
    ArrType lines;
    const QString log = LogFile();
    if (!QFile::exists(log)) return lines;
    // The log is read through a copy: the log writer keeps the file open.
    const StringType copy = StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("report_log.tmp"));
    lib_file_delete(copy);
    lib_file_copy(StringType::FromQString(log), copy);
    QFile file(copy.ToQString());
    QStringList all;
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
            all << line;
        }
        file.close();
    }
    lib_file_delete(copy);
    const int64_t n = std::max<int64_t>(0, count.ToInt());
    for (int64_t i = std::max<int64_t>(0, all.size() - n); i < all.size(); ++i)
        lines.Push(VarType(StringType::FromQString(all[int(i)])));
    return lines;
}

StringType report_bug_mail_url(const VarType& errorValue) {
    const QString error = errorValue.ToStr().ToQString();
    const QString subject = VersionText + (error.isEmpty() ? QStringLiteral(" bug report") : QStringLiteral(" error report"));
    QString body = QStringLiteral("What happened, and how can it be made to happen again?\n\n\n\n");
    body += QStringLiteral("Version: ") + VersionText + QLatin1Char('\n');
    body += QStringLiteral("OS: ") + os_get().ToQString() + QLatin1Char('\n');
    if (!error.isEmpty()) body += QStringLiteral("Error: ") + error.left(300) + QLatin1Char('\n');
    body += QStringLiteral("Please attach the log file: ") + LogFile() + QLatin1Char('\n');

    const QString heading = QStringLiteral("\n--- Log ---\n");
    const QString prefix = QStringLiteral("mailto:") + ReportAddress() + QStringLiteral("?subject=") + Encode(subject) +
                           QStringLiteral("&body=");
    const int budget = MaxLink - int((prefix + Encode(body + heading)).size());
    const ArrType lines = report_log_lines(VarType(int64_t(60)));
    QString taken;
    int total = 0;
    for (int64_t i = lines.length - 1; i >= 0; --i) {
        const QString line = lines.data[i].ToStr().ToQString() + QLatin1Char('\n');
        total += int(Encode(line).size());
        if (total > budget) break;
        taken.prepend(line);
    }
    if (!taken.isEmpty()) body += heading + taken;
    return StringType::FromQString(prefix + Encode(body));
}

void report_bug_mail(const VarType& error) {
    VarType line[] = {VarType("Bug report email"), VarType(StringType::FromQString(ReportAddress()))};
    log(VarArgs(line, line + 2));
    open_url(VarType(report_bug_mail_url(error)));
}

ZB_SCRIPT(report_bug_mail, "");
ZB_SCRIPT(report_bug_mail_url);
ZB_SCRIPT(report_log_lines);

}  // namespace CppProject
