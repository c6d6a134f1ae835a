// The log file: line forms, rotation at start-up, reopening a deleted or moved
// log, two copies sharing one log, the warning and fatal paths and the
// number formatting of messages.
#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTime>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace CppProject {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList Lines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// True when `prefix` is the locale's long time text of a moment in [before, after].
bool IsTimeText(const QString& prefix, QTime before, QTime after) {
    const QLocale locale = QLocale::system();
    for (QTime t = before; t <= after; t = t.addSecs(1)) {
        if (locale.toString(t, QLocale::LongFormat) == prefix) return true;
        if (t.addSecs(1) < t) break;  // midnight
    }
    return false;
}

// Each test gets its own log folder; the application object exists only in
// the tests that create one.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        LogSetFolder(folder.path());
        LogNestingLevel = 0;
    }
    void TearDown() override {
        LogNestingLevel = 0;
        LogSetFolder(QString());
    }
    QString LogPath() const { return folder.path() + QStringLiteral("/log.txt"); }

    QTemporaryDir folder;
};

// An application object for the tests of the kept-open handle.
struct App {
    int argc = 1;
    char name[9] = "test_log";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST_F(LogTest, FilePathIsTheDataFolderAndLogName) {
    EXPECT_EQ(LogFilePath(), LogPath());
    LogSetFolder(QString());
    // Without an application object the program folder is the executable's.
    EXPECT_EQ(LogFilePath(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
                                 QStringLiteral("/Data/log.txt"));
}

TEST_F(LogTest, ASetFileNameTakesTheLinesUntilItIsCleared) {
    LogWrite(QStringLiteral("first"));
    LogSetFileName(QStringLiteral("encoder_log.txt"));
    const QString encoderLog = folder.path() + QStringLiteral("/encoder_log.txt");
    EXPECT_EQ(LogFilePath(), encoderLog);
    LogWrite(QStringLiteral("second"));
    LogSetFileName(QString());
    EXPECT_EQ(LogFilePath(), LogPath());
    LogWrite(QStringLiteral("third"));

    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    };
    const QString main = read(LogPath()), encoder = read(encoderLog);
    EXPECT_TRUE(main.contains(QStringLiteral(" first\n")) && main.contains(QStringLiteral(" third\n"))) << main.toStdString();
    EXPECT_FALSE(main.contains(QStringLiteral("second")));
    EXPECT_TRUE(encoder.endsWith(QStringLiteral(" second\n"))) << encoder.toStdString();
    EXPECT_FALSE(encoder.contains(QStringLiteral("first")) || encoder.contains(QStringLiteral("third")));
}

TEST_F(LogTest, LineIsTimeSpaceIndentTextAndLineFeedInUtf8) {
    struct Case {
        int64_t level;
        QString text;
        QString tail;  // what follows the time text
    };
    const QString unicode = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x98\x80");
    const Case cases[] = {
        {0, QStringLiteral("plain"), QStringLiteral(" plain")},
        {2, QStringLiteral("nested"), QStringLiteral("       nested")},  // one space, then six
        {1, QString(), QStringLiteral("    ")},
        {-3, QStringLiteral("unbalanced"), QStringLiteral(" unbalanced")},
        {0, unicode, QStringLiteral(" ") + unicode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QFile::remove(LogPath());
        LogNestingLevel = c.level;
        const QTime before = QTime::currentTime();
        LogWrite(c.text);
        const QTime after = QTime::currentTime();
        const QByteArray bytes = ReadAll(LogPath());
        ASSERT_TRUE(bytes.endsWith(c.tail.toUtf8() + "\n")) << bytes.constData();
        EXPECT_FALSE(bytes.contains('\r'));
        EXPECT_EQ(bytes.count('\n'), 1);
        const QString prefix = QString::fromUtf8(bytes.left(bytes.size() - c.tail.toUtf8().size() - 1));
        EXPECT_TRUE(IsTimeText(prefix, before.addMSecs(-before.msec()), after)) << prefix.toStdString();
    }
}

TEST_F(LogTest, FatalLocationLineHasNeitherTimeNorIndent) {
    LogNestingLevel = 1;
    EXPECT_THROW(FatalErrorAt(QStringLiteral("Broken"), "CppProject::Thing::Do", 12), QString);
    const QStringList lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("    [FATAL ERROR] Broken")));
    EXPECT_EQ(lines[1], QStringLiteral("in CppProject::Thing::Do:12"));
}

