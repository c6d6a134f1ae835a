// The crash copy: its name, and the save through a temporary file that
// replaces an earlier copy and leaves nothing behind on failure.
#include "runtime/app/fatal_error.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace CppProject;

namespace {
QByteArray content;  // what the test's save script writes
bool throwInSave = false;

VarType SaveCrash(int64_t, int64_t, const VarArgs& args) {
    if (throwInSave) throw QString("save failed\\nin test:1");
    QFile f(args[0].Str()->ToQString());
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return VarType();
}

class CrashSave : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
        previous = Testing::BindScript("project_save_crash", SaveCrash);
        throwInSave = false;
        content = "{\"format\": 35}";
    }
    void TearDown() override { Testing::BindScript("project_save_crash", previous); }
    ScriptCallable::Function previous = nullptr;
    QTemporaryDir dir;
};
}  // namespace

TEST(CrashCopyName, DropsOnlyTheLastExtension) {
    EXPECT_EQ(CrashCopyName("/p/Castle.zbproject"), "/p/Castle.crash.zbproject");
    EXPECT_EQ(CrashCopyName("/p/a.b.zbproject"), "/p/a.b.crash.zbproject");
    EXPECT_EQ(CrashCopyName("/p/noext"), "/p/noext.crash.zbproject");
}

TEST_F(CrashSave, ReplacesAnEarlierCopyAndLeavesNoTemporary) {
    const QString target = dir.path() + "/x.crash.zbproject";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_TRUE(crash_save_test(StringType::FromQString(target)));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), content);
    EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
}

TEST_F(CrashSave, AnEmptySaveOrAThrowingScriptFailsAndKeepsTheEarlierCopy) {
    const QString target = dir.path() + "/y.crash.zbproject";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    content.clear();
    EXPECT_FALSE(CrashSaveProject(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
    throwInSave = true;
    EXPECT_FALSE(CrashSaveProject(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}
