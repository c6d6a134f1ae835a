// The string table the world tests run with: the main table on the test
// thread with the empty text as literal 0, as start-up makes it.
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class WorldStringTable : public ::testing::Environment {
  public:
    void SetUp() override {
        using CppProject::StringType;
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        StringType::InternLiteral("");
    }
};

::testing::Environment* const worldStringTable = ::testing::AddGlobalTestEnvironment(new WorldStringTable);

}  // namespace
