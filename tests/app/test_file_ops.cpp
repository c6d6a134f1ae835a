// The file and folder natives: replacing targets without losing them, the
// same file written two ways, links left alone, permissions never widened
// beyond the owner, and the warnings of each failure.
#include "runtime/natives/files/file_ops.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {
using FileOps::RestrictCreationMask;
namespace {

StringType S(const QString& text) { return StringType::FromQString(text); }

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

mode_t Mode(const QString& path) {
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class FileOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        LogSetFolder(root + QStringLiteral("/log"));
    }
    void TearDown() override { LogSetFolder(QString()); }

    // Lines that are warnings (the capture sees every line of the log).
    QStringList Warnings() const {
        QStringList found;
        for (const QString& line : capture.Lines())
            if (line.startsWith(QLatin1String("[WARNING] "))) found << line;
        return found;
    }
    QStringList Entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QTemporaryDir dir;
    QString root;
    LogCapture capture;
};

TEST_F(FileOpsTest, RenameFileReplacesReadOnlyTargetAndLeavesItOwnerWritable) {
    Write(root + "/a.txt", "new");
    Write(root + "/b.txt", "old");
    ASSERT_EQ(chmod(QFile::encodeName(root + "/a.txt").constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/b.txt").constData(), 0444), 0);

    EXPECT_EQ(lib_file_rename(S(root + "/a.txt"), S(root + "/b.txt")), 1);
    EXPECT_EQ(Read(root + "/b.txt"), "new");
    EXPECT_FALSE(QFile::exists(root + "/a.txt"));
    EXPECT_EQ(Mode(root + "/b.txt"), mode_t(0644));  // the owner's write bit only
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(FileOpsTest, RenameFolderReplacesTargetFolderWithoutLeavingAsideCopies) {
    Write(root + "/src/one.txt", "1");
    Write(root + "/dst/old.txt", "old");
    Write(root + "/dst/deep/old2.txt", "old");

    EXPECT_EQ(lib_file_rename(S(root + "/src"), S(root + "/dst")), 1);
    EXPECT_EQ(Entries(root + "/dst"), QStringList{"one.txt"});
    EXPECT_FALSE(QFile::exists(root + "/src"));
    for (const QString& name : Entries(root))
        EXPECT_TRUE(name == "dst" || name == "log") << "left behind: " << name.toStdString();
}

TEST_F(FileOpsTest, FailedFolderRenameKeepsTheTargetFolder) {
    // A folder cannot move into itself; the target inside it must survive.
    Write(root + "/a/sub/keep.txt", "keep");
    EXPECT_EQ(lib_file_rename(S(root + "/a"), S(root + "/a/sub")), 0);
    EXPECT_EQ(Read(root + "/a/sub/keep.txt"), "keep");
    EXPECT_EQ(Entries(root + "/a"), QStringList{"sub"});
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].startsWith("[WARNING] Could not rename directory " + root + "/a in "));
}

TEST_F(FileOpsTest, TheSourceItselfWrittenAnotherWayIsNeverDeleted) {
    Write(root + "/d/f.txt", "file");
    struct Case {
        QString from, to;
    };
    const Case cases[] = {
        {root + "/d", root + "/d/"},
        {root + "/d", root + "//d"},
        {root + "/d", root + "/d/."},
        {root + "/d/f.txt", root + "/d/./f.txt"},
        {root + "/d/f.txt", root + "\\d\\f.txt"},
    };
    for (const Case& c : cases) {
        lib_file_rename(S(c.from), S(c.to));
        EXPECT_EQ(Read(root + "/d/f.txt"), "file") << c.from.toStdString() << " -> " << c.to.toStdString();
        EXPECT_EQ(lib_file_copy(S(c.from), S(c.to)), 1);
        EXPECT_EQ(Read(root + "/d/f.txt"), "file");
    }
}

TEST_F(FileOpsTest, MissingSourcesGiveZeroQuietly) {
    const QString missing = root + "/nothing";
    EXPECT_EQ(lib_file_rename(S(missing), S(root + "/x")), 0);
    EXPECT_EQ(lib_file_rename(S(""), S(root + "/x")), 0);
    EXPECT_EQ(lib_file_copy(S(missing), S(root + "/x")), 0);
    EXPECT_EQ(lib_file_delete(S(missing)), 0);
    EXPECT_EQ(lib_file_exists(S(missing)), 0);
    EXPECT_EQ(lib_file_exists(S("")), 0);
    EXPECT_EQ(lib_directory_exists(S("")), 0);
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TEST_F(FileOpsTest, RenameAcrossFileSystemsCopiesThenRemovesTheSource) {
    QTemporaryDir other(QStringLiteral("/dev/shm/zb_file_ops_XXXXXX"));
    if (!other.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
    Write(root + "/move.bin", QByteArray(200000, 'q'));
    Write(other.path() + "/move.bin", "old");
    EXPECT_EQ(lib_file_rename(S(root + "/move.bin"), S(other.path() + "/move.bin")), 1);
    EXPECT_EQ(Read(other.path() + "/move.bin"), QByteArray(200000, 'q'));
    EXPECT_FALSE(QFile::exists(root + "/move.bin"));
    EXPECT_EQ(Entries(other.path()), QStringList{"move.bin"});
}

TEST_F(FileOpsTest, FolderMovesAcrossFileSystemsReplaceTheTargetOnlyOnceTheCopyIsWhole) {
    QTemporaryDir other(QStringLiteral("/dev/shm/zb_file_ops_XXXXXX"));
    if (!other.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
    const QString target = other.path() + "/dst";
    Write(target + "/old.txt", "old");

    // A pipe cannot be copied: the move fails and the target stays whole.
    Write(root + "/src/a.txt", "a");
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/src/pipe").constData(), 0600), 0);
    EXPECT_EQ(lib_file_rename(S(root + "/src"), S(target)), 0);
    EXPECT_EQ(Read(target + "/old.txt"), "old");
    EXPECT_EQ(Entries(other.path()), QStringList{"dst"});
    EXPECT_EQ(Read(root + "/src/a.txt"), "a");

    ASSERT_EQ(unlink(QFile::encodeName(root + "/src/pipe").constData()), 0);
    Write(root + "/src/deep/b.txt", "b");
    EXPECT_EQ(lib_file_rename(S(root + "/src"), S(target)), 1);
    EXPECT_EQ(Read(target + "/a.txt"), "a");
    EXPECT_EQ(Read(target + "/deep/b.txt"), "b");
    EXPECT_FALSE(QFile::exists(target + "/old.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/src"));
    EXPECT_EQ(Entries(other.path()), QStringList{"dst"});
}

TEST_F(FileOpsTest, TheRestrictedMaskKeepsNewFilesAndFoldersOwnerWritableUnderAMaskOfZero) {
    const mode_t oldMask = umask(0);
    RestrictCreationMask();
    EXPECT_EQ(lib_directory_create(S(root + "/made")), 1);
    QFile file(root + "/made/new.txt");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const mode_t restricted = umask(oldMask);
    EXPECT_EQ(restricted, mode_t(022));
    EXPECT_EQ(Mode(root + "/made"), mode_t(0755));
    EXPECT_EQ(Mode(root + "/made/new.txt"), mode_t(0644));

    // A stricter mask keeps its own bits.
    umask(077);
    RestrictCreationMask();
    EXPECT_EQ(umask(oldMask), mode_t(077));
}

TEST_F(FileOpsTest, CopyReplacesReadOnlyTargetLeavesTheSourceAndNeverWidensBeyondTheOwner) {
    Write(root + "/src.txt", "source");
    Write(root + "/dst.txt", "target");
    ASSERT_EQ(chmod(QFile::encodeName(root + "/src.txt").constData(), 0446), 0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/dst.txt").constData(), 0444), 0);
    const mode_t oldMask = umask(0);
    const double result = lib_file_copy(S(root + "/src.txt"), S(root + "/dst.txt"));
    umask(oldMask);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Read(root + "/dst.txt"), "source");
    EXPECT_EQ(Mode(root + "/src.txt"), mode_t(0446));  // only read: left as it was
    EXPECT_EQ(Mode(root + "/dst.txt"), mode_t(0644));  // the source's bits and the owner's write, minus others' write
    EXPECT_EQ(Entries(root), (QStringList{"dst.txt", "src.txt"}));
}

TEST_F(FileOpsTest, FoldersAreNeitherCopiedNorDeletedAsFiles) {
    QDir().mkpath(root + "/folder");
    EXPECT_EQ(lib_file_copy(S(root + "/folder"), S(root + "/copy")), 0);
    EXPECT_EQ(lib_file_delete(S(root + "/folder")), 0);
    EXPECT_TRUE(QFileInfo(root + "/folder").isDir());
    EXPECT_FALSE(QFile::exists(root + "/copy"));
    const QStringList warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("[WARNING] Could not copy file " + root + "/folder: "));
    EXPECT_TRUE(warnings[1].startsWith("[WARNING] Could not delete file " + root + "/folder: "));
    EXPECT_TRUE(warnings[1].contains(" in CppProject::lib_file_delete:"));
}

TEST_F(FileOpsTest, ExistenceTellsFilesAndFoldersApart) {
    Write(root + "/f.txt", "x");
    EXPECT_EQ(lib_file_exists(S(root + "/f.txt")), 1);
    EXPECT_EQ(lib_file_exists(S(root)), 1);
    EXPECT_EQ(lib_directory_exists(S(root)), 1);
    EXPECT_EQ(lib_directory_exists(S(root + "/f.txt")), 0);
}

TEST_F(FileOpsTest, DeleteRemovesLinksAsLinks) {
    Write(root + "/target.txt", "kept");
    ASSERT_EQ(symlink(QFile::encodeName(root + "/target.txt").constData(),
                      QFile::encodeName(root + "/link.txt").constData()),
              0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/target.txt").constData(), 0444), 0);
    EXPECT_EQ(lib_file_delete(S(root + "/link.txt")), 1);
    EXPECT_EQ(Read(root + "/target.txt"), "kept");
    EXPECT_EQ(Mode(root + "/target.txt"), mode_t(0444));  // not touched through the link
}

TEST_F(FileOpsTest, CreateFolderMakesMissingLevelsUnderTheUmaskWithoutWorldWrite) {
    const mode_t oldMask = umask(0);
    const double made = lib_directory_create(S(root + "/a/b/c"));
    umask(oldMask);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(QFileInfo(root + "/a/b/c").isDir());
    EXPECT_EQ(Mode(root + "/a"), mode_t(0755));  // never writable by the group or others
    EXPECT_EQ(lib_directory_create(S(root + "/a/b")), 1);
    EXPECT_TRUE(capture.Lines().isEmpty());

    Write(root + "/file", "x");
    EXPECT_EQ(lib_directory_create(S(root + "/file/sub")), 0);
    EXPECT_EQ(lib_directory_create(S("")), 0);
    const QStringList warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("[WARNING] Could not create directory " + root + "/file/sub in "));
}

TEST_F(FileOpsTest, DeleteFolderRemovesItsTreeButNothingBehindLinks) {
    Write(root + "/outside/precious.txt", "keep");
    Write(root + "/tree/a/b/read_only.txt", "x");
    ASSERT_EQ(chmod(QFile::encodeName(root + "/tree/a/b/read_only.txt").constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(root + "/tree/a/b").constData(), 0555), 0);
    ASSERT_EQ(symlink(QFile::encodeName(root + "/outside").constData(),
                      QFile::encodeName(root + "/tree/link").constData()),
              0);
    EXPECT_EQ(lib_directory_delete(S(root + "/tree/")), 1);
    EXPECT_FALSE(QFileInfo::exists(root + "/tree"));
    EXPECT_EQ(Read(root + "/outside/precious.txt"), "keep");

    EXPECT_EQ(lib_directory_delete(S(root + "/never_there")), 1);
    EXPECT_EQ(lib_directory_delete(S("")), 0);
    EXPECT_TRUE(QFileInfo(root + "/outside").isDir());
    EXPECT_TRUE(Warnings().isEmpty());
}

}  // namespace
}  // namespace CppProject
