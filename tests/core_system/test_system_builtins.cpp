// The system built-ins: character codes, Base64, environment, folders, the
// interface scale rules, the log, ending the program and the message boxes
// with the self-test answers (run on the offscreen platform).
#include "runtime/builtins/core/system_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/string_table.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace CppProject;

namespace {

class SystemEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_system_builtins";
        static char* argv[] = {name, nullptr};
        // No test waits on a real display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
        StringType::Table::AddThread(QThread::currentThread());
        StringType::InternLiteral("");
    }
};

::testing::Environment* const systemEnvironment = ::testing::AddGlobalTestEnvironment(new SystemEnvironment);

StringType S(const char* text) { return StringType::FromCStr(text); }
QString Q(const StringType& s) { return s.ToQString(); }

}  // namespace

TEST(SystemBuiltins, CharacterCodes) {
    EXPECT_EQ(Q(chr(65)), QStringLiteral("A"));
    const QString emoji = Q(chr(128512));
    ASSERT_EQ(emoji.size(), 2);
    EXPECT_TRUE(emoji.at(0).isHighSurrogate());
    EXPECT_EQ(Q(chr(0x110000)), QString(QChar(0xFFFD)));
    EXPECT_EQ(ord(S("")), 0);
    EXPECT_EQ(ord(S("Zebra")), 90);
    EXPECT_EQ(ord(StringType::FromQString(emoji + "x")), 0xD83D);
}

TEST(SystemBuiltins, Base64DecodesLenientlyUpToAZeroByte) {
    struct Case {
        const char* encoded;
        const char* decoded;
    };
    for (const Case& c : {Case{"", ""}, Case{"QUJD", "ABC"}, Case{"QU!J D", "ABC"}, Case{"QQBC", "A"},
                          Case{"w6k=", "\xC3\xA9"}}) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Q(base64_decode(S(c.encoded))), QString::fromUtf8(c.decoded));
    }
}

TEST(SystemBuiltins, EnvironmentIsReadOnEveryCall) {
    unsetenv("ZB_SYSTEM_TEST_VARIABLE");
    EXPECT_EQ(Q(environment_get_variable(S("ZB_SYSTEM_TEST_VARIABLE"))), QString());
    setenv("ZB_SYSTEM_TEST_VARIABLE", "caf\xC3\xA9", 1);
    EXPECT_EQ(Q(environment_get_variable(S("ZB_SYSTEM_TEST_VARIABLE"))), QString::fromUtf8("caf\xC3\xA9"));
    unsetenv("ZB_SYSTEM_TEST_VARIABLE");
}

TEST(SystemBuiltins, FoldersFollowTheProgramFolder) {
    SetProgramFolder(QStringLiteral("/opt/studio"));
    EXPECT_EQ(Q(user_directory_get()), QStringLiteral("/opt/studio/Data/"));
    EXPECT_EQ(Q(projects_directory_get()), QStringLiteral("/opt/studio/Projects/"));
    EXPECT_EQ(Q(skins_directory_get()), QStringLiteral("/opt/studio/Skins/"));
    SetProgramFolder(QString());
    EXPECT_EQ(Q(user_directory_get()), QCoreApplication::applicationDirPath() + "/Data/");
    EXPECT_TRUE(Q(drivers_url_get()).startsWith("https://"));
}

TEST(SystemBuiltins, InterfaceScaleRules) {
    EXPECT_EQ(InterfaceScaleFromDpi(96), 1);
    EXPECT_EQ(InterfaceScaleFromDpi(144), 1);
    EXPECT_EQ(InterfaceScaleFromDpi(192), 2);
    const QRect wide(0, 0, 1920, 1040);
    const QRect small(0, 0, 700, 400);
    EXPECT_DOUBLE_EQ(InterfaceScaleScreenLimit(&wide), 1040.0 / 450.0);
    EXPECT_EQ(InterfaceScaleScreenLimit(nullptr), 4);
    EXPECT_DOUBLE_EQ(InterfaceScaleClamp(10, InterfaceScaleScreenLimit(&wide)), 1040.0 / 450.0);
    EXPECT_EQ(InterfaceScaleClamp(0.2, InterfaceScaleScreenLimit(&wide)), 0.5);
    EXPECT_EQ(InterfaceScaleClamp(1.5, InterfaceScaleScreenLimit(&small)), 1);
    EXPECT_EQ(InterfaceScaleClamp(3, 4), 3);
}

