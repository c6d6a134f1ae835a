// The buffer built-ins: lookups by id with their neutral answers, seeking,
// writes at the position, peeks and pokes at offsets, fills, copies, resizes,
// the UTF-8 append of the JSON writer, loading, and positions and offsets
// near the top of the int64 range.
#include "runtime/builtins/buffer_builtins.h"

#include "runtime/builtins/json_builtins.h"
#include "runtime/core/buffer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace CppProject {
namespace {

Buffer* Get(int64_t id) { return static_cast<Buffer*>(Asset::Find(id, AssetKey(AssetKind::Buffer))); }

std::vector<int> Bytes(int64_t id) {
    const Buffer* b = Get(id);
    return std::vector<int>(b->bytes.data, b->bytes.data + b->Size());
}

// Buffers made by a test are deleted after it.
class BufferBuiltins : public ::testing::Test {
  protected:
    int64_t Make(int64_t size, int64_t type, int64_t alignment = 1) {
        const int64_t id = buffer_create(size, type, alignment);
        made.push_back(id);
        return id;
    }
    void TearDown() override {
        for (int64_t id : made) buffer_delete(id);
    }
    std::vector<int64_t> made;
};

TEST_F(BufferBuiltins, CreateMakesGrowableOnlyForTypeOne) {
    EXPECT_EQ(buffer_get_size(Make(-8, 1)), 0);
    EXPECT_TRUE(Get(Make(4, 1))->growable);
    for (int64_t type : {0, 2, 3}) EXPECT_FALSE(Get(Make(4, type))->growable) << "type " << type;
    EXPECT_EQ(Get(Make(4, 0, -3))->alignment, 1);
}

TEST_F(BufferBuiltins, MissingIdsGiveNeutralValuesAndChangeNothing) {
    const int64_t gone = buffer_create(4, 0, 1);
    buffer_delete(gone);
    EXPECT_EQ(buffer_get_size(gone), 0);
    EXPECT_EQ(buffer_tell(gone), -1);
    EXPECT_EQ(buffer_read(gone, BufferType::U8).type, VarType::TUndefined);
    EXPECT_EQ(buffer_peek(gone, 0, BufferType::U8).type, VarType::TUndefined);
    EXPECT_EQ(buffer_write(gone, BufferType::U8, VarType(int64_t(1))), -1);
    // Ids of other kinds and below 10000 never find a buffer.
    EXPECT_EQ(buffer_tell(0), -1);
    buffer_seek(gone, 0, 3);
    buffer_resize(gone, 10);
    buffer_fill(gone, 0, BufferType::U8, VarType(int64_t(1)), 4);
    buffer_poke(gone, 0, BufferType::U8, 1);
    buffer_delete(gone);
}

TEST_F(BufferBuiltins, FixedFourByteBufferTakesOneWordThenRefuses) {
    const int64_t b = Make(4, 0);
    EXPECT_EQ(buffer_write(b, BufferType::U32, VarType(int64_t(7))), 0);
    EXPECT_EQ(buffer_tell(b), 4);
    EXPECT_EQ(buffer_write(b, BufferType::U32, VarType(int64_t(8))), -1);
    EXPECT_EQ(buffer_tell(b), 4);
    EXPECT_EQ(Bytes(b), (std::vector<int>{7, 0, 0, 0}));
}

TEST_F(BufferBuiltins, FailedAlignedWriteKeepsTheRoundedPosition) {
    const int64_t b = Make(4, 0, 4);
    buffer_seek(b, 0, 1);
    EXPECT_EQ(buffer_write(b, BufferType::U8, VarType(int64_t(1))), -1);
    EXPECT_EQ(buffer_tell(b), 4);
}

TEST_F(BufferBuiltins, SeekBasesAndReadsOutsideTheBuffer) {
    const int64_t b = Make(10, 0);
    buffer_seek(b, 2, -1);
    EXPECT_EQ(buffer_tell(b), 9);
    const VarType r = buffer_read(b, BufferType::U16);
    EXPECT_EQ(r.type, VarType::TInteger);
    EXPECT_EQ(r.integer, 0);
    EXPECT_EQ(buffer_tell(b), 9);
    buffer_seek(b, 1, -4);
    EXPECT_EQ(buffer_tell(b), 5);
    buffer_seek(b, 7, 100);
    EXPECT_EQ(buffer_tell(b), 5);
    buffer_seek(b, 0, -3);
    EXPECT_EQ(buffer_tell(b), -3);
    EXPECT_EQ(buffer_write(b, BufferType::U8, VarType(int64_t(1))), -1);
}

TEST_F(BufferBuiltins, PeekAndPokeLeaveThePositionAlone) {
    const int64_t b = Make(8, 0, 4);
    buffer_seek(b, 0, 2);
    buffer_poke(b, 1, BufferType::U8, 300);  // aligned to 4, low 8 bits
    EXPECT_EQ(buffer_peek(b, 4, BufferType::U8).integer, 44);
    EXPECT_EQ(buffer_peek(b, 1, BufferType::U8).integer, 0);  // reads are never aligned
    buffer_poke(b, -4, BufferType::U8, 9);
    EXPECT_EQ(Bytes(b), (std::vector<int>{0, 0, 0, 0, 44, 0, 0, 0}));
    const VarType beyond = buffer_peek(b, 7, BufferType::U16);
    EXPECT_EQ(beyond.type, VarType::TInteger);
    EXPECT_EQ(beyond.integer, 0);
    EXPECT_EQ(buffer_tell(b), 2);
}

TEST_F(BufferBuiltins, FillWritesWholeAlignedElementsWithinTheRange) {
    struct Case {
        int64_t alignment;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {0, 0, 1, 2, 1, 2, 1, 2, 1, 2, 0, 0}},
        {4, {0, 0, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        const int64_t b = Make(12, 0, c.alignment);
        buffer_fill(b, 2, BufferType::U16, VarType(int64_t(0x0201)), 8);
        EXPECT_EQ(Bytes(b), c.expected) << "alignment " << c.alignment;
        EXPECT_EQ(buffer_tell(b), 0);
    }
    // A fixed buffer stops the fill at its end; a growable one grows.
    const int64_t fixed = Make(5, 0);
    buffer_fill(fixed, 0, BufferType::U16, VarType(int64_t(0x0303)), 10);
    EXPECT_EQ(Bytes(fixed), (std::vector<int>{3, 3, 3, 3, 0}));
    const int64_t growable = Make(0, 1);
    buffer_fill(growable, 1, BufferType::U8, VarType(int64_t(5)), 3);
    EXPECT_EQ(Bytes(growable), (std::vector<int>{0, 5, 5, 5}));
}

TEST_F(BufferBuiltins, CopyCutsAtTheSourceEndAndAFixedDestinationEnd) {
    const int64_t source = Make(12, 0);
    for (int64_t i = 0; i < 12; ++i) buffer_poke(source, i, BufferType::U8, i + 1);

    const int64_t wide = Make(16, 0);
    buffer_copy(source, 6, 10, wide, 0);
    EXPECT_EQ(Bytes(wide), (std::vector<int>{7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    const int64_t narrow = Make(8, 0);
    buffer_copy(source, 6, 10, narrow, 4);
    EXPECT_EQ(Bytes(narrow), (std::vector<int>{0, 0, 0, 0, 7, 8, 9, 10}));

    const int64_t growable = Make(2, 1);
    buffer_copy(source, 0, 3, growable, 4);
    EXPECT_EQ(Bytes(growable), (std::vector<int>{0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(Get(growable)->bytes.capacity, 7);

    // Within one buffer the ranges may overlap.
    buffer_copy(source, 0, 4, source, 2);
    EXPECT_EQ(Bytes(source), (std::vector<int>{1, 2, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12}));

    // Negative offsets, empty sizes and a source offset past the end copy nothing.
    const std::vector<int> before = Bytes(growable);
    buffer_copy(source, -1, 4, growable, 0);
    buffer_copy(source, 0, 4, growable, -1);
    buffer_copy(source, 0, 0, growable, 0);
    buffer_copy(source, 20, 4, growable, 0);
    EXPECT_EQ(Bytes(growable), before);
}

TEST_F(BufferBuiltins, ResizeKeepsTheCommonPartAndThePosition) {
    const int64_t b = Make(4, 0);
    buffer_fill(b, 0, BufferType::U8, VarType(int64_t(9)), 4);
    buffer_seek(b, 0, 3);
    buffer_resize(b, 6);
    EXPECT_EQ(Bytes(b), (std::vector<int>{9, 9, 9, 9, 0, 0}));
    EXPECT_EQ(Get(b)->bytes.capacity, 6);
    buffer_resize(b, 2);
    EXPECT_EQ(Bytes(b), (std::vector<int>{9, 9}));
    EXPECT_EQ(buffer_tell(b), 3);
    buffer_resize(b, -1);
    EXPECT_EQ(buffer_get_size(b), 0);
}

// Positions and offsets whose end does not fit an int64 fail without
// touching memory.
TEST_F(BufferBuiltins, OffsetsNearTheInt64TopFailInsteadOfWrapping) {
    const int64_t b = Make(8, 0, 1);
    const int64_t top = INT64_MAX - 1;
    buffer_seek(b, 0, top);
    EXPECT_EQ(buffer_write(b, BufferType::F64, VarType(1.0)), -1);
    EXPECT_EQ(buffer_read(b, BufferType::F64).integer, 0);
    EXPECT_EQ(buffer_peek(b, top, BufferType::U32).integer, 0);
    buffer_poke(b, top, BufferType::U32, 1);
    buffer_fill(b, top, BufferType::U32, VarType(int64_t(1)), INT64_MAX);
    buffer_copy(b, 0, 8, b, top);
    const int64_t aligned = Make(8, 0, 16);
    buffer_poke(aligned, top, BufferType::U8, 1);
    buffer_fill(aligned, top, BufferType::U8, VarType(int64_t(1)), 4);
    EXPECT_EQ(Bytes(b), std::vector<int>(8, 0));
    EXPECT_EQ(Bytes(aligned), std::vector<int>(8, 0));
}

TEST_F(BufferBuiltins, WriteStringAppendsUtf8ToTheJsonOutputBuffer) {
    const VarType kept = JsonSaveBuffer();
    const int64_t out = Make(1, 0);  // fixed: the append grows it all the same
    JsonSaveBuffer() = VarType(out);
    buffer_write_string(StringType());
    EXPECT_EQ(Bytes(out), (std::vector<int>{0}));
    EXPECT_EQ(buffer_tell(out), 0);
    buffer_write_string(StringType::FromQString(QStringLiteral("\u00e9")));
    EXPECT_EQ(Bytes(out), (std::vector<int>{0xC3, 0xA9}));
    EXPECT_EQ(buffer_tell(out), 2);
    buffer_seek(out, 0, -1);
    buffer_write_string(StringType::FromCStr("x"));
    EXPECT_EQ(Bytes(out), (std::vector<int>{0xC3, 0xA9}));
    JsonSaveBuffer() = kept;
}

TEST_F(BufferBuiltins, LoadGivesMinusOneForMissingOrEmptyFilesAndKeepsNoBuffer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int64_t live = Asset::LiveCount(AssetKind::Buffer);
    EXPECT_EQ(buffer_load(StringType::FromQString(empty)), -1);
    EXPECT_EQ(buffer_load(StringType::FromQString(dir.filePath(QStringLiteral("none.bin")))), -1);
    EXPECT_EQ(Asset::LiveCount(AssetKind::Buffer), live);

    const int64_t b = Make(3, 0);
    buffer_fill(b, 0, BufferType::U8, VarType(int64_t(6)), 3);
    const QString path = dir.filePath(QStringLiteral("three.bin"));
    buffer_save(b, StringType::FromQString(path));
    const int64_t loaded = buffer_load(StringType::FromQString(path));
    ASSERT_GE(loaded, Asset::FirstId);
    made.push_back(loaded);
    EXPECT_EQ(Bytes(loaded), (std::vector<int>{6, 6, 6}));
    EXPECT_FALSE(Get(loaded)->growable);
}

}  // namespace
}  // namespace CppProject
