// Copying the older product's user data: what is copied and left behind, the
// one-time rule, leftovers of an interrupted start and a failed copy.
#include "runtime/app/housekeeping.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {
namespace {

void Write(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Tree(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? "/" : "");
    }
    found.sort();
    return found;
}

class HousekeepingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        old = dir.path() + "/Zorbite";
        fresh = dir.path() + "/Tav Razezud";
        for (const char* name : {"settings.zbdata", "Projects/My project/My project.zbproject",
                                 "Minecraft assets/26.3.zip", "Encoder/jobs.zbdata", "Minecraft_unzip/26.3/assets/a.png",
                                 "tmp.png", "crash.dmp", "update/program.bin"})
            Write(old + "/" + name);
        QDir().mkpath(old + "/Skins");
    }
    QTemporaryDir dir;
    QString old, fresh;
};

TEST_F(HousekeepingTest, FirstStartCopiesUserFilesOnceAndLeavesTemporaryOnes) {
    const QStringList before = Tree(old);
    const UserDataMigration m = MigrateUserData(old, fresh);
    EXPECT_TRUE(m.copied);
    EXPECT_EQ(m.filesCopied, 4);
    EXPECT_EQ(m.temporaryFilesLeft, 4);
    EXPECT_TRUE(m.errorText.isEmpty());
    EXPECT_EQ(Tree(fresh), (QStringList{"Encoder/", "Encoder/jobs.zbdata", "Minecraft assets/",
                                        "Minecraft assets/26.3.zip", "Projects/", "Projects/My project/",
                                        "Projects/My project/My project.zbproject", "Skins/", "settings.zbdata"}));
    EXPECT_EQ(Tree(old), before) << "the older folder is only read";
    EXPECT_FALSE(QFileInfo::exists(fresh + ".migrating"));

    Write(old + "/later.txt");
    const UserDataMigration again = MigrateUserData(old, fresh);
    EXPECT_FALSE(again.copied);
    EXPECT_EQ(again.filesCopied, 0);
    EXPECT_TRUE(again.errorText.isEmpty());
    EXPECT_FALSE(QFile::exists(fresh + "/later.txt"));
}

TEST_F(HousekeepingTest, NothingIsTriedWithoutAnOlderFolder) {
    for (const QString& from : {dir.path() + "/none", dir.path() + "/Zorbite/settings.zbdata", QString()}) {
        const UserDataMigration m = MigrateUserData(from, fresh);
        EXPECT_FALSE(m.copied);
        EXPECT_TRUE(m.errorText.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(fresh));
    }
}

TEST_F(HousekeepingTest, LeftoversOfAnInterruptedStartAreNotCarriedOver) {
    Write(fresh + ".migrating/stale.txt");
    const UserDataMigration m = MigrateUserData(old, fresh);
    EXPECT_TRUE(m.copied);
    EXPECT_FALSE(QFile::exists(fresh + "/stale.txt"));
}

TEST_F(HousekeepingTest, AFileThatCannotBeCopiedLeavesNoNewFolder) {
    // A dangling link cannot be copied as a file.
    ASSERT_EQ(symlink("/nonexistent/target", QFile::encodeName(old + "/Projects/broken").constData()), 0);
    const UserDataMigration m = MigrateUserData(old, fresh);
    EXPECT_FALSE(m.copied);
    EXPECT_EQ(m.errorText, "could not copy Projects/broken");
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(fresh + ".migrating"));
}

TEST(HousekeepingNames, TemporaryEntriesAreTheFourFoldersAndTopLevelFiles) {
    for (const char* yes : {"unzip/a", "Minecraft_unzip", "UPDATE/x/y", "test_update/z", "tmp.png", "Crash.dmp",
                            "crash.txt", "report_log.tmp", "update.zip"})
        EXPECT_TRUE(IsTemporaryEntry(yes)) << yes;
    for (const char* no : {"Projects/tmp.png", "unzipped/a", "settings.zbdata", "a/unzip/b", "updates"})
        EXPECT_FALSE(IsTemporaryEntry(no)) << no;
}

}  // namespace
}  // namespace CppProject
