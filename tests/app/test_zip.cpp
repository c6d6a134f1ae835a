// Zip extraction: names that climb out of the folder, absolute names, folder
// entries, links inside the folder, lying sizes and damaged data, empty and
// non-archives; gzip decompression of good, damaged, plain and missing files.
#include "runtime/app/zip.h"

#include "runtime/log/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <functional>
#include <utility>
#include <vector>

namespace CppProject {
namespace {

StringType S(const QString& text) { return StringType::FromQString(text); }

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes an archive of the entries in order (a name ending in "/" is a folder
// entry); stored entries keep their bytes uncompressed in the file.
bool MakeZip(const QString& path, const Entries& entries, bool store = false) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        if (name.endsWith('/')) {
            if (zip_dir_add(z, name.left(name.size() - 1).constData(), ZIP_FL_ENC_UTF_8) < 0) return false;
            continue;
        }
        zip_source_t* source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) return false;
        if (store) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file below the folder, relative, sorted.
QStringList Tree(const QString& folder) {
    QStringList found;
    QDir base(folder);
    std::function<void(const QString&)> walk = [&](const QString& path) {
        for (const QFileInfo& info : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                               QDir::System)) {
            found << base.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
            if (info.isDir() && !info.isSymLink()) walk(info.filePath());
        }
    };
    walk(folder);
    found.sort();
    return found;
}

class ZipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        ASSERT_TRUE(QDir().mkpath(root + "/unzip"));
        ASSERT_TRUE(QDir().mkpath(root + "/log"));
        LogSetFolder(root + "/log");
        archive = root + "/a.zip";
    }
    void TearDown() override { LogSetFolder(QString()); }

    QStringList Matching(const QString& prefix) const { return capture.Lines().filter(QRegularExpression("^" + QRegularExpression::escape(prefix))); }

    QTemporaryDir dir;
    QString root, archive;
    LogCapture capture;
};

TEST_F(ZipTest, OnlyEntriesInsideTheFolderAreWritten) {
    ASSERT_TRUE(MakeZip(archive, {{"../x", "x"}, {"d/../b.txt", "b"}, {"/abs", "abs"}, {"a/", ""},
                                   {"d/../../y", "y"}, {"../unzip2/z", "z"}, {"../UNZIP/c", "c"}, {"../unzip/e/f", "f"}}));
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 0);
    // Folders appear only as the parents of files; the folder entry adds none.
    EXPECT_EQ(Tree(root + "/unzip"), (QStringList{"b.txt", "e/", "e/f"}));
    EXPECT_EQ(Read(root + "/unzip/b.txt"), "b");
    EXPECT_FALSE(QFile::exists(root + "/x"));
    EXPECT_FALSE(QFile::exists(root + "/y"));
    EXPECT_FALSE(QFile::exists(root + "/unzip2"));
    EXPECT_FALSE(QFile::exists(root + "/UNZIP"));
    const QStringList skipped = Matching("[WARNING] Skipped file outside the folder: ");
    ASSERT_EQ(skipped.size(), 5);
    for (const char* name : {"../x", "/abs", "d/../../y", "../unzip2/z", "../UNZIP/c"})
        EXPECT_EQ(skipped.filter(QString("folder: ") + name + " in CppProject::lib_unzip:").size(), 1) << name;
    EXPECT_EQ(Matching("Extracted "), QStringList{"Extracted 2/7 files"});
}

TEST_F(ZipTest, EntriesThroughLinksInsideTheFolderAreRefused) {
    ASSERT_TRUE(QDir().mkpath(root + "/outside"));
    Write(root + "/outside/t.txt", "untouched");
    ASSERT_EQ(symlink(QFile::encodeName(root + "/outside").constData(),
                      QFile::encodeName(root + "/unzip/l").constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(root + "/outside/t.txt").constData(),
                      QFile::encodeName(root + "/unzip/t.txt").constData()), 0);
    ASSERT_TRUE(MakeZip(archive, {{"l/evil.txt", "evil"}, {"t.txt", "evil"}, {"ok.txt", "ok"}}));
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 0);
    EXPECT_EQ(Tree(root + "/outside"), QStringList{"t.txt"});
    EXPECT_EQ(Read(root + "/outside/t.txt"), "untouched");
    EXPECT_EQ(Read(root + "/unzip/ok.txt"), "ok");
    EXPECT_EQ(Matching("[WARNING] Skipped file through a symbolic link: ").size(), 2);
}

