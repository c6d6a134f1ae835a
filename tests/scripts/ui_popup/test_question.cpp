// question: answers given in advance by the self-test harness (counted and
// logged, nothing shown), a shown box clicked by the test, and an unattended
// run that answers No to a question no test announced.
#include "scripts/ui/popups/question.h"

#include "tests/builtins/test_draw_support.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/log/log.h"
#include "runtime/app/encoder.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Question : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::EnsureWidgetApplication();
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        for (const char* event : {info->createEvent, info->destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        a->question_test_answer = -1;
        saved = QuestionState();
    }
    void TearDown() override {
        QuestionState() = saved;
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    app* a = nullptr;
    QuestionTestState saved;
};

TEST_F(Question, TheTestAnswersInAdvanceWithoutABox) {
    for (double answer : {1.0, 0.0}) {
        a->question_test_answer = answer;
        LogCapture log;
        EXPECT_EQ(question(VarType("Replace the file?")), answer);
        EXPECT_TRUE(log.Lines().contains(QStringLiteral("Question answered by the test: %1, Replace the file?").arg(answer)))
            << log.Lines().join('\n').toStdString();
    }
    EXPECT_EQ(a->question_test_count, 2);
    EXPECT_EQ(a->question_test_last.ToStr().ToQString(), "Replace the file?");
}

TEST_F(Question, AShownBoxIsClickedByTheTest) {
    qputenv("ZB_QUESTION_DELAY_MS", "5");
    for (double answer : {3.0, 2.0}) {
        a->question_test_answer = answer;
        EXPECT_EQ(question(VarType("Shown?")), answer - 2);
    }
    qunsetenv("ZB_QUESTION_DELAY_MS");
    EXPECT_EQ(a->question_test_count, 2);
}

TEST_F(Question, AnUnannouncedQuestionInAnUnattendedRunIsAnsweredNo) {
    QuestionState().unattended = 1;
    QuestionState().allowUnanswered = false;
    const int64_t before = QuestionState().unexpectedCount;
    LogCapture log;
    EXPECT_EQ(question(VarType("Really\n  quit?")), 0);
    EXPECT_EQ(QuestionState().unexpectedCount, before + 1);
    EXPECT_TRUE(log.Lines().join('\n').contains("unexpected question (answered No without the dialog): Really quit?"));
    EXPECT_EQ(a->question_test_count, 0) << "only questions the test answers are counted";
}

TEST_F(Question, TheHeadlessEncoderAnswersNoWithoutABox) {
    world_test_encoder_mode(1);
    LogCapture log;
    const double answer = question(VarType("Overwrite the movie?"));
    world_test_encoder_mode(-1);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(log.Lines().join('\n').contains("Question in the encoder, answered No: Overwrite the movie?"))
        << log.Lines().join('\n').toStdString();
}

TEST(YesNo, TextsAndPositiveNumbersAreYes) {
    const struct {
        VarType value;
        const char* expected;
    } cases[] = {{VarType(int64_t(1)), "yes"}, {VarType(0.5), "yes"},         {VarType(""), "yes"},
                 {VarType("no"), "yes"},       {VarType(int64_t(0)), "no"},   {VarType(-1.0), "no"},
                 {VarType(), "no"}};
    for (const auto& c : cases) EXPECT_EQ(yesno(c.value).ToQString(), QString::fromLatin1(c.expected));
}

}  // namespace
}  // namespace CppProject
