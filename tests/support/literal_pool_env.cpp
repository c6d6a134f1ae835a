// The string table the tests of the higher areas run with: the main table on
// the test thread holding the whole literal pool, as at start-up.
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class LiteralPoolEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        using CppProject::StringType;
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        CppProject::InternLiteralTable();
    }
};

::testing::Environment* const literalPoolEnvironment = ::testing::AddGlobalTestEnvironment(new LiteralPoolEnvironment);

}  // namespace