TEST_F(LogTest, RotationMovesThePreviousLogAsideAndTheRunStartsEmpty) {
    WriteFile(LogPath(), "previous run\n");
    const QString leftover = LogPath() + QStringLiteral(".4242.1700000000000.old");
    WriteFile(leftover, "left by a copy that held it open\n");
    WriteFile(LogPath() + QStringLiteral("..old"), "matches with an empty middle\n");
    const QString unrelated[] = {LogPath() + QStringLiteral(".old"), LogPath() + QStringLiteral(".1.bak"),
                                 folder.path() + QStringLiteral("/other.txt.1.old")};
    for (const QString& path : unrelated) WriteFile(path, "keep\n");

    LogRotate(LogPath());
    EXPECT_FALSE(QFile::exists(LogPath()));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(LogPath() + QStringLiteral("..old")));
    for (const QString& path : unrelated) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    LogWrite(QStringLiteral("first line of this run"));
    const QStringList lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" first line of this run")));

    // No file at the path: only leftovers are removed.
    QFile::remove(LogPath());
    WriteFile(leftover, "x");
    LogRotate(LogPath());
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(LogTest, KeptHandleReopensALogDeletedOrMovedAway) {
    App app;
    LogWrite(QStringLiteral("one"));
    ASSERT_TRUE(QFile::remove(LogPath()));
    LogWrite(QStringLiteral("two"));
    QStringList lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" two")));

    const QString moved = folder.path() + QStringLiteral("/moved.txt");
    ASSERT_TRUE(QFile::rename(LogPath(), moved));
    LogWrite(QStringLiteral("three"));
    lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" three")));
    EXPECT_EQ(Lines(ReadAll(moved)).size(), 1);  // the moved file got nothing more

    // Rotation closes the handle; the next line opens the new file.
    LogRotate(LogPath());
    LogWrite(QStringLiteral("four"));
    lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" four")));
    LogClose();
}

TEST_F(LogTest, WithoutApplicationNoHandleStaysOpen) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    LogWrite(QStringLiteral("early line"));
    EXPECT_EQ(Lines(ReadAll(LogPath())).size(), 1);
    const QString canonical = QFileInfo(LogPath()).canonicalFilePath();
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files))
        EXPECT_NE(QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget(), canonical);
}

TEST_F(LogTest, ReadOnlyLogIsMadeWritableForTheOwnerOnly) {
    for (bool withApp : {false, true}) {
        SCOPED_TRACE(withApp);
        WriteFile(LogPath(), "older\n");
        ASSERT_EQ(::chmod(QFile::encodeName(LogPath()).constData(), 0444), 0);
        std::unique_ptr<App> app(withApp ? new App : nullptr);
        LogWrite(QStringLiteral("appended"));
        LogClose();
        const QStringList lines = Lines(ReadAll(LogPath()));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("older"));
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(LogPath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        QFile::remove(LogPath());
    }
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
    App app;
    constexpr int threads = 8, perThread = 400;
    const QString text = QStringLiteral("worker line with some length to make interleaving visible ") +
                         QString(200, QLatin1Char('x'));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                LogWrite(text + QString::number(t));
                if (i % 50 == 0) {
                    ++LogNestingLevel;
                    --LogNestingLevel;
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    LogClose();
    EXPECT_EQ(LogNestingLevel.load(), 0);
    const QStringList lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), threads * perThread);
    for (const QString& line : lines) {
        const int at = line.indexOf(text);
        ASSERT_GT(at, 0) << line.toStdString();
        ASSERT_EQ(line.size(), at + text.size() + 1) << line.toStdString();
    }
}

