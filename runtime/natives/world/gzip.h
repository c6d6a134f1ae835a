// Gzip files and deflate streams: whole-file helpers, in-memory inflate of
// zlib or gzip streams, and the indexed gzip file (1 MiB blocks, each its own
// member that states its length), written and read in parallel, with Qt
// devices over both.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

typedef struct gzFile_s* gzFile;

namespace CppProject {

namespace Gzip {

// The most a whole gzip file read into memory may hold.
constexpr int64_t kMaxFileBytes = int64_t(1) << 30;
// The most one inflated stream (a chunk) may hold.
constexpr int64_t kMaxInflateBytes = int64_t(64) << 20;

// Appends the file's content to out; false (with a warning) when the file
// cannot be opened, is damaged, or holds more than kMaxFileBytes.
bool Decompress(const QString& path, QByteArray& out);
// (Unpacking a gzip file into another file is the scripts' file utility,
// Gzip::Decompress of two paths in the shell's zip.h.)
// Writes data as a gzip file at level 8; false when any step fails.
bool Compress(const QByteArray& data, const QString& path);
// Inflates a zlib or gzip stream held in memory into out; false on damaged
// or truncated data or output beyond limit bytes. Logs nothing.
bool Inflate(const uint8_t* data, int64_t length, QByteArray& out, int64_t limit = kMaxInflateBytes);

}  // namespace Gzip

// Writes an indexed gzip file: blocks of 1 MiB compressed in parallel, each
// a gzip member of its own. The file is complete only after Finish, whose
// result says whether every block was written.
class GzipWriter : public QFile {
  public:
    static constexpr int64_t kBlockBytes = 1048576;

    GzipWriter(const QString& path, int level);
    ~GzipWriter() override;

    bool IsOpen() const { return open_; }
    void Write(const void* data, int64_t length);
    bool Finish();

  private:
    void FlushBlocks();

    int level_;
    bool open_ = false;
    bool ok_ = true;
    QByteArray current_;
    std::vector<QByteArray> pending_;
    uint64_t written_ = 0;
};

// Hands out the decompressed content of a gzip file piece by piece: an
// indexed file in parallel batches, any other file through one zlib stream.
class GzipSource {
  public:
    explicit GzipSource(const QString& path);
    ~GzipSource();
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;

    // The next piece in out; false at the end of the data or on failure.
    bool Next(QByteArray& out);
    bool Usable() const { return indexed_ || stream_; }
    bool Indexed() const { return indexed_; }

  private:
    struct Member {
        int64_t offset;
        int64_t length;
    };
    bool indexed_ = false;
    bool failed_ = false;
    gzFile stream_ = nullptr;
    QByteArray data_;
    std::vector<Member> members_;
    std::vector<QByteArray> batch_;
    int64_t nextMember_ = 0;
    int64_t batchPosition_ = 0;
};

// QIODevice reading a gzip file through a GzipSource; open from construction
// when the source is usable.
class GzipReadDevice : public QIODevice {
  public:
    explicit GzipReadDevice(const QString& path);
    ~GzipReadDevice() override;
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    GzipSource source_;
    QByteArray block_;
    int64_t position_ = 0;
};

// QIODevice writing into a GzipWriter it does not own; closing the device does
// not finish the writer.
class GzipWriteDevice : public QIODevice {
  public:
    explicit GzipWriteDevice(GzipWriter* writer) : writer_(writer) {}
    ~GzipWriteDevice() override;
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

  private:
    GzipWriter* writer_;
};

}  // namespace CppProject
