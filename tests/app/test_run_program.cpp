// Running programs with an argument list (no shell) and the links that may
// be opened from data.
#include "runtime/app/run_program.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace CppProject {
namespace {

TEST(RunProgramTest, WaitedProgramsGiveTheirExitCodeAndMissingOnesMinusOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LogSetFolder(dir.path());
    LogCapture capture;
    EXPECT_EQ(RunProgram::Execute("/bin/sh", "-c \"exit 3\"", true), 3);
    EXPECT_EQ(RunProgram::Execute("/bin/sh", "-c \"exit 0\"", true), 0);
    EXPECT_EQ(RunProgram::Execute(dir.path() + "/missing", "", true), -1);
    EXPECT_EQ(RunProgram::Execute(dir.path() + "/missing", "", false), -1);
    const QStringList warnings = capture.Lines().filter("[WARNING] ");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("[WARNING] Could not run " + dir.path() + "/missing in CppProject::lib_execute:"));
    EXPECT_TRUE(warnings[1].startsWith("[WARNING] Could not start " + dir.path() + "/missing in "));

    // The arguments reach the program as they are: no shell sees them.
    const QString marker = dir.path() + "/made_by_a_shell";
    EXPECT_EQ(RunProgram::Execute("/bin/echo", "$(touch " + marker + ") ; touch " + marker, true), 0);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(RunProgram::Execute("/bin/sh", "-c \"touch '" + marker + "'\"", false), 1);
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i) QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker)) << "a detached start runs";

    if (IsUiCrawl()) {  // the shared test binary runs as a UI-crawl run
        capture.Clear();
        EXPECT_EQ(lib_execute(StringType::FromCStr("/bin/true"), StringType(), 1), 0);
        EXPECT_EQ(lib_open_url(StringType::FromCStr("https://example.org")), 0);
        EXPECT_EQ(capture.Lines(), (QStringList{"UI crawl: program not run: /bin/true",
                                                "UI crawl: link not opened: https://example.org"}));
    }
    LogSetFolder(QString());
}

TEST(RunProgramTest, ArgumentsSplitAtBlanksWithQuotesGrouping) {
    EXPECT_EQ(RunProgram::SplitArguments("-a  b"), (QStringList{"-a", "b"}));
    EXPECT_EQ(RunProgram::SplitArguments("\"/my dir/x\" -f \"\""), (QStringList{"/my dir/x", "-f", ""}));
    EXPECT_EQ(RunProgram::SplitArguments("\"say \\\"hi\\\"\""), QStringList{"say \"hi\""});
    EXPECT_TRUE(RunProgram::SplitArguments("   ").isEmpty());
}

TEST(RunProgramTest, OnlyWebAndMailLinksAndFoldersOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.path() + "/run.desktop").open(QIODevice::WriteOnly);
    EXPECT_EQ(RunProgram::LinkUrl("https://example.org/a?b=1&c=2").toString(), "https://example.org/a?b=1&c=2");
    EXPECT_EQ(RunProgram::LinkUrl("http://example.org").scheme(), "http");
    EXPECT_EQ(RunProgram::LinkUrl("mailto:x@example.org?body=a%0Ab").toEncoded(), "mailto:x@example.org?body=a%0Ab");
    EXPECT_EQ(RunProgram::LinkUrl(dir.path()), QUrl::fromLocalFile(dir.path()));
    for (const QString& refused : {dir.path() + "/run.desktop", QString("HTTPS://example.org"), QString("example.org"),
                                   QString("file:///etc/passwd"), QString("javascript:alert(1)"),
                                   QString("smb://host/share"), QString("http://"), QString("")})
        EXPECT_FALSE(RunProgram::LinkUrl(refused).isValid()) << refused.toStdString();
}

}  // namespace
}  // namespace CppProject
