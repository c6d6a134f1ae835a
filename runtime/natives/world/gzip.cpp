// Gzip helpers, inflate, and the parallel indexed gzip writer and reader.
#include "runtime/natives/world/gzip.h"

#include "runtime/log/log.h"
#include "runtime/natives/files/file_ops.h"

#include <omp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace CppProject {

namespace {

constexpr int kHeaderBytes = 20;
constexpr int kTrailerBytes = 8;
constexpr int kMemberOverhead = kHeaderBytes + kTrailerBytes;

gzFile OpenGz(const QString& path, const char* mode) {
    return gzopen(QFile::encodeName(path).constData(), mode);
}

uint32_t Le32(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void PutLe32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char(v >> (8 * i));
}

}  // namespace

bool Gzip::Decompress(const QString& path, QByteArray& out) {
    gzFile file = OpenGz(path, "rb8");
    if (!file) {
        LogWarningAt(QStringLiteral("gzopen failed"), "CppProject::Gzip::Decompress", __LINE__);
        return false;
    }
    const int start = out.size();
    bool ok = true;
    while (true) {
        if (out.size() - start + 1024 > kMaxFileBytes) {
            LogWarningAt(QStringLiteral("Gzip file too large: ") + path, "CppProject::Gzip::Decompress", __LINE__);
            ok = false;
            break;
        }
        const int at = out.size();
        out.resize(at + 1024);
        const int got = gzread(file, out.data() + at, 1024);
        out.resize(at + std::max(got, 0));
        if (got < 0) {
            int code = 0;
            LogWarningAt(QStringLiteral("Damaged gzip file ") + path + QStringLiteral(": ") +
                             QString::fromUtf8(gzerror(file, &code)),
                         "CppProject::Gzip::Decompress", __LINE__);
            ok = false;
            break;
        }
        if (got < 1024) break;
    }
    gzclose(file);
    return ok;
}

bool Gzip::Compress(const QByteArray& data, const QString& path) {
    gzFile file = OpenGz(path, "wb8");
    if (!file) {
        LogWarningAt(QStringLiteral("gzopen failed"), "CppProject::Gzip::Compress", __LINE__);
        return false;
    }
    const bool written = data.isEmpty() || gzwrite(file, data.constData(), unsigned(data.size())) == data.size();
    const bool closed = gzclose(file) == Z_OK;
    if (!written || !closed)
        LogWarningAt(QStringLiteral("Could not write ") + path, "CppProject::Gzip::Compress", __LINE__);
    return written && closed;
}

bool Gzip::Inflate(const uint8_t* data, int64_t length, QByteArray& out, int64_t limit) {
    if (length < 0 || length > kMaxFileBytes) return false;
    // First guess: chunk data inflates to several times its size, and every
    // growth copies what came before.
    out.resize(int(std::min<int64_t>(std::max<int64_t>(length * 4, 4096), limit)));
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(length);
    int64_t produced = 0;
    while (true) {
        if (produced >= out.size()) {
            if (out.size() >= limit) {
                inflateEnd(&z);
                return false;
            }
            out.resize(int(std::min<int64_t>(limit, out.size() + std::max<int64_t>(1024, out.size() / 2))));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        produced = int64_t(z.total_out);
        if (rc == Z_STREAM_END) {
            const bool ended = inflateEnd(&z) == Z_OK;
            out.resize(int(produced));
            return ended;
        }
        if (rc != Z_OK) {
            inflateEnd(&z);
            out.resize(int(produced));
            return false;
        }
    }
}

// ---------------------------------------------------------------- writer

GzipWriter::GzipWriter(const QString& path, int level) : QFile(path), level_(level) {
    FileOps::MakeWritable(path);  // an old file may be read-only; only the owner bits are added
    if (!open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LogWarningAt(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + errorString(),
                     "CppProject::GzipWriter::GzipWriter", __LINE__);
        return;
    }
    open_ = true;
    current_.reserve(int(kBlockBytes));
}

GzipWriter::~GzipWriter() {
    if (open_) Finish();
}

void GzipWriter::Write(const void* data, int64_t length) {
    if (!open_) return;
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const int64_t take = std::min<int64_t>(length, kBlockBytes - current_.size());
        current_.append(bytes, int(take));
        bytes += take;
        length -= take;
        if (current_.size() == kBlockBytes) {
            pending_.push_back(std::move(current_));
            current_ = QByteArray();
            current_.reserve(int(kBlockBytes));
            if (int64_t(pending_.size()) >= std::max(4, 2 * omp_get_max_threads())) FlushBlocks();
        }
    }
}

