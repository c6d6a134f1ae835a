// The program as a process: the real shell with test scripts bound to the
// app events (tests/app/fixture). Each run copies the program into a fresh
// folder, so its "Data/" and log are the run's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct FixtureRun {
    int exitCode = -1;
    bool finished = false;
    QString folder;   // the program's folder
    QStringList log;  // lines without their time stamp
    bool display = false;  // windows and GL need one (the tests run under xvfb-run)
};

QStringList ReadLog(const QString& path) {
    QStringList lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        // The time (the locale's long format, which may carry a zone name)
        // and its space go.
        static const QRegularExpression stamp("^[0-9]{1,2}:[0-9]{2}:[0-9]{2}( [A-Z+0-9-]+)? ");
        lines << in.readLine().remove(stamp);
    }
    return lines;
}

FixtureRun RunFixture(QTemporaryDir& dir, const QString& mode, const QStringList& extraEnv = {}) {
    FixtureRun run;
    run.display = qEnvironmentVariableIsSet("DISPLAY");
    if (!run.display) return run;
    run.folder = dir.path() + "/program";
    QDir().mkpath(run.folder);
    const QString program = run.folder + "/app_fixture";
    QFile::copy(ZB_APP_FIXTURE, program);
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZB_APP_FIXTURE_MODE", mode);
    env.insert("ZB_APP_FIXTURE_DIR", dir.path());
    env.insert("XDG_DATA_HOME", dir.path() + "/xdg");
    env.insert("ZB_NO_FATAL_DIALOG", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, QStringList());
    run.finished = p.waitForFinished(120000);
    if (!run.finished) p.kill();
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.log = ReadLog(run.folder + "/Data/log.txt");
    return run;
}

// The index of the first line at or after `from` that starts with prefix
// (or with one of the "|"-separated prefixes); -1.
int Find(const QStringList& log, const QString& prefix, int from = 0) {
    const QStringList options = prefix.split('|');
    for (int i = from; i < log.size(); ++i)
        for (const QString& option : options)
            if (log[i].startsWith(option)) return i;
    return -1;
}

}  // namespace

TEST(AppProcess, ThreeTicksThenGameEndExitsCleanlyWithTheStartupLinesInOrder) {
    QTemporaryDir dir;
    const FixtureRun run = RunFixture(dir, "end3");
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.log.join("\n").toStdString();
    const QStringList order = {"Version: Tav Razezud ", "Platform: Linux x64", "Executable: 64-bit", "OS: ",
                               QString("working_directory: ") + run.folder + "/", QString("user_directory: ") + run.folder + "/Data/",
                               "DPI: ", "OpenMP max threads: ", "Created temporary folder |Found temporary folder ", "Minecraft saves: /nonexistent/saves",
                               "Highest Monitor Refresh rate : ", "Graphics device: ", "Load resources", "Resources loaded",
                               "Initialize OpenAL", "Audio ", "Test script: app_event_create", "Test script: step 1",
                               "Test script: step 3", "App end requested", "Test script: app_event_game_end 1"};
    int at = 0;
    for (const QString& line : order) {
        const int found = Find(run.log, line, at);
        ASSERT_GE(found, 0) << "missing after line " << at << ": " << line.toStdString() << "\n"
                            << run.log.join("\n").toStdString();
        at = found + 1;
    }
    EXPECT_EQ(Find(run.log, "Test script: step 4"), -1) << "a tick ran after the end request";
    EXPECT_TRUE(run.log.filter("Highest Monitor Refresh rate : ").first().endsWith("Hz"));
}

TEST(AppProcess, TheAudioBuiltInsSeeTheShellsAudioFlagAfterStartUp) {
    QTemporaryDir dir;
    // OpenAL's null output opens everywhere, so start-up turns audio on.
    const FixtureRun run = RunFixture(dir, "end3", {"ALSOFT_DRIVERS=null"});
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    const int opened = Find(run.log, "Audio is supported");
    ASSERT_GE(opened, 0) << run.log.join("\n").toStdString();
    EXPECT_GT(Find(run.log, "Test script: audio built-ins see audio on", opened), opened) << run.log.join("\n").toStdString();
}

TEST(AppProcess, InATestRunTheDialogRunnerTakesTheDefaultAnswerWithoutShowingIt) {
    QTemporaryDir dir;
    // Outside a UI crawl (which skips every dialog), with dialogs off for the run.
    const FixtureRun run = RunFixture(dir, "dialog", {"ZB_UI_CRAWL=0", "ZB_NO_FATAL_DIALOG=1"});
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const int shown = Find(run.log, "Dialog not shown in a test run: Overwrite?");
    ASSERT_GE(shown, 0) << run.log.join("\n").toStdString();
    const int answered = Find(run.log, "Test script: dialog answer", shown);
    ASSERT_GT(answered, shown) << run.log.join("\n").toStdString();
    // The default button's code (QMessageBox::No), and no modal loop entered.
    EXPECT_EQ(run.log[answered], "Test script: dialog answer 65536");
}

TEST(AppProcess, ARefusedEndRequestLeavesTheLoopRunning) {
    QTemporaryDir dir;
    const FixtureRun run = RunFixture(dir, "refuse");
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const int refused = Find(run.log, "Test script: app_event_game_end 1");
    ASSERT_GE(refused, 0);
    EXPECT_GE(Find(run.log, "Test script: step 6", refused), 0) << run.log.join("\n").toStdString();
    EXPECT_GE(Find(run.log, "Test script: app_event_game_end 2", refused), 0);
}

TEST(AppProcess, FatalErrorInATestRunSavesTheCrashCopyAndExitsWithCode1) {
    QTemporaryDir dir;
    const FixtureRun run = RunFixture(dir, "fatal", {"ZB_PHYSICS_TEST=1"});
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QFileInfo(dir.path() + "/a.b.crash.zbproject").size() > 0);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/a.b.crash.zbproject.tmp"));
    const int fatal = Find(run.log, "[FATAL ERROR] Test failure in a step");
    ASSERT_GE(fatal, 0) << run.log.join("\n").toStdString();
    const int saving = Find(run.log, "Saving the project after the error to " + dir.path() + "/a.b.crash.zbproject", fatal);
    const int saved = Find(run.log, "Project saved after the error", saving);
    const int closed = Find(run.log, "Closed without the error dialog (test run), exit code 1: Test failure in a step", saved);
    EXPECT_TRUE(saving > fatal && saved > saving && closed > saved) << run.log.join("\n").toStdString();
}

TEST(AppProcess, AnyExceptionReachingTheFrameTimerTakesTheFatalPath) {
    QTemporaryDir dir;
    const FixtureRun run = RunFixture(dir, "throw", {"ZB_PHYSICS_TEST=1"});
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_GE(Find(run.log, "Closed without the error dialog (test run), exit code 1: Unexpected error: boom"), 0)
        << run.log.join("\n").toStdString();
}

TEST(AppProcess, ClosingTheMainWindowFreesTheRegisteredValueArraysBeforeTheHandlerGoes) {
    QTemporaryDir dir;
    const FixtureRun run = RunFixture(dir, "arrays");
    if (!run.display) GTEST_SKIP() << "no display";
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const int asked = Find(run.log, "Test script: at the close question 1 registered, length 3");
    ASSERT_GE(asked, 0) << run.log.join("\n").toStdString();
    EXPECT_GT(Find(run.log, "Test: handler deleted with 0 registered, length 0", asked), asked)
        << run.log.join("\n").toStdString();
}
