// The error dialog and its report helpers.
#include "runtime/app/error_dialog.h"

#include "runtime/app/app_handler.h"
#include "runtime/app/app_services.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#ifndef ZB_REPORT_ADDRESS
#define ZB_REPORT_ADDRESS "crash-reports@veltrum.invalid"
#endif

namespace CppProject {

QString ReportAddress() { return QStringLiteral(ZB_REPORT_ADDRESS); }

QString ErrorLogPath() {
    QString name = "log.txt";
    try {
        name = Services::LogName();
    } catch (...) {
    }
    return user_directory_get().ToQString() + name;
}

QStringList ReadLogTail(int n, const QString& path) {
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        lines.append(in.readLine());
        while (lines.size() > n) lines.removeFirst();
    }
    return lines;
}

QString BuildReportText(const QString& error) {
    return error + "\nVersion: " + ProgramVersionText() + "\nOS: " + os_get().ToQString();
}

namespace {
QByteArray Encode(const QString& text) { return text.toUtf8().toPercentEncoding(); }
}  // namespace

QUrl BuildReportMailLink(const QString& report, const QString& logPath) {
    const QByteArray prefix =
        "mailto:" + ReportAddress().toUtf8() + "?subject=" + Encode(ProgramVersionText() + " crash report") + "&body=";
    QString body = "What were you doing when it happened?\n\n\n\n" + report + "\nPlease attach the log file: " + logPath + "\n";
    const QStringList lines = ReadLogTail(60, logPath);
    const int64_t budget = 1900 - Encode(body + "\n--- Log ---\n").size() - prefix.size();
    QString tail;
    int64_t sum = 0;
    for (int i = lines.size() - 1; i >= 0; --i) {
        sum += Encode(lines[i] + "\n").size();
        if (sum > budget) break;
        tail = lines[i] + "\n" + tail;
    }
    if (!tail.isEmpty()) body += "\n--- Log ---\n" + tail;
    QByteArray encoded = Encode(body);
    if (encoded.size() + prefix.size() > 1900) encoded = Encode(body.left(400));
    return QUrl::fromEncoded(prefix + encoded, QUrl::TolerantMode);
}

QString CopyReportText(const QString& report, const QString& logPath) {
    return "To: " + ReportAddress() + "\n\n" + report + "\n\n--- Log ---\n" + ReadLogTail(200, logPath).join("\n");
}

ErrorDialog::ErrorDialog(const QString& error, const QString& savedMessage) {
    reportText = BuildReportText(error);
    savedText = savedMessage.isEmpty()
                    ? QString("Unsaved work will be lost, however backups may be available in the project folder "
                              "depending on your settings.")
                    : savedMessage;
    setFixedSize(400, 400);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet("font-size: 12px;");
    auto* box = new QVBoxLayout();
    box->setSpacing(12);
    box->addWidget(new QLabel("A fatal error has occurred!"));
    auto* text = new QPlainTextEdit();
    text->setReadOnly(true);
    text->setStyleSheet("font-family: Consolas");
    text->setPlainText(reportText);
    box->addWidget(text);
    auto* instruction = new QLabel("Please send the error to Veltrum (" + ReportAddress() +
                                   ") with the log file and what you were doing when it happened. If it happens with a "
                                   "certain project, attach the project folder as a .zip too.");
    instruction->setWordWrap(true);
    box->addWidget(instruction);

    auto* reportRow = new QHBoxLayout();
    auto* viewLog = new QPushButton("View log");
    auto* sendMail = new QPushButton("Send email");
    auto* copy = new QPushButton("Copy report");
    for (QPushButton* b : {viewLog, sendMail, copy}) {
        b->setFixedHeight(42);
        reportRow->addWidget(b);
    }
    sendMail->setToolTip("Writes an email to " + ReportAddress() +
                         " in your mail program with the error and the end of the log.");
    copy->setToolTip("Copies the error and the end of the log, to paste into webmail (send it to " + ReportAddress() + ").");
    connect(viewLog, &QPushButton::released, this, [] { QDesktopServices::openUrl(QUrl::fromLocalFile(ErrorLogPath())); });
    connect(sendMail, &QPushButton::released, this, [this] { QDesktopServices::openUrl(BuildReportMailLink(reportText)); });
    connect(copy, &QPushButton::released, this, [this, copy] {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(CopyReportText(reportText));
        copy->setText("Copied!");
    });
    box->addLayout(reportRow);

    auto* saved = new QLabel(savedText);
    saved->setWordWrap(true);
    box->addWidget(saved);

    auto* closeRow = new QHBoxLayout();
    closeRow->setAlignment(Qt::AlignRight);
    auto* restart = new QPushButton("Restart");
    auto* bruh = new QPushButton("Bruh");
    restart->setFixedSize(88, 28);
    bruh->setFixedSize(88, 28);
    connect(restart, &QPushButton::released, this, [this] {
        QStringList args;
        bool encoder = false;
        try {
            encoder = Services::EncoderMode();
        } catch (...) {
        }
        if (encoder) args = QCoreApplication::arguments().mid(1);
        QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
        close();
    });
    connect(bruh, &QPushButton::released, this, [this] { close(); });
    closeRow->addWidget(restart);
    closeRow->addWidget(bruh);
    box->addLayout(closeRow);
    setLayout(box);
    if (!IsUiCrawl()) exec();
}

ErrorDialog::~ErrorDialog() = default;

}  // namespace CppProject