TEST_F(ZipTest, EmptyAndFolderOnlyArchivesSucceedAndNonArchivesFail) {
    Write(archive, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 1);
    EXPECT_EQ(Matching("Extracted "), QStringList{"Extracted 0/0 files"});

    capture.Clear();
    ASSERT_TRUE(MakeZip(archive, {{"only/", ""}, {"only/deeper/", ""}}));
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 1);
    EXPECT_TRUE(Tree(root + "/unzip").isEmpty());

    capture.Clear();
    Write(root + "/not.zip", "this is plain text, not an archive");
    EXPECT_EQ(lib_unzip(S(root + "/not.zip"), S(root + "/unzip/")), -1);
    EXPECT_EQ(lib_unzip(S(root + "/missing.zip"), S(root + "/unzip/")), -1);
    EXPECT_EQ(Matching("[WARNING] Could not unzip ").size(), 2);
    EXPECT_TRUE(Matching("Extracted ").isEmpty());
}

TEST_F(ZipTest, ReadOnlyFilesAreReplacedAndNothingIsWorldWritable) {
    Write(root + "/unzip/r.txt", "old");
    ASSERT_EQ(chmod(QFile::encodeName(root + "/unzip/r.txt").constData(), 0444), 0);
    ASSERT_TRUE(MakeZip(archive, {{"r.txt", "new"}, {"sub/n.txt", QByteArray(5000, 'n')}}));
    const mode_t oldMask = umask(0);
    const double result = lib_unzip(S(archive), S(root + "/unzip"));  // no final "/": written inside
    umask(oldMask);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Read(root + "/unzip/r.txt"), "new");
    EXPECT_EQ(Read(root + "/unzip/sub/n.txt"), QByteArray(5000, 'n'));
    struct stat st;
    for (const char* name : {"/unzip/r.txt", "/unzip/sub/n.txt", "/unzip/sub"}) {
        ASSERT_EQ(stat(QFile::encodeName(root + name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << name;
    }
}

// Patches every little-endian 32-bit size of the stored entry "s.txt" (local
// and central header) so it claims more bytes than the archive holds.
void ClaimLargerSize(QByteArray& bytes, uint32_t claimed) {
    auto put = [&](int at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((claimed >> (8 * i)) & 0xFF);
    };
    for (int at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 1)) put(at + 22);
    for (int at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 1)) put(at + 24);
}

TEST_F(ZipTest, ShortAndDamagedEntriesFailWithoutStoppingTheOthers) {
    ASSERT_TRUE(MakeZip(archive, {{"s.txt", "abc"}, {"next.txt", "next"}}, true));
    QByteArray bytes = Read(archive);
    ClaimLargerSize(bytes, 10);  // "next.txt" gets the same claim; both are short
    Write(archive, bytes);
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 0);  // returns: no endless retry
    EXPECT_EQ(Matching("[WARNING] Could not extract file s.txt in ").size(), 1);
    EXPECT_EQ(Matching("Extracted "), QStringList{"Extracted 0/2 files"});

    capture.Clear();
    QByteArray text;
    for (int i = 0; i < 4000; ++i) text += QByteArray::number(i * 7919 % 10007) + ' ';
    ASSERT_TRUE(MakeZip(archive, {{"big.txt", text}, {"fine.txt", "fine"}}));
    bytes = Read(archive);
    const int data = bytes.indexOf("big.txt") + 7;  // the deflated bytes follow the local name
    for (int i = 200; i < 260; ++i) bytes[data + i] = char(bytes[data + i] ^ 0x5A);
    Write(archive, bytes);
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 0);
    EXPECT_EQ(Matching("[WARNING] Could not extract file big.txt").size(), 1);
    EXPECT_EQ(Read(root + "/unzip/fine.txt"), "fine");
}

