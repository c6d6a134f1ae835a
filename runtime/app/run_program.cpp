// Opening links and running programs.
#include "runtime/app/run_program.h"

#include "runtime/log/log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace CppProject {

namespace RunProgram {

QUrl LinkUrl(const QString& link) {
    if (link.startsWith(QLatin1String("mailto:"))) return QUrl::fromEncoded(link.toUtf8(), QUrl::TolerantMode);
    if (link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"))) {
        const QUrl url(link, QUrl::TolerantMode);
        return url.isValid() && !url.host().isEmpty() ? url : QUrl();
    }
    // A local folder opens in the file manager; files are not opened from
    // here, since a file's handler may run it.
    if (!link.isEmpty() && QFileInfo(link).isDir()) return QUrl::fromLocalFile(QDir::cleanPath(link));
    return QUrl();
}

QStringList SplitArguments(const QString& text) {
    QStringList arguments;
    QString current;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            current += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any || !current.isEmpty()) arguments << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty()) arguments << current;
    return arguments;
}

int64_t Execute(const QString& program, const QString& argumentText, bool wait) {
    const QStringList arguments = SplitArguments(argumentText);
    if (wait) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
            LogWarningAt(QStringLiteral("Could not run ") + program, "CppProject::lib_execute", __LINE__);
            return -1;
        }
        return process.exitCode();
    }
    if (!QProcess::startDetached(program, arguments, QDir::currentPath())) {
        LogWarningAt(QStringLiteral("Could not start ") + program, "CppProject::lib_execute", __LINE__);
        return -1;
    }
    return 1;
}

}  // namespace RunProgram

double lib_open_url(const StringType& linkText) {
    const QString link = linkText.ToQString();
    if (IsUiCrawl()) {
        LogWrite(QStringLiteral("UI crawl: link not opened: ") + link);
        return 0;
    }
    const QUrl url = RunProgram::LinkUrl(link);
    if (!url.isValid() || url.isEmpty()) {
        LogWrite(QStringLiteral("Link not opened (only web and mail links and folders are): ") + link);
        return 0;
    }
    return QDesktopServices::openUrl(url) ? 1 : 0;
}

double lib_execute(const StringType& program, const StringType& arguments, double wait) {
    if (IsUiCrawl()) {
        LogWrite(QStringLiteral("UI crawl: program not run: ") + program.ToQString());
        return 0;
    }
    return double(RunProgram::Execute(program.ToQString(), arguments.ToQString(), wait > 0));
}

}  // namespace CppProject
