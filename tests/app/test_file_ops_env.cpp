// The string table the service tests run with: the main table on the test
// thread holding the literal pool, as start-up makes it.
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class ServicesStringEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        using CppProject::StringType;
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        CppProject::InternLiteralTable();
    }
};

::testing::Environment* const servicesStringEnvironment =
    ::testing::AddGlobalTestEnvironment(new ServicesStringEnvironment);

}  // namespace
