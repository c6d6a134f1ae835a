// The string table the world tests run with: the main table on the test
// thread, as start-up makes it.
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class WorldStringTable : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!CppProject::StringType::Table::Main()) CppProject::StringType::Table::AddThread(QThread::currentThread());
    }
};

::testing::Environment* const worldStringTable = ::testing::AddGlobalTestEnvironment(new WorldStringTable);

}  // namespace