TEST_F(ZipTest, ArchivesDeclaringMoreThanTheFreeSpaceAreRefusedBeforeWriting) {
    // Stored entries whose headers claim about 4 GiB each; together more
    // than the free space of the target's file system.
    QTemporaryDir small(QStringLiteral("/dev/shm/zb_zip_XXXXXX"));
    if (!small.isValid()) GTEST_SKIP() << "no /dev/shm";
    const int64_t freeBytes = ZipDetail::FreeBytes(small.path());
    ASSERT_GT(freeBytes, 0);
    const int64_t count = freeBytes / 0xFFFFFFF0ll + 2;
    if (count > 200) GTEST_SKIP() << "too much free space to outrun";
    Entries entries;
    for (int64_t i = 0; i < count; ++i) entries.push_back({"f" + QByteArray::number(qint64(i)), "abc"});
    ASSERT_TRUE(MakeZip(archive, entries, true));
    QByteArray bytes = Read(archive);
    ClaimLargerSize(bytes, 0xFFFFFFF0u);
    Write(archive, bytes);
    EXPECT_EQ(lib_unzip(S(archive), S(small.path() + "/")), -1);
    EXPECT_TRUE(QDir(small.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    const QStringList refused = Matching("[WARNING] Could not unzip " + archive + ": its files need ");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(" in CppProject::lib_unzip:"));
}

// An archive of empty stored entries whose central directory declares, in
// zip64 extra fields, the given uncompressed sizes.
QByteArray Zip64Declaring(const std::vector<uint64_t>& sizes) {
    QByteArray out, central;
    auto le = [](QByteArray& to, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to.append(char((value >> (8 * i)) & 0xFF));
    };
    for (size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray name = "f" + QByteArray::number(qulonglong(i));
        const uint64_t offset = uint64_t(out.size());
        le(out, 0x04034b50, 4);
        le(out, 45, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0x21, 2);  // version, flags, stored, time, date
        le(out, 0, 4), le(out, 0, 4), le(out, 0, 4);                                     // crc, sizes
        le(out, uint64_t(name.size()), 2), le(out, 0, 2);
        out.append(name);
        le(central, 0x02014b50, 4);
        le(central, 45, 2), le(central, 45, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2),
            le(central, 0x21, 2);
        le(central, 0, 4), le(central, 0, 4), le(central, 0xFFFFFFFF, 4);  // crc, compressed 0, size in zip64
        le(central, uint64_t(name.size()), 2), le(central, 12, 2), le(central, 0, 2);
        le(central, 0, 2), le(central, 0, 2), le(central, 0, 4), le(central, offset, 4);
        central.append(name);
        le(central, 0x0001, 2), le(central, 8, 2), le(central, sizes[i], 8);
    }
    const uint64_t centralOffset = uint64_t(out.size());
    out.append(central);
    le(out, 0x06054b50, 4);
    le(out, 0, 2), le(out, 0, 2), le(out, sizes.size(), 2), le(out, sizes.size(), 2);
    le(out, uint64_t(central.size()), 4), le(out, centralOffset, 4), le(out, 0, 2);
    return out;
}

TEST_F(ZipTest, DeclaredSizesWhoseSumPassesSixtyFourBitsAreRefusedBeforeWriting) {
    // Summed in 64 bits these wrap around to 1 byte.
    const uint64_t huge = uint64_t(INT64_MAX);
    Write(archive, Zip64Declaring({huge, huge, 3}));
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(z) << "libzip reads the crafted archive";
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_EQ(st.size, huge);
    zip_discard(z);

    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), -1);
    EXPECT_TRUE(Tree(root + "/unzip").isEmpty()) << Tree(root + "/unzip").join(' ').toStdString();
    EXPECT_EQ(Matching("[WARNING] Could not unzip " + archive + ": its files need ").size(), 1);
}

TEST_F(ZipTest, ArchivesDeclaringMoreThanTheCapAreRefusedWhateverTheFreeSpace) {
    // Just past the cap, far below any free space that could refuse it.
    const int64_t freeBytes = ZipDetail::FreeBytes(root);
    const uint64_t half = ZipDetail::MaxExtractedBytes / 2;
    Write(archive, Zip64Declaring({half, half, 1}));
    EXPECT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), -1);
    EXPECT_TRUE(Tree(root + "/unzip").isEmpty());
    EXPECT_EQ(Matching("[WARNING] Could not unzip " + archive + ": its files need ").size(), 1)
        << "free: " << freeBytes;
}

