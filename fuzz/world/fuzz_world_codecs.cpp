// Feeds arbitrary bytes to the chunk codecs: inflate (zlib or gzip header) and
// LZ4 block streams. Output stays within its limits; LZ4 streams made by the
// encoder from the input decode back to it.
#include "runtime/natives/world/gzip.h"
#include "runtime/natives/world/lz4.h"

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
    return 0;
}
