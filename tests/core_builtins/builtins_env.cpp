// The string table the built-in tests run with: the main table on the test
// thread with the empty text as its only pool literal.
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class StringTableEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        using CppProject::StringType;
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        StringType::InternLiteral("");
    }
};

::testing::Environment* const stringTableEnvironment =
    ::testing::AddGlobalTestEnvironment(new StringTableEnvironment);

}  // namespace