TEST_F(LogTest, TwoCopiesShareOneLog) {
    App app;
    EXPECT_EQ(LogTwoCopyTest(folder.path()), QString());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(LogTwoCopyTest(folder.path() + QStringLiteral("/missing")),
              QStringLiteral("the first copy could not open the file"));
}

TEST_F(LogTest, WarningAndFatalTextsReachLogAndObserver) {
    LogCapture capture;
    LogWarningAt(QStringLiteral("Variant: ToReal() invalid type String"), "CppProject::VarType::ToRealSlow", 291);
    LogWarning(QStringLiteral("plain warning"));
    QString thrown;
    try {
        FatalErrorAt(QStringLiteral("Out of range"), "CppProject::ArrType::At", 97);
    } catch (const QString& text) {
        thrown = text;
    }
    EXPECT_EQ(thrown, QStringLiteral("Out of range\nin CppProject::ArrType::At:97"));
    const QStringList expected = {
        QStringLiteral("[WARNING] Variant: ToReal() invalid type String in CppProject::VarType::ToRealSlow:291"),
        QStringLiteral("[WARNING] plain warning"),
        QStringLiteral("[FATAL ERROR] Out of range\nin CppProject::ArrType::At:97"),
    };
    EXPECT_EQ(capture.Lines(), expected);
    const QStringList lines = Lines(ReadAll(LogPath()));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" ") + expected[0]));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" [FATAL ERROR] Out of range")));
    EXPECT_EQ(lines[3], QStringLiteral("in CppProject::ArrType::At:97"));
}

TEST_F(LogTest, CaptureRestoresThePreviousObserver) {
    QStringList outer;
    SetLogLineObserver([&](const QString& text) { outer.append(text); });
    {
        LogCapture inner;
        LogWrite(QStringLiteral("inner"));
        EXPECT_EQ(inner.Lines(), QStringList{QStringLiteral("inner")});
    }
    LogWrite(QStringLiteral("outer"));
    SetLogLineObserver(nullptr);
    LogWrite(QStringLiteral("nobody"));
    EXPECT_EQ(outer, QStringList{QStringLiteral("outer")});
}

TEST(RealToQString, FixedNotationWithoutTrailingZeros) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 3, 2, "0.33"},   {2, 2, "2"},          {2.5, 2, "2.5"},        {-1e-9, 8, "-0"},
        {169, 8, "169"},        {100, 8, "100"},      {1.0 / 3, 8, "0.33333333"}, {0.5, 8, "0.5"},
        {0, 8, "0"},            {1e6, 8, "1000000"},  {-1, 8, "-1"},          {10041, 8, "10041"},
        {1e20, 2, "100000000000000000000"}, {-2.675, 2, "-2.67"}, {120, 0, "120"},
    };
    for (const Case& c : cases) EXPECT_EQ(RealToQString(c.x, c.decimals), QLatin1String(c.text)) << c.x;
}

TEST(TestRunSwitches, DialogSwitchIsReadEachTimeAndCrawlOnce) {
    const bool crawl = IsUiCrawl();
    ::setenv("ZB_UI_CRAWL", crawl ? "0" : "1", 1);
    EXPECT_EQ(IsUiCrawl(), crawl);  // kept for the run
    ::unsetenv("ZB_UI_CRAWL");

    ::unsetenv("ZB_NO_FATAL_DIALOG");
    ::setenv("ZB_PHYSICS_TEST", "", 1);
    EXPECT_EQ(IsTestRunWithoutDialog(), crawl);
    ::setenv("ZB_NO_FATAL_DIALOG", "1", 1);
    EXPECT_TRUE(IsTestRunWithoutDialog());
    ::setenv("ZB_NO_FATAL_DIALOG", "yes", 1);
    EXPECT_EQ(IsTestRunWithoutDialog(), crawl);
    ::setenv("ZB_PHYSICS_TEST", "ragdoll", 1);
    EXPECT_TRUE(IsTestRunWithoutDialog());
    ::unsetenv("ZB_PHYSICS_TEST");
    ::unsetenv("ZB_NO_FATAL_DIALOG");
}

}  // namespace
}  // namespace CppProject