TEST_F(ZipTest, UnixModesAreKeptWithoutOthersWrite) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    const struct {
        const char* name;
        unsigned mode;
    } entries[] = {{"run", 0777}, {"plain", 0644}, {"private", 0400}};
    for (const auto& e : entries) {
        const zip_int64_t i = zip_file_add(z, e.name, zip_source_buffer(z, "x", 1, 0), 0);
        ASSERT_GE(i, 0);
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0100000u | e.mode) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
    ASSERT_EQ(lib_unzip(S(archive), S(root + "/unzip/")), 1);
    const struct {
        const char* name;
        QFile::Permissions expected;
    } results[] = {{"run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::ExeOther},
                   {"plain", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
                   {"private", QFile::ReadOwner | QFile::WriteOwner}};
    for (const auto& r : results) {
        const QFile::Permissions p = QFile::permissions(root + "/unzip/" + r.name) &
                                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        EXPECT_EQ(p, r.expected) << r.name;
    }
}

TEST_F(ZipTest, ContainmentComparesExactlyBelowTheFolder) {
    const QString base = "/data/unzip/";
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {
        {"a.txt", "/data/unzip/a.txt"},    {"d/../b.txt", "/data/unzip/b.txt"}, {"./c", "/data/unzip/c"},
        {"../unzip/e", "/data/unzip/e"},   {"../Unzip/e", ""},                  {"../unzipped/e", ""},
        {"..", ""},                        {"d/..", ""},                        {"/data/unzip/x", ""},
        {"", ""},                          {"a/../../unzip/../x", ""},          {"..\\x", "/data/unzip/..\\x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipDetail::ContainedPath(base, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

QByteArray Gzipped(const QByteArray& plain) {
    QTemporaryDir temp;
    const QByteArray path = QFile::encodeName(temp.path() + "/g.gz");
    gzFile gz = gzopen(path.constData(), "wb");
    gzwrite(gz, plain.constData(), unsigned(plain.size()));
    gzclose(gz);
    return Read(QString::fromUtf8(path));
}

TEST_F(ZipTest, GzipDecompressesPlainAndDamagedDataAndAlwaysGivesZero) {
    QByteArray plain;
    uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) plain += char('a' + (seed = seed * 1103515245u + 12345u) % 26);
    Write(root + "/ok.gz", Gzipped(plain));
    Write(root + "/out.bin", "previous content that must go");
    ASSERT_EQ(chmod(QFile::encodeName(root + "/out.bin").constData(), 0444), 0);
    EXPECT_EQ(lib_gzunzip(S(root + "/ok.gz"), S(root + "/out.bin")), 0);
    EXPECT_EQ(Read(root + "/out.bin"), plain);

    Write(root + "/plain.txt", "not compressed");
    lib_gzunzip(S(root + "/plain.txt"), S(root + "/copy.txt"));
    EXPECT_EQ(Read(root + "/copy.txt"), "not compressed");

    // Cut off in the middle: what came before the cut is kept.
    const QByteArray damaged = Gzipped(plain).left(Gzipped(plain).size() / 2);
    Write(root + "/bad.gz", damaged);
    EXPECT_EQ(lib_gzunzip(S(root + "/bad.gz"), S(root + "/part.bin")), 0);
    const QByteArray part = Read(root + "/part.bin");
    EXPECT_GT(part.size(), 1000);
    EXPECT_LT(part.size(), plain.size());
    EXPECT_TRUE(plain.startsWith(part));

    EXPECT_TRUE(Matching("[WARNING] ").isEmpty());
    EXPECT_EQ(lib_gzunzip(S(root + "/missing.gz"), S(root + "/empty.bin")), 0);
    EXPECT_EQ(Read(root + "/empty.bin"), QByteArray());
    EXPECT_EQ(Matching("[WARNING] gzopen failed in CppProject::Gzip::Decompress:").size(), 1);
    EXPECT_EQ(lib_gzunzip(S(root + "/ok.gz"), S(root + "/no/such/folder/x")), 0);
    EXPECT_EQ(Matching("[WARNING] Could not decompress file " + root + "/ok.gz: ").size(), 1);
}

}  // namespace
}  // namespace CppProject
