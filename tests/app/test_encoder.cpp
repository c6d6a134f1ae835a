// Encoder process control: two processes contending for one jobs folder's
// lock, the started encoder's command line, environment and folder, watching
// and stopping only our own children, and replacing job files.
#include "runtime/app/encoder.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CppProject {
namespace {

StringType S(const QString& text) { return StringType::FromQString(text); }

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
}

void WriteScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0755), 0);
}

class EncoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        LogSetFolder(root);
    }
    void TearDown() override {
        encoder_unlock();
        SetEncoderProgramForTest(QString());
        LogSetFolder(QString());
    }
    QTemporaryDir dir;
    QString root;
    LogCapture capture;
};

TEST_F(EncoderTest, TwoProcessesContendForOneJobsFolder) {
    const QString jobs = root + "/Jobs";
    ASSERT_TRUE(QDir().mkpath(jobs));
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        char byte = encoder_lock(S(jobs)) ? 1 : 0;
        (void)!write(locked[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        encoder_unlock();
        byte = 1;
        (void)!write(locked[1], &byte, 1);
        (void)!read(release[0], &byte, 1);  // stays alive until told to go
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the first process takes the lock";

    // The same folder written other ways is the same lock; another letter
    // case names another folder here.
    for (const QString& same : {jobs, jobs + "/", jobs + "//", jobs + "/./", root + "/x/../Jobs"}) {
        EXPECT_TRUE(encoder_running(S(same))) << same.toStdString();
        EXPECT_FALSE(encoder_lock(S(same))) << same.toStdString();
    }
    EXPECT_FALSE(encoder_running(S(root + "/JOBS")));

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    ASSERT_EQ(read(locked[0], &byte, 1), 1);  // the first process gave it up
    EXPECT_FALSE(encoder_running(S(jobs)));
    EXPECT_TRUE(encoder_lock(S(jobs + "/")));
    EXPECT_TRUE(encoder_running(S(jobs)));  // also in the holding process
    EXPECT_TRUE(encoder_lock(S(root)));     // one lock per process: already held
    encoder_unlock();
    EXPECT_FALSE(encoder_running(S(jobs)));

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(EncoderTest, StartedEncoderGetsItsArgumentsFilteredEnvironmentAndProgramFolder) {
    const QString program = root + "/bin/fake encoder";
    ASSERT_TRUE(QDir().mkpath(root + "/bin"));
    WriteScript(program,
                "cd \"$(dirname \"$0\")\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                "env > env.txt\npwd > cwd.txt\n");
    SetEncoderProgramForTest(program);
    setenv("ZB_SERVICES_TEST", "1", 1);
    setenv("zb_services_lower", "1", 1);
    setenv("SERVICES_KEPT", "yes", 1);
    const int64_t pid = encoder_start(S(root + "/my jobs//"), S(""), true);
    unsetenv("ZB_SERVICES_TEST");
    unsetenv("zb_services_lower");
    unsetenv("SERVICES_KEPT");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(encoder_process_wait(pid, 10000));
    EXPECT_FALSE(encoder_process_alive(pid));

    EXPECT_EQ(ReadText(root + "/bin/args.txt"), "--encoder\n--jobs\n" + root + "/my jobs\n");
    const QStringList env = ReadText(root + "/bin/env.txt").split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(env.contains("SERVICES_KEPT=yes"));
    EXPECT_TRUE(env.filter(QRegularExpression("^zb_", QRegularExpression::CaseInsensitiveOption)).isEmpty());
    EXPECT_EQ(ReadText(root + "/bin/cwd.txt").trimmed(), root + "/bin");
    const QStringList started = capture.Lines().filter("Started the encoder, process ");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], QString("Started the encoder, process %1: \"%2\" --encoder --jobs \"%3/my jobs\"")
                              .arg(pid)
                              .arg(program, root));

    EXPECT_EQ(EncoderArguments("/j/", "/a/"), (QStringList{"--encoder", "--jobs", "/j", "--assets", "/a/"}));
    EXPECT_EQ(EncoderEnvironment({"b=1", "ZB_X=1", "A=2", "Zb_y=3", "a=1", "ZBX=4"}),
              (QStringList{"a=1", "A=2", "b=1", "ZBX=4"}));
}

TEST_F(EncoderTest, OnlyOurOwnChildrenAreWatchedAndStopped) {
    const QString program = root + "/sleeper";
    WriteScript(program, "exec sleep 30\n");
    SetEncoderProgramForTest(program);
    const int64_t pid = encoder_start(S(root), S(""), false);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(encoder_process_alive(pid));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(encoder_process_wait(pid, -5));  // polls once
    EXPECT_FALSE(encoder_process_wait(pid, 100));
    EXPECT_LT(timer.elapsed(), 2000);
    encoder_process_stop(pid);
    EXPECT_FALSE(encoder_process_alive(pid));
    EXPECT_TRUE(encoder_process_wait(pid, 1000));

    // Ids that are not our children: never watched, never signalled.
    const pid_t stranger = fork();
    if (stranger == 0) {
        pause();
        _exit(0);
    }
    EXPECT_FALSE(encoder_process_alive(stranger));
    encoder_process_stop(stranger);
    EXPECT_EQ(waitpid(stranger, nullptr, WNOHANG), 0) << "a process we did not start must live on";
    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    encoder_process_stop(getpid());
    EXPECT_FALSE(encoder_process_alive(0));
    timer.restart();
    EXPECT_TRUE(encoder_process_wait(0, 1000));
    EXPECT_LT(timer.elapsed(), 500);
}

TEST_F(EncoderTest, ReplacingAJobFileRetriesThenWarnsOnce) {
    QFile(root + "/job.tmp").open(QIODevice::WriteOnly);
    QFile target(root + "/job.json");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("old");
    target.close();
    EXPECT_TRUE(encoder_file_replace(S(root + "/job.tmp"), S(root + "/job.json")));
    EXPECT_EQ(ReadText(root + "/job.json"), "");

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(encoder_file_replace(S(root + "/gone.tmp"), S(root + "/job.json")));
    EXPECT_GE(timer.elapsed(), 1900);
    const QStringList warnings = capture.Lines().filter("[WARNING] ");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("[WARNING] Could not replace " + root + "/job.json with " + root +
                                       "/gone.tmp in CppProject::encoder_file_replace:"));
}

TEST_F(EncoderTest, TheSelfTestOverrideDecidesEncoderMode) {
    const bool detected = EncoderModeActive();
    world_test_encoder_mode(1);
    EXPECT_TRUE(encoder_mode_get());
    EXPECT_EQ(LogFileName(), "encoder_log.txt");
    encoder_idle_set(true);
    EXPECT_TRUE(EncoderIdleActive());
    world_test_encoder_mode(0);
    EXPECT_FALSE(encoder_mode_get());
    EXPECT_FALSE(EncoderIdleActive());
    EXPECT_EQ(LogFileName(), "log.txt");
    world_test_encoder_mode(-1);
    EXPECT_EQ(encoder_mode_get(), detected);
    encoder_idle_set(false);
}

}  // namespace
}  // namespace CppProject
