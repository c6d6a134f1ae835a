// Feeds arbitrary bytes to the chunk codecs: inflate (zlib or gzip header),
// LZ4 block streams, and a gzip file read through the gzip source (indexed or
// streamed). Output stays within its limits; LZ4 streams made by the encoder
// from the input decode back to it.
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/lz4.h"

#include <QTemporaryFile>

#include <cstdlib>

using namespace CppProject;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray out;
    if (Gzip::Inflate(data, int64_t(size), out) && out.size() > Gzip::kMaxInflateBytes) std::abort();
    QString error;
    if (Lz4::Decompress(reinterpret_cast<const char*>(data), int64_t(size), out, error) &&
        out.size() > Lz4::kMaxOutputBytes)
        std::abort();
    if (size > 0) {
        const QByteArray input(reinterpret_cast<const char*>(data), int(size));
        const QByteArray stream = Lz4::Compress(input);
        if (!Lz4::Decompress(stream.constData(), stream.size(), out, error) || out != input) std::abort();
    }
    QTemporaryFile file;
    if (file.open()) {
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        file.close();
        GzipSource source(file.fileName());
        QByteArray piece;
        int64_t total = 0;
        while (source.Next(piece) && total < (int64_t(256) << 20)) total += piece.size();
    }
    return 0;
}
