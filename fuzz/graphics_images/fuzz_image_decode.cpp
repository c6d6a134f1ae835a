// Feeds arbitrary bytes to the image decoders. The first byte picks the
// entry point and the name the front sees; the rest is the file.
#include "runtime/graphics/image_decode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QImage image;
    switch (data[0] % 5) {
        case 0: image = CppProject::LoadImageData(bytes); break;
        case 1: image = CppProject::LoadImageData(bytes, QStringLiteral("texture.tga")); break;
        case 2: image = CppProject::LoadImageData(bytes, QStringLiteral("texture.png")); break;
        case 3: image = CppProject::LoadDds(bytes); break;
        default: image = CppProject::LoadTga(bytes); break;
    }
    // Touch every decoded pixel so that a wrong size or stride shows.
    static volatile uint64_t sink = 0;
    uint64_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x) sum += row[x];
    }
    sink = sink + sum;
    return 0;
}