void GzipWriter::FlushBlocks() {
    const int64_t n = int64_t(pending_.size());
    std::vector<QByteArray> members(static_cast<size_t>(n));
    std::vector<char> failed(size_t(n), 0);
#pragma omp parallel for schedule(dynamic, 1)
    for (int64_t b = 0; b < n; ++b) {
        const QByteArray& block = pending_[size_t(b)];
        QByteArray& member = members[size_t(b)];
        try {
            z_stream z{};
            if (deflateInit2(&z, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
                failed[size_t(b)] = 1;
                continue;
            }
            member.resize(int(deflateBound(&z, uLong(block.size())) + 92));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
            z.avail_in = uInt(block.size());
            z.next_out = reinterpret_cast<Bytef*>(member.data() + kHeaderBytes);
            z.avail_out = uInt(member.size() - kMemberOverhead);
            const int rc = deflate(&z, Z_FINISH);
            const int64_t compressed = int64_t(z.total_out);
            deflateEnd(&z);
            if (rc != Z_STREAM_END || member.size() < kMemberOverhead) {
                failed[size_t(b)] = 1;
                continue;
            }
            char* h = member.data();
            const char header[16] = {char(0x1F), char(0x8B), 8, 4, 0, 0, 0, 0, 0, char(0xFF), 8, 0, 0x54, 0x56, 4, 0};
            std::memcpy(h, header, 16);
            PutLe32(h + 16, uint32_t(compressed + kMemberOverhead));
            char* t = h + kHeaderBytes + compressed;
            PutLe32(t, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()))));
            PutLe32(t + 4, uint32_t(block.size()));
            member.resize(int(compressed + kMemberOverhead));
        } catch (const std::bad_alloc&) {
            failed[size_t(b)] = 1;
        }
    }
    for (int64_t b = 0; b < n; ++b) {
        if (failed[size_t(b)]) ok_ = false;
        else if (write(members[size_t(b)]) != members[size_t(b)].size()) ok_ = false;
        written_ += uint64_t(pending_[size_t(b)].size());
    }
    pending_.clear();
}

bool GzipWriter::Finish() {
    if (!open_) return false;
    if (!current_.isEmpty() || written_ == 0) {
        pending_.push_back(std::move(current_));
        current_ = QByteArray();
    }
    FlushBlocks();
    if (!flush()) ok_ = false;
    close();
    open_ = false;
    return ok_;
}

// ---------------------------------------------------------------- source

GzipSource::GzipSource(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() < 2147483647) data_ = file.readAll();
    const int64_t length = data_.size();
    indexed_ = length >= 20;
    static const char head[4] = {char(0x1F), char(0x8B), 8, 4};
    static const char extra[6] = {8, 0, 0x54, 0x56, 4, 0};
    for (int64_t offset = 0; indexed_ && offset < length;) {
        const char* m = data_.constData() + offset;
        if (offset + kMemberOverhead > length || std::memcmp(m, head, 4) != 0 || std::memcmp(m + 10, extra, 6) != 0) {
            indexed_ = false;
            break;
        }
        const int64_t memberLength = Le32(m + 16);
        if (memberLength < kMemberOverhead || offset + memberLength > length) {
            indexed_ = false;
            break;
        }
        members_.push_back({offset + kHeaderBytes, memberLength - kMemberOverhead});
        offset += memberLength;
    }
    if (!indexed_) {
        members_.clear();
        data_.clear();
        stream_ = OpenGz(path, "rb");
        if (stream_) gzbuffer(stream_, 1048576);
    }
}

