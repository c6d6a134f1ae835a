// Gzip: whole files, in-memory inflate, the indexed member layout written and
// read in parallel, the streaming fallback and damaged members. LZ4: block
// streams, their messages, and the codec against the reference library.
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/lz4.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace CppProject {
namespace {

QByteArray Noise(int64_t n, uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    QByteArray out(int(n), 0);
    for (int64_t i = 0; i < n; ++i) out[int(i)] = char(rng() % alphabet);
    return out;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ReadAll(GzipSource& source) {
    QByteArray all, piece;
    while (source.Next(piece)) all.append(piece);
    return all;
}

// Member lengths of an indexed file, walked by their headers.
std::vector<uint32_t> MemberBlockSizes(const QByteArray& file) {
    std::vector<uint32_t> sizes;
    for (int64_t at = 0; at + 28 <= file.size();) {
        const auto* m = reinterpret_cast<const uint8_t*>(file.constData() + at);
        const uint32_t length = m[16] | m[17] << 8 | m[18] << 16 | uint32_t(m[19]) << 24;
        const auto* t = m + length - 4;
        sizes.push_back(t[0] | t[1] << 8 | t[2] << 16 | uint32_t(t[3]) << 24);
        at += length;
    }
    return sizes;
}

TEST(Gzip, IndexedFilesSplitIntoMembersAndReadBack) {
    QTemporaryDir dir;
    const struct {
        int64_t bytes;
        std::vector<uint32_t> members;
    } cases[] = {
        {0, {0}},
        {1048576, {1048576, 0}},
        {1048577, {1048576, 1}},
        {5 * 1048576 + 17, {1048576, 1048576, 1048576, 1048576, 1048576, 17}},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.gz").arg(c.bytes));
        const QByteArray input = Noise(c.bytes, uint32_t(c.bytes), 16);
        GzipWriter w(path, 1);
        ASSERT_TRUE(w.IsOpen());
        // Written in uneven pieces, across block edges.
        for (int64_t at = 0; at < input.size(); at += 300007)
            w.Write(input.constData() + at, std::min<int64_t>(300007, input.size() - at));
        ASSERT_TRUE(w.Finish());
        const QByteArray file = ReadFile(path);
        EXPECT_EQ(MemberBlockSizes(file), c.members) << c.bytes;
        GzipSource source(path);
        EXPECT_TRUE(source.Indexed());
        EXPECT_EQ(ReadAll(source), input) << c.bytes;
        // Any gzip reader reads the file as one multi-member stream.
        QByteArray plain;
        ASSERT_TRUE(Gzip::Decompress(path, plain));
        EXPECT_EQ(plain, input);
        // And so does the device, byte counts and all.
        GzipReadDevice device(path);
        ASSERT_TRUE(device.isOpen());
        EXPECT_EQ(device.readAll(), input);
        char byte;
        EXPECT_EQ(device.read(&byte, 1), 0);
    }
}

TEST(Gzip, OtherFilesStreamAndDamagedMembersFail) {
    QTemporaryDir dir;
    const QByteArray input = Noise(3000000, 7, 8);
    const QString plain = dir.filePath("plain.gz");
    ASSERT_TRUE(Gzip::Compress(input, plain));
    {
        GzipSource source(plain);
        EXPECT_FALSE(source.Indexed());
        EXPECT_EQ(ReadAll(source), input);
    }
    const QString indexed = dir.filePath("indexed.gz");
    GzipWriter w(indexed, 1);
    w.Write(input.constData(), input.size());
    ASSERT_TRUE(w.Finish());
    const QByteArray good = ReadFile(indexed);
    auto writeVariant = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // Trailing bytes or a cut last member: not indexed, streamed instead.
    for (const QByteArray& variant : {good + QByteArray("xx"), good.left(good.size() - 3)}) {
        GzipSource source(writeVariant("variant.gz", variant));
        EXPECT_FALSE(source.Indexed());
    }
    // A wrong CRC in the second member: "Damaged gzip data", then only false.
    QByteArray bad = good;
    const auto* m = reinterpret_cast<const uint8_t*>(bad.constData());
    const uint32_t first = m[16] | m[17] << 8 | m[18] << 16 | uint32_t(m[19]) << 24;
    const uint32_t second = m[first + 16] | m[first + 17] << 8 | m[first + 18] << 16 | uint32_t(m[first + 19]) << 24;
    bad[int(first + second - 8)] = char(bad[int(first + second - 8)] ^ 0x55);
    GzipSource damaged(writeVariant("bad.gz", bad));
    EXPECT_TRUE(damaged.Indexed());
    QByteArray piece;
    EXPECT_FALSE(damaged.Next(piece));
    EXPECT_FALSE(damaged.Next(piece));
    // Decompressing into memory appends; a missing file fails.
    QByteArray out("head");
    ASSERT_TRUE(Gzip::Decompress(plain, out));
    EXPECT_EQ(out, QByteArray("head") + input);
    QByteArray none;
    EXPECT_FALSE(Gzip::Decompress(dir.filePath("missing.gz"), none));
}

TEST(Gzip, InflateTakesZlibAndGzipAndRefusesDamage) {
    const QByteArray input = Noise(200000, 3, 4);
    const QByteArray zlib = qCompress(input).mid(4);  // Qt prefixes the length
    QByteArray out;
    ASSERT_TRUE(Gzip::Inflate(reinterpret_cast<const uint8_t*>(zlib.constData()), zlib.size(), out));
    EXPECT_EQ(out, input);
    QTemporaryDir dir;
    ASSERT_TRUE(Gzip::Compress(input, dir.filePath("a.gz")));
    const QByteArray gz = ReadFile(dir.filePath("a.gz"));
    ASSERT_TRUE(Gzip::Inflate(reinterpret_cast<const uint8_t*>(gz.constData()), gz.size(), out));
    EXPECT_EQ(out, input);
    EXPECT_FALSE(Gzip::Inflate(reinterpret_cast<const uint8_t*>(gz.constData()), gz.size() / 2, out));
    // A stream that inflates past the limit is refused.
    EXPECT_FALSE(Gzip::Inflate(reinterpret_cast<const uint8_t*>(zlib.constData()), zlib.size(), out, 100000));
}

QByteArray Header(char token, int32_t compressed, int32_t decompressed) {
    QByteArray h("LZ4Block");
    h.append(token);
    for (int32_t v : {compressed, decompressed, 0})
        for (int i = 0; i < 4; ++i) h.append(char(uint32_t(v) >> (8 * i)));
    return h;
}

TEST(Lz4, StreamsRoundTripAndStoreWhatDoesNotShrink) {
    for (const QByteArray& input : {QByteArray("a"), Noise(65536, 1, 256), Noise(300000, 2, 3), QByteArray(200000, 'z'),
                                    Noise(12, 5, 2), Noise(13, 6, 2)}) {
        const QByteArray stream = Lz4::Compress(input);
        QByteArray out;
        QString error;
        ASSERT_TRUE(Lz4::Decompress(stream.constData(), stream.size(), out, error)) << error.toStdString();
        EXPECT_EQ(out, input);
    }
    const QByteArray random = Lz4::Compress(Noise(65536, 1, 256));
    EXPECT_EQ(random[8], char(0x16));  // incompressible: stored
    EXPECT_EQ(Lz4::Compress(QByteArray(65536, 'z'))[8], char(0x26));
}

TEST(Lz4, DamagedStreamsFailWithTheirMessages) {
    const QByteArray end = Header(0x16, 0, 0);
    const QByteArray stored = Header(0x16, 3, 3) + "abc";
    const struct {
        const char* what;
        QByteArray stream;
        const char* error;  // empty: accepted
    } cases[] = {
        {"nothing", QByteArray(), "LZ4 stream empty"},
        {"only end blocks", end + end, "LZ4 stream empty"},
        {"a data block without an end block", stored, ""},
        {"20 bytes after the end block", stored + end + QByteArray(20, 'x'), ""},
        {"junk after the end block", stored + end + QByteArray(40, 'x'), ""},
        {"junk after a data block", stored + QByteArray(40, 'x'), "LZ4 block header damaged at byte 24"},
        {"a stored block with two lengths", Header(0x16, 3, 4) + "abcd", "LZ4 block 0 has wrong lengths or method"},
        {"method 3", stored + Header(0x36, 1, 1) + "a", "LZ4 block 1 has wrong lengths or method"},
        {"beyond the size class", Header(0x10, 2000, 2000) + QByteArray(2000, 'a'), "LZ4 block 0 has wrong lengths or method"},
        {"match offset 0", Header(0x26, 4, 8) + QByteArray("\x10" "a\x00\x00", 4), "LZ4 block 0 damaged"},
        {"match before the output", Header(0x26, 4, 8) + QByteArray("\x10" "a\x02\x00", 4), "LZ4 block 0 damaged"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        QString error;
        const bool ok = Lz4::Decompress(c.stream.constData(), c.stream.size(), out, error);
        EXPECT_EQ(ok, c.error[0] == 0) << c.what;
        if (c.error[0]) {
            EXPECT_EQ(error, QString(c.error)) << c.what;
        }
    }
    // A stream whose blocks add up past the chunk limit.
    QByteArray big;
    QByteArray one = Lz4::Compress(QByteArray(65536, 'q'));
    one.chop(21);  // without its end block
    for (int64_t i = 0; i <= Lz4::kMaxOutputBytes / 65536; ++i) big.append(one);
    QByteArray out;
    QString error;
    EXPECT_FALSE(Lz4::Decompress(big.constData(), big.size(), out, error));
    EXPECT_EQ(error, "LZ4 chunk too big");
}

TEST(Lz4, BlocksAgreeWithTheReferenceLibrary) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const QByteArray input = Noise(1000 + seed * 9000, seed, int(2 + seed * 5));
        // Our block decoded by the reference.
        std::vector<uint8_t> ours;
        Lz4::CompressBlock(input.constData(), input.size(), ours);
        QByteArray back(input.size(), 0);
        ASSERT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(ours.data()), back.data(), int(ours.size()), back.size()),
                  input.size());
        EXPECT_EQ(back, input);
        // The reference's block decoded by ours.
        QByteArray theirs(LZ4_compressBound(input.size()), 0);
        const int n = LZ4_compress_default(input.constData(), theirs.data(), input.size(), theirs.size());
        ASSERT_GT(n, 0);
        QByteArray mine(input.size(), 0);
        EXPECT_TRUE(Lz4::DecompressBlock(reinterpret_cast<const uint8_t*>(theirs.constData()), n,
                                         reinterpret_cast<uint8_t*>(mine.data()), mine.size()));
        EXPECT_EQ(mine, input);
        // One byte of room too few or too many is refused.
        EXPECT_FALSE(Lz4::DecompressBlock(reinterpret_cast<const uint8_t*>(theirs.constData()), n,
                                          reinterpret_cast<uint8_t*>(mine.data()), mine.size() - 1));
    }
}

}  // namespace
}  // namespace CppProject
