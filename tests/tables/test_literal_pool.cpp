// The literal pool generated from the program's sources, interned the way
// start-up interns it.
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

using CppProject::LiteralPoolSize;
using CppProject::StringType;

namespace {

int64_t firstRunTimeId = -1;

class PoolEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        StringType::Table::AddThread(QThread::currentThread());
        CppProject::InternLiteralTable();
        firstRunTimeId = StringType::FromQString(QStringLiteral("no script writes this text")).Id();
    }
};

::testing::Environment* const poolEnvironment = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

}  // namespace

TEST(LiteralPool, RunTimeIdsStartAtThePoolSize) {
    ASSERT_GE(LiteralPoolSize(), 1);
    EXPECT_EQ(StringType::LiteralCount(), LiteralPoolSize());
    EXPECT_EQ(StringType::Table::Main()->FirstCountedId(), LiteralPoolSize());
    EXPECT_EQ(firstRunTimeId, LiteralPoolSize());
}

TEST(LiteralPool, EveryLiteralIsDistinctAndInterningItsTextFindsItsId) {
    EXPECT_EQ(StringType::FromId(0), StringType::FromQString(QString()));
    EXPECT_TRUE(StringType::FromId(0).QStrPtr()->isEmpty());
    for (int64_t id = 0; id < LiteralPoolSize(); ++id) {
        const QString text = StringType::FromId(id).ToQString();
        EXPECT_EQ(StringType::FromQString(text).Id(), id) << text.toStdString();
        EXPECT_EQ(StringType::LiteralId(text.toUtf8().constData()), id);
    }
}
