// The error dialog after a fatal error or a failed start-up: the report with
// version and system, the log, a mail link and a copied report, restart.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

class QPushButton;

namespace CppProject {

// The address reports go to (a build setting).
QString ReportAddress();
// The log file the dialog offers: the data folder + the log file name.
QString ErrorLogPath();
// The last n lines of the log (UTF-8); empty when it cannot be read.
QStringList ReadLogTail(int n, const QString& path = ErrorLogPath());
// Error text + "\nVersion: " + version + "\nOS: " + system.
QString BuildReportText(const QString& error);
// The "mailto:" link: at most 1900 bytes unless the first 400 characters of
// the body alone encode longer.
QUrl BuildReportMailLink(const QString& report, const QString& logPath = ErrorLogPath());
// The clipboard text of "Copy report".
QString CopyReportText(const QString& report, const QString& logPath = ErrorLogPath());

class ErrorDialog : public QDialog {
  public:
    // Builds the dialog and, unless in a UI-crawl run, runs it modally.
    ErrorDialog(const QString& error, const QString& savedMessage);
    ~ErrorDialog() override;

    QString reportText;
    QString savedText;  // the fifth element's text
};

}  // namespace CppProject
