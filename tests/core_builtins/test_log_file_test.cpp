// The log's self-test script on a usable and on a missing folder.
#include "runtime/builtins/core/log_file_test.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

TEST(LogFileTestScript, ReportsSharingOrTheFirstFailure) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(log_file_test(StringType::FromQString(folder.path())).Id(), 0);
    EXPECT_EQ(log_file_test(StringType::FromQString(folder.path() + QStringLiteral("/none"))).ToQString(),
              QStringLiteral("the first copy could not open the file"));
}

}  // namespace
}  // namespace CppProject
