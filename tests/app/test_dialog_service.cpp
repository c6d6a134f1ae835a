// Window services: taskbar progress values and states, beep kinds, and the
// answers dialogs take in test runs.
#include "runtime/app/dialog_service.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cmath>

namespace CppProject {
namespace {

TEST(WindowServicesTest, TaskbarProgressAndBeepKindsTruncateTheirArguments) {
    EXPECT_EQ(window_taskbar_progress_value_set_native(0.5), 0);
    EXPECT_EQ(TaskbarProgressNow().completed, 500u);
    window_taskbar_progress_value_set_native(-1);
    EXPECT_EQ(TaskbarProgressNow().completed, 0u);
    struct StateCase {
        double state;
        TaskbarState expected;
    } const states[] = {{2, TaskbarState::Normal},  {3, TaskbarState::None},   {8.9, TaskbarState::Paused},
                        {1, TaskbarState::Indeterminate}, {4, TaskbarState::Error}, {NAN, TaskbarState::None}};
    for (const StateCase& c : states) {
        window_taskbar_progress_state_set_native(c.state);
        EXPECT_EQ(TaskbarProgressNow().state, c.expected) << c.state;
    }
    window_beep_native(2.9);
    EXPECT_EQ(LastSystemSound(), SystemSound::Question);
    window_beep_native(7);
    EXPECT_EQ(LastSystemSound(), SystemSound::Ok);
    EXPECT_EQ(window_maximize_native(StringType()), 0);
    EXPECT_EQ(window_set_focus_native(StringType()), 0);
}

TEST(WindowServicesTest, TestRunsAnswerDialogsWithoutShowingThem) {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    QTemporaryDir dir;
    LogSetFolder(dir.path());
    LogCapture capture;

    QMessageBox question;
    question.setText("Save the\nproject?");
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::No);
    EXPECT_EQ(DialogTestRunAnswer(question), int(QMessageBox::No));
    EXPECT_FALSE(question.isVisible());

    QMessageBox message;
    message.setText("Done");
    message.setStandardButtons(QMessageBox::Ok);
    EXPECT_EQ(DialogTestRunAnswer(message), int(QMessageBox::Ok));

    QDialog plain;
    plain.setWindowTitle("Pick a folder");
    EXPECT_EQ(DialogTestRunAnswer(plain), int(QDialog::Rejected));
    EXPECT_EQ(capture.Lines(), (QStringList{"Dialog not shown in a test run: Save the project?",
                                            "Dialog not shown in a test run: Done",
                                            "Dialog not shown in a test run: Pick a folder"}));
    LogSetFolder(QString());
}

}  // namespace
}  // namespace CppProject
