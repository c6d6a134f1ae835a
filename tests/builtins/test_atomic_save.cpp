// Atomic saving: the backup of the previous version, the self-test cut-off,
// failures that keep the old file, permissions, and the report of numbers
// the JSON writer replaced.
#include "runtime/builtins/atomic_save.h"

#include "runtime/log/log.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/buffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t ModeOf(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

class AtomicSave : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QStringLiteral("scene.zbproject"));
        JsonCounters().notNumbersWritten = 0;
    }
    void TearDown() override {
        for (Buffer* b : buffers) delete b;
        SetSaveCutOffSource(nullptr);
    }
    // A fixed buffer holding the bytes, its position left at 0.
    VarType BufferOf(const QByteArray& bytes) {
        Buffer* b = new Buffer(bytes.size(), false, 1);
        if (!bytes.isEmpty()) std::memcpy(b->bytes.data, bytes.constData(), size_t(bytes.size()));
        buffers.push_back(b);
        return VarType(b->id);
    }
    bool Save(const QByteArray& bytes, bool keep) { return file_save_atomic(BufferOf(bytes), Path(), keep); }
    StringType Path() const { return StringType::FromQString(target); }
    QString Backup() const { return target + QStringLiteral(".backup0"); }

    QTemporaryDir dir;
    QString target;
    std::vector<Buffer*> buffers;
};

TEST_F(AtomicSave, KeepingBeforeLeavesTheFirstContentInTheBackup) {
    EXPECT_TRUE(Save("first", true));  // no target yet: no backup
    EXPECT_FALSE(QFileInfo::exists(Backup()));
    EXPECT_TRUE(Save("second", true));
    EXPECT_TRUE(Save("third", false));
    EXPECT_EQ(ReadAll(target), QByteArray("third"));
    EXPECT_EQ(ReadAll(Backup()), QByteArray("first"));
    EXPECT_TRUE(Save("fourth", true));
    EXPECT_EQ(ReadAll(Backup()), QByteArray("third"));
}

TEST_F(AtomicSave, AnEmptyTargetGetsNoBackupAndAnEmptyBufferSavesAnEmptyFile) {
    WriteAll(target, QByteArray());
    LogCapture log;
    EXPECT_TRUE(Save(QByteArray(), true));
    EXPECT_FALSE(QFileInfo::exists(Backup()));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(target).size(), 0);
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(AtomicSave, TheWholeBufferIsSavedWhateverItsPosition) {
    const VarType id = BufferOf("abcdef");
    static_cast<Buffer*>(Asset::FindValue(id, AssetKey(AssetKind::Buffer)))->position = 2;
    EXPECT_TRUE(file_save_atomic(id, Path(), false));
    EXPECT_EQ(ReadAll(target), QByteArray("abcdef"));
}

TEST_F(AtomicSave, ACutOffSaveKeepsTheTargetAndMakesNoBackup) {
    WriteAll(target, "old content");
    SetSaveCutOffSource([] { return true; });
    LogCapture log;
    EXPECT_FALSE(Save("new content that is cut", true));
    EXPECT_EQ(ReadAll(target), QByteArray("old content"));
    EXPECT_FALSE(QFileInfo::exists(Backup()));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Save of ") + target + QStringLiteral(" cut off halfway (self-test)")});
    // Nothing but the target is left in the folder (the temporary file is gone).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("scene.zbproject")});

    SetSaveCutOffSource([] { return false; });
    EXPECT_TRUE(Save("new", true));
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
}

TEST_F(AtomicSave, NumbersTheWriterReplacedAreReportedOnceByTheNextSave) {
    Buffer* out = new Buffer(8, true, 1);
    buffers.push_back(out);
    JsonSaveBuffer() = VarType(out->id);
    json_write_number(std::nan(""));
    json_write_number(INFINITY);
    JsonSaveBuffer() = VarType();
    {
        LogCapture log;
        EXPECT_TRUE(file_save_atomic(VarType(out->id), Path(), false));
        EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Saving ") + target +
                                           QStringLiteral(": 2 values that were not numbers were written as 0")});
        EXPECT_EQ(ReadAll(target).left(2), QByteArray("00"));
    }
    {
        LogCapture log;
        EXPECT_TRUE(Save("x", false));
        EXPECT_TRUE(log.Lines().isEmpty());
    }
    // An id that is no buffer fails quietly but still takes the count.
    JsonCounters().notNumbersWritten = 1;
    {
        LogCapture log;
        EXPECT_FALSE(file_save_atomic(VarType(int64_t(-1)), Path(), false));
        EXPECT_EQ(log.Lines().size(), 1);
        EXPECT_EQ(JsonCounters().notNumbersWritten, 0);
    }
}

TEST_F(AtomicSave, SavedFilesGetTheOwnersWriteBitOnly) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_TRUE(Save("new file", false));
    EXPECT_EQ(ModeOf(target), mode_t(0666 & ~mask) | 0600);

    // A read-only target is writable after the save; group and others gain nothing.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0440), 0);
    EXPECT_TRUE(Save("over a read-only file", false));
    EXPECT_EQ(ReadAll(target), QByteArray("over a read-only file"));
    EXPECT_EQ(ModeOf(target), mode_t(0640));
}

TEST_F(AtomicSave, AFailedSaveReportsAndKeepsTheOldFile) {
    // The target's folder is a file: no temporary file can be made there, and
    // nothing may be written in place instead.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    WriteAll(blocker, "keep me");
    LogCapture log;
    EXPECT_FALSE(file_save_atomic(BufferOf("data"), StringType::FromQString(blocker + QStringLiteral("/x.json")), false));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("[WARNING] Could not save ") + blocker));
    EXPECT_TRUE(log.Lines()[0].contains(QLatin1String(" in CppProject::file_save_atomic:")));
    EXPECT_EQ(ReadAll(blocker), QByteArray("keep me"));
}

TEST_F(AtomicSave, NothingIsWrittenInPlaceWhenNoTemporaryFileCanBeMade) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // A read-only folder: the target stays whole (no direct-write fallback).
    WriteAll(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    EXPECT_FALSE(Save("new", false));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(ReadAll(target), QByteArray("old"));
}

}  // namespace
}  // namespace CppProject