namespace {
int scaleChanges = 0;
void CountScaleChange(double) { ++scaleChanges; }
}  // namespace

TEST(SystemBuiltins, SettingTheInterfaceScaleTellsTheShellOnlyOnAChange) {
    SystemBuiltinsHost host;
    host.interfaceScaleChanged = &CountScaleChange;
    SetSystemBuiltinsHost(host);
    scaleChanges = 0;
    interface_scale_set(0.75);
    EXPECT_EQ(interface_scale_get(), 0.75);
    interface_scale_set(0.75);
    EXPECT_EQ(scaleChanges, 1);
    interface_scale_set(0.1);
    EXPECT_EQ(interface_scale_get(), 0.5);
    interface_scale_set(1);
    EXPECT_EQ(scaleChanges, 3);
    SetSystemBuiltinsHost(SystemBuiltinsHost());
}

TEST(SystemBuiltins, LogAndEnd) {
    LogCapture log;
    log_message(S("a line of the script"));
    show_debug_message(S("another"));
    EXPECT_EQ(log.Lines(), (QStringList{"a line of the script", "another"}));
    EXPECT_THROW(game_end(), AppEndRequest);
    EXPECT_TRUE(is_cpp());
    EXPECT_EQ(platform_get(), 0);
}

TEST(SystemBuiltins, QuestionsOfSelfTestRunsAnswerNoWithoutABox) {
    QuestionTestState& state = QuestionState();
    struct Case {
        const char* test;
        bool unattended;
    };
    for (const Case& c : {Case{"1", true}, Case{"mcsetup", true}, Case{"democrawl", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.test ? c.test : "unset");
        if (c.test)
            setenv("ZB_PHYSICS_TEST", c.test, 1);
        else
            unsetenv("ZB_PHYSICS_TEST");
        state.unattended = -1;
        EXPECT_EQ(question_unattended(), c.unattended);
    }

    setenv("ZB_PHYSICS_TEST", "1", 1);
    state = QuestionTestState();
    LogCapture log;
    EXPECT_FALSE(show_question(S("Save   the\nproject? ")));
    EXPECT_EQ(state.unexpectedCount, 1);
    state.allowUnanswered = true;
    EXPECT_FALSE(show_question(S("Overwrite?")));
    EXPECT_EQ(state.unexpectedCount, 1);
    EXPECT_EQ(log.Lines(),
              (QStringList{"Physics test: FAILED, unexpected question (answered No without the dialog): Save the project?",
                           "Question not shown in the self-test run, answered No (expected by the test): Overwrite?"}));
    unsetenv("ZB_PHYSICS_TEST");
    state = QuestionTestState();
}

TEST(SystemBuiltins, APendingTestAnswerPressesItsButton) {
    setenv("ZB_QUESTION_DELAY_MS", "20", 1);
    QuestionTestState& state = QuestionState();
    state = QuestionTestState();
    state.unattended = 0;
    state.pendingAnswer = 1;
    EXPECT_TRUE(show_question(S("Continue?")));
    EXPECT_EQ(state.pendingAnswer, -1);
    state.pendingAnswer = 0;
    EXPECT_FALSE(show_question(S("Continue?")));
    unsetenv("ZB_QUESTION_DELAY_MS");
    state = QuestionTestState();
}

namespace {
// Runs a dialog after queueing Escape for it.
int ExecWithEscape(QDialog& dialog) {
    QTimer::singleShot(20, &dialog, [&dialog] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
    });
    return dialog.exec();
}
}  // namespace

TEST(SystemBuiltins, EscapeOnAThreeButtonBoxChoosesTheThirdButton) {
    SystemBuiltinsHost host;
    host.execDialog = &ExecWithEscape;
    SetSystemBuiltinsHost(host);
    EXPECT_EQ(show_message_ext(S("Unsaved"), S("Save changes?"), S("Save"), S("Don't save"), S("Cancel")), 2);
    SetSystemBuiltinsHost(SystemBuiltinsHost());
}