GzipSource::~GzipSource() {
    if (stream_) gzclose(stream_);
}

bool GzipSource::Next(QByteArray& out) {
    if (failed_) return false;
    if (!indexed_) {
        if (!stream_) return false;
        out.resize(1048576);
        const int got = gzread(stream_, out.data(), 1048576);
        if (got > 0) {
            out.resize(got);
            return true;
        }
        out.clear();
        return false;
    }
    if (batchPosition_ >= int64_t(batch_.size())) {
        const int64_t g = std::min<int64_t>(std::max(4, 4 * omp_get_max_threads()),
                                            int64_t(members_.size()) - nextMember_);
        if (g < 1) return false;
        batch_.assign(size_t(g), QByteArray());
        std::vector<char> bad(size_t(g), 0);
#pragma omp parallel for schedule(dynamic, 1)
        for (int64_t k = 0; k < g; ++k) {
            const Member& m = members_[size_t(nextMember_ + k)];
            const char* trailer = data_.constData() + m.offset + m.length;
            const uint32_t crc = Le32(trailer), isize = Le32(trailer + 4);
            QByteArray& block = batch_[size_t(k)];
            try {
                if (isize > uint32_t(GzipWriter::kBlockBytes)) {
                    bad[size_t(k)] = 1;
                    continue;
                }
                block.resize(int(isize));
                z_stream z{};
                if (inflateInit2(&z, -15) != Z_OK) {
                    bad[size_t(k)] = 1;
                    continue;
                }
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.constData() + m.offset));
                z.avail_in = uInt(m.length);
                // One spare byte: a member whose data holds more than ISIZE says
                // fails on the count instead of stopping at the buffer's end.
                QByteArray spare(1, 0);
                z.next_out = reinterpret_cast<Bytef*>(block.data());
                z.avail_out = uInt(isize);
                int rc = inflate(&z, Z_FINISH);
                if (rc == Z_BUF_ERROR && z.avail_out == 0) {
                    z.next_out = reinterpret_cast<Bytef*>(spare.data());
                    z.avail_out = 1;
                    rc = inflate(&z, Z_FINISH);
                }
                const bool whole = rc == Z_STREAM_END && z.total_out == isize;
                inflateEnd(&z);
                if (!whole || uint32_t(crc32(0, reinterpret_cast<const Bytef*>(block.constData()), uInt(isize))) != crc)
                    bad[size_t(k)] = 1;
            } catch (const std::bad_alloc&) {
                bad[size_t(k)] = 1;
            }
        }
        if (std::find(bad.begin(), bad.end(), 1) != bad.end()) {
            LogWarningAt(QStringLiteral("Damaged gzip data"), "CppProject::GzipSource::Next", __LINE__);
            failed_ = true;
            batch_.clear();
            return false;
        }
        nextMember_ += g;
        batchPosition_ = 0;
    }
    out = std::move(batch_[size_t(batchPosition_)]);
    batch_[size_t(batchPosition_)] = QByteArray();
    ++batchPosition_;
    return true;
}

// ---------------------------------------------------------------- devices

GzipReadDevice::GzipReadDevice(const QString& path) : source_(path) {
    if (source_.Usable()) open(QIODevice::ReadOnly);
}

GzipReadDevice::~GzipReadDevice() = default;

qint64 GzipReadDevice::readData(char* data, qint64 maxLength) {
    if (maxLength <= 0) return 0;
    qint64 copied = 0;
    while (copied < maxLength) {
        if (position_ >= block_.size()) {
            position_ = 0;
            if (!source_.Next(block_)) {
                block_.clear();
                break;
            }
            if (block_.isEmpty()) continue;
        }
        const qint64 take = std::min<qint64>(block_.size() - position_, maxLength - copied);
        std::memcpy(data + copied, block_.constData() + position_, size_t(take));
        position_ += take;
        copied += take;
    }
    return copied;
}

GzipWriteDevice::~GzipWriteDevice() = default;

qint64 GzipWriteDevice::writeData(const char* data, qint64 length) {
    writer_->Write(data, length);
    return length;
}

}  // namespace CppProject
