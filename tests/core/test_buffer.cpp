// Buffer: typed writes and reads with their conversions, alignment, fixed
// and growable ends, growth and its memory failure, loading and saving.
#include "runtime/core/buffer.h"

#include "runtime/log/log.h"
#include "tests/core/test_values_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace CppProject {
namespace {

using ValuesTest::FatalText;

std::unique_ptr<Buffer> MakeBuffer(int64_t size, bool growable, int64_t alignment = 1) {
    return std::make_unique<Buffer>(size, growable, alignment);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

TEST(Buffer, ConstructionClampsSizeAndAlignment) {
    auto b = MakeBuffer(-5, true, 0);
    EXPECT_EQ(b->Size(), 0);
    EXPECT_EQ(b->alignment, 1);
    EXPECT_EQ(b->kind, AssetKind::Buffer);
    auto c = MakeBuffer(3, false, 8);
    ASSERT_EQ(c->Size(), 3);
    for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(c->bytes[i], 0);
}

// One value written with one code, read back with others.
TEST(Buffer, ValuesConvertOnWriteAndReadBack) {
    struct Case {
        const char* what;
        int64_t writeType;
        VarType value;
        int64_t readType;
        VarType expected;
    };
    const Case cases[] = {
        {"real truncated toward zero", BufferType::S8, VarType(3.9), BufferType::S8, VarType(int64_t(3))},
        {"negative real truncated", BufferType::S8, VarType(-1.5), BufferType::U8, VarType(int64_t(255))},
        {"negative read signed", BufferType::S8, VarType(-1.5), BufferType::S8, VarType(int64_t(-1))},
        {"16 bits kept", BufferType::U16, VarType(int64_t(70000)), BufferType::U16, VarType(int64_t(4464))},
        {"signed 16 read unsigned", BufferType::S16, VarType(int64_t(-2)), BufferType::U16, VarType(int64_t(65534))},
        {"signed 32 read unsigned", BufferType::S32, VarType(int64_t(-5)), BufferType::U32, VarType(int64_t(4294967291))},
        {"unsigned 32 read signed", BufferType::U32, VarType(int64_t(4294967295)), BufferType::S32, VarType(int64_t(-1))},
        {"float rounding", BufferType::F32, VarType(int64_t(16777217)), BufferType::F32, VarType(16777216.0)},
        {"double exact", BufferType::F64, VarType(0.1), BufferType::F64, VarType(0.1)},
        {"boolean as integer", BufferType::U8, VarType(true), BufferType::U8, VarType(int64_t(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = MakeBuffer(8, false);
        int64_t pos = 0;
        ASSERT_TRUE(b->Write(c.writeType, c.value, pos));
        EXPECT_EQ(pos, Buffer::TypeSize(c.writeType));
        pos = 0;
        const VarType got = b->Read(c.readType, pos);
        EXPECT_EQ(got.type, c.expected.type);
        EXPECT_TRUE(got == c.expected) << ValuesTest::Text(got).toStdString();
        EXPECT_EQ(pos, Buffer::TypeSize(c.readType));
    }
}

TEST(Buffer, ValuesAreLittleEndianAndUnaligned) {
    auto b = MakeBuffer(7, false);
    int64_t pos = 1;
    ASSERT_TRUE(b->Write(BufferType::U32, VarType(int64_t(0x04030201)), pos));
    EXPECT_EQ(b->bytes[0], 0);
    EXPECT_EQ(b->bytes[1], 1);
    EXPECT_EQ(b->bytes[4], 4);
    pos = 2;
    EXPECT_TRUE(b->Read(BufferType::U16, pos) == VarType(int64_t(0x0302)));
}

TEST(Buffer, FixedBufferRefusesWritesPastItsEnd) {
    auto b = MakeBuffer(4, false);
    int64_t pos = 0;
    EXPECT_TRUE(b->Write(BufferType::U32, VarType(int64_t(7)), pos));
    EXPECT_EQ(pos, 4);
    EXPECT_FALSE(b->Write(BufferType::U8, VarType(int64_t(1)), pos));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(b->Size(), 4);
}

TEST(Buffer, WritesAlignTheirPositionFirst) {
    auto grow = MakeBuffer(4, true, 4);
    int64_t pos = 1;
    ASSERT_TRUE(grow->Write(BufferType::U8, VarType(int64_t(9)), pos));
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(grow->bytes[4], 9);
    EXPECT_EQ(grow->bytes[1], 0);

    // A failed write still leaves the aligned position behind.
    auto fixed = MakeBuffer(4, false, 4);
    pos = 1;
    EXPECT_FALSE(fixed->Write(BufferType::U8, VarType(int64_t(9)), pos));
    EXPECT_EQ(pos, 4);

    // Reads apply no alignment.
    pos = 1;
    EXPECT_TRUE(fixed->Read(BufferType::U8, pos) == VarType(int64_t(0)));
    EXPECT_EQ(pos, 2);
}

TEST(Buffer, GrowableBufferGrowsByHalfItsCapacityAndZeroFills) {
    auto b = MakeBuffer(0, true);
    int64_t pos = 0;
    ASSERT_TRUE(b->Write(BufferType::F64, VarType(1.0), pos));
    EXPECT_EQ(b->bytes.capacity, 8);
    EXPECT_EQ(b->Size(), 8);
    ASSERT_TRUE(b->Write(BufferType::U8, VarType(int64_t(5)), pos));
    EXPECT_EQ(b->bytes.capacity, 12);
    EXPECT_EQ(b->Size(), 9);

    // Dirty the spare capacity, then grow over it: the new bytes read zero.
    b->bytes.data[10] = 0xAB;
    pos = 40;
    ASSERT_TRUE(b->Write(BufferType::U8, VarType(int64_t(1)), pos));
    EXPECT_EQ(b->Size(), 41);
    for (int64_t i = 9; i < 40; ++i) ASSERT_EQ(b->bytes[i], 0) << "byte " << i;
}

TEST(Buffer, OutOfRangeAndUnknownCodesChangeNothing) {
    auto b = MakeBuffer(4, true);
    int64_t pos = 4;
    EXPECT_TRUE(b->Read(BufferType::U8, pos) == VarType(int64_t(0)));
    EXPECT_EQ(pos, 4);
    pos = 3;
    EXPECT_TRUE(b->Read(BufferType::U16, pos) == VarType(int64_t(0)));
    EXPECT_EQ(pos, 3);
    for (int64_t code : {BufferType::None, int64_t(0), int64_t(10), int64_t(-1)}) {
        pos = 1;
        EXPECT_EQ(b->Read(code, pos).type, VarType::TInteger);
        EXPECT_EQ(pos, 1);
        EXPECT_TRUE(b->Write(code, VarType(int64_t(77)), pos));
        EXPECT_EQ(pos, 1);
    }
    EXPECT_EQ(b->Size(), 4);
    for (int64_t i = 0; i < 4; ++i) EXPECT_EQ(b->bytes[i], 0);

    pos = -1;
    EXPECT_FALSE(b->Write(BufferType::U8, VarType(int64_t(1)), pos));
    EXPECT_TRUE(b->Read(BufferType::U8, pos) == VarType(int64_t(0)));
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(b->Size(), 4);
}

TEST(Buffer, GrowthFallsBackToTheExactSizeThenFailsFatally) {
    auto b = MakeBuffer(100, true);
    int64_t pos = 100;
    HeapSetAllocationLimit(120);  // 150 bytes refused, 101 allowed
    const bool grew = b->Write(BufferType::U8, VarType(int64_t(3)), pos);
    HeapSetAllocationLimit(-1);
    EXPECT_TRUE(grew);
    EXPECT_EQ(b->bytes.capacity, 101);
    EXPECT_EQ(b->Size(), 101);
    EXPECT_EQ(b->bytes[100], 3);

    HeapSetAllocationLimit(50);
    const QString text = FatalText([&] {
        int64_t p = 200;
        b->Write(BufferType::U8, VarType(int64_t(1)), p);
    });
    HeapSetAllocationLimit(-1);
    EXPECT_TRUE(text.startsWith("Out of memory: could not allocate ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nin CppProject::Heap<unsigned char>::Alloc:")) << text.toStdString();
    EXPECT_EQ(b->Size(), 101);  // nothing changed
}

TEST(Buffer, SaveWritesEveryUsedByteAndLoadReadsItBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data.bin");
    auto b = MakeBuffer(0, true);
    int64_t pos = 0;
    b->Write(BufferType::U16, VarType(int64_t(0x0201)), pos);
    b->Write(BufferType::U8, VarType(int64_t(3)), pos);
    b->position = 0;  // the position does not limit what is saved
    ASSERT_TRUE(b->Save(StringType::FromQString(path)));
    EXPECT_EQ(ReadFile(path), QByteArray("\x01\x02\x03", 3));
    // Only the saved file is left: the temporary one was renamed onto it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.bin"});

    Buffer loaded{StringType::FromQString(path)};
    EXPECT_EQ(loaded.Size(), 3);
    EXPECT_FALSE(loaded.growable);
    int64_t p = 0;
    EXPECT_FALSE(loaded.Write(BufferType::U32, VarType(int64_t(1)), p));
    p = 2;
    EXPECT_TRUE(loaded.Read(BufferType::U8, p) == VarType(int64_t(3)));

    // A smaller buffer replaces the whole file; an empty one leaves it empty.
    auto one = MakeBuffer(1, false);
    ASSERT_TRUE(one->Save(StringType::FromQString(path)));
    EXPECT_EQ(ReadFile(path).size(), 1);
    auto empty = MakeBuffer(0, false);
    const QString emptyPath = dir.filePath("empty.bin");
    ASSERT_TRUE(empty->Save(StringType::FromQString(emptyPath)));
    EXPECT_TRUE(QFile::exists(emptyPath));
    EXPECT_EQ(ReadFile(emptyPath).size(), 0);
}

TEST(Buffer, ReadOnlyFileIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    auto b = MakeBuffer(2, false);
    EXPECT_TRUE(b->Save(StringType::FromQString(path)));
    EXPECT_EQ(ReadFile(path), QByteArray(2, '\0'));
}

TEST(Buffer, FailedSaveWarnsAndLeavesTheTargetAlone) {
    QTemporaryDir dir;
    // A folder where the file should be: the rename onto it fails.
    const QString target = dir.filePath("folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    {
        QFile inner(target + "/kept.txt");
        ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
        inner.write("kept");
    }
    auto b = MakeBuffer(4, false);
    LogCapture log;
    EXPECT_FALSE(b->Save(StringType::FromQString(target)));
    const QStringList lines = log.Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[WARNING] Could not save buffer to " + target + ": ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" in CppProject::Buffer::Save:163")) << lines[0].toStdString();
    EXPECT_EQ(ReadFile(target + "/kept.txt"), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});

    // A folder that does not exist: nothing is created.
    log.Clear();
    EXPECT_FALSE(b->Save(StringType::FromQString(dir.filePath("missing/out.bin"))));
    EXPECT_EQ(log.Lines().size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

TEST(Buffer, LoadingAMissingFileGivesAnEmptyBufferSilently) {
    LogCapture log;
    Buffer b{StringType::FromCStr("/nonexistent/folder/file.bin")};
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.position, 0);
    EXPECT_TRUE(log.Lines().isEmpty());
}

}  // namespace
}  // namespace CppProject
