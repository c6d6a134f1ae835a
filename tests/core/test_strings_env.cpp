// The string table every core test runs with: the main table made on the
// test thread and a small literal pool, as start-up makes them. (The
// generated pool itself is tested with its own executables in tests/tables.)
#include "runtime/core/string_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Core tests refer to these as pool literals 0 to 3.
const char* const kTestLiterals[] = {"", "cube", "sphere", "name"};

class StringTableEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        using CppProject::StringType;
        if (StringType::Table::Main()) return;
        StringType::Table::AddThread(QThread::currentThread());
        for (const char* text : kTestLiterals) StringType::InternLiteral(text);
    }
};

::testing::Environment* const stringTableEnvironment =
    ::testing::AddGlobalTestEnvironment(new StringTableEnvironment);

}  // namespace
