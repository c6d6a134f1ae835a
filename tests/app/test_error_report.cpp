// The error dialog's report: the log tail, the mail link's size budget and
// encoding, the copied report, and the dialog's saved-work text.
#include "runtime/app/error_dialog.h"
#include "runtime/log/log.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdlib>

using namespace CppProject;

namespace {
QString WriteLog(QTemporaryDir& dir, int lines) {
    const QString path = dir.path() + "/log.txt";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&f);
    for (int i = 1; i <= lines; ++i) out << "12:00:00 line " << i << "\n";
    return path;
}
}  // namespace

TEST(ErrorReport, CopiedReportHoldsTheLast200LinesAndAnEmptyLogStillHasItsHeader) {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, 500);
    const QString copied = CopyReportText("boom", path);
    EXPECT_TRUE(copied.startsWith("To: " + ReportAddress() + "\n\nboom\n\n--- Log ---\n12:00:00 line 301\n"));
    EXPECT_TRUE(copied.endsWith("line 500"));
    const QString empty = CopyReportText("boom", WriteLog(dir, 0));
    EXPECT_TRUE(empty.endsWith("\n\n--- Log ---\n"));
}

TEST(ErrorReport, MailLinkKeepsTheNewestLinesThatFitIn1900Bytes) {
    QTemporaryDir dir;
    const QString path = WriteLog(dir, 500);
    const QUrl link = BuildReportMailLink("boom in Caf\u00e9.zbproject", path);
    const QByteArray encoded = link.toEncoded();
    EXPECT_LE(encoded.size(), 1900);
    EXPECT_TRUE(encoded.startsWith("mailto:" + ReportAddress().toUtf8() + "?subject="));
    EXPECT_TRUE(encoded.contains("Caf%C3%A9")) << "UTF-8 percent-encoded";
    EXPECT_TRUE(encoded.contains("line%20500%0A"));
    EXPECT_FALSE(encoded.contains("line%20440%0A")) << "lines before the last 60 are never taken";
    // Without a log there is no log part at all.
    const QByteArray bare = BuildReportMailLink("boom", dir.path() + "/missing.txt").toEncoded();
    EXPECT_FALSE(bare.contains("---%20Log%20---"));
}

TEST(ErrorReport, AReportLongerThanTheBudgetIsCutTo400Characters) {
    QTemporaryDir dir;
    const QString longError(3000, 'x');
    const QByteArray encoded = BuildReportMailLink(longError, WriteLog(dir, 10)).toEncoded();
    const QByteArray body = encoded.mid(encoded.indexOf("&body=") + 6);
    EXPECT_EQ(QByteArray::fromPercentEncoding(body).size(), 400);
}

TEST(ErrorReport, DialogInACrawlRunIsBuiltButNotShownAndNamesTheSavedCopy) {
    if (!Testing::ShellGui()) GTEST_SKIP() << "no application";
    ASSERT_TRUE(IsUiCrawl()) << "the shell tests run as a crawl run (shell_test_support)";
    ErrorDialog saved("boom", "Your project was saved to /p/a.crash.zbproject before closing.");
    EXPECT_EQ(saved.savedText, "Your project was saved to /p/a.crash.zbproject before closing.");
    ErrorDialog unsaved("boom", QString());
    EXPECT_TRUE(unsaved.savedText.startsWith("Unsaved work will be lost"));
    EXPECT_TRUE(unsaved.reportText.startsWith("boom\nVersion: Tav Razezud "));
}
