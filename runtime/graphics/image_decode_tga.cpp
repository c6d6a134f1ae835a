// The Truevision TGA reader: colour-mapped, true-colour and greyscale images,
// plain or run-length encoded, decoded to ARGB32 with every packet checked
// against the data before it is read.
#include "runtime/graphics/image_decode.h"

#include <cstdint>
#include <vector>

namespace CppProject {

namespace {

uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Argb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return a << 24 | r << 16 | g << 8 | b; }

// A true-colour value (also a colour map entry) of the given depth.
uint32_t TrueColour(const unsigned char* p, int depth, bool alphaBits) {
    switch (depth) {
        case 24: return Argb(p[2], p[1], p[0], 255);
        case 32: return Argb(p[2], p[1], p[0], p[3]);
        case 15:
        case 16: {
            const uint32_t v = Le16(p);
            const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            const uint32_t a = (depth == 16 && alphaBits && !(v & 0x8000)) ? 0 : 255;
            return Argb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2, a);
        }
        default: return Argb(p[0], p[0], p[0], 255);
    }
}

}  // namespace

QImage LoadTga(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int64_t n = bytes.size();
    if (n < 18) return QImage();
    const int idLength = d[0], mapType = d[1], type = d[2];
    const int mapFirst = int(Le16(d + 3)), mapLength = int(Le16(d + 5)), mapBits = d[7];
    const int width = int(Le16(d + 12)), height = int(Le16(d + 14)), depth = d[16], descriptor = d[17];
    const int base = type & 7;
    const bool rle = type >= 9;
    if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return QImage();
    if (width == 0 || height == 0) return QImage();
    if (mapType > 1 || (base == 1 && mapType != 1)) return QImage();
    if (!(depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) return QImage();
    if (base == 3 && depth != 8 && depth != 16) return QImage();
    const bool alphaBits = (descriptor & 15) != 0;

    int64_t pos = 18 + idLength;
    std::vector<uint32_t> map;
    if (mapType == 1) {
        const int entryBytes = (mapBits + 7) / 8;
        if (entryBytes < 2 || entryBytes > 4) return QImage();
        if (pos + int64_t(mapLength) * entryBytes > n) return QImage();
        map.resize(size_t(mapLength));
        for (int i = 0; i < mapLength; ++i) map[size_t(i)] = TrueColour(d + pos + int64_t(i) * entryBytes, mapBits, alphaBits);
        pos += int64_t(mapLength) * entryBytes;
    }
    if (pos > n) return QImage();

    const int bytesPerPixel = (depth + 7) / 8;
    const int64_t count = int64_t(width) * height;
    const int64_t available = n - pos;
    // The data must be able to fill the image before the image is made:
    // plain pixels all present, run-length packets of at most 128 pixels.
    if (!rle && available < count * bytesPerPixel) return QImage();
    if (rle && available < (count + 127) / 128 * (1 + bytesPerPixel)) return QImage();

    auto convert = [&](const unsigned char* p) -> uint32_t {
        if (base == 1) {
            const int64_t index = (bytesPerPixel == 1 ? int64_t(p[0]) : int64_t(Le16(p))) - mapFirst;
            return index >= 0 && index < int64_t(map.size()) ? map[size_t(index)] : Argb(0, 0, 0, 255);
        }
        if (base == 3) return Argb(p[0], p[0], p[0], depth == 16 && alphaBits ? p[1] : 255);
        return TrueColour(p, depth, alphaBits);
    };

    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(count));
    if (!rle) {
        for (int64_t i = 0; i < count; ++i) pixels.push_back(convert(d + pos + i * bytesPerPixel));
    } else {
        while (int64_t(pixels.size()) < count) {
            if (pos >= n) return QImage();
            const int header = d[pos];
            const int run = (header & 0x7F) + 1;
            if (header >= 0x80) {
                if (pos + 1 + bytesPerPixel > n) return QImage();
                const uint32_t value = convert(d + pos + 1);
                for (int i = 0; i < run && int64_t(pixels.size()) < count; ++i) pixels.push_back(value);
                pos += 1 + bytesPerPixel;
            } else {
                if (pos + 1 + int64_t(run) * bytesPerPixel > n) return QImage();
                for (int i = 0; i < run && int64_t(pixels.size()) < count; ++i)
                    pixels.push_back(convert(d + pos + 1 + int64_t(i) * bytesPerPixel));
                pos += 1 + int64_t(run) * bytesPerPixel;
            }
        }
    }

    const bool thirtyTwo = depth == 32 || (base == 1 && mapBits == 32);
    if (thirtyTwo && !alphaBits) {
        bool anyAlpha = false;
        for (uint32_t p : pixels) anyAlpha |= (p >> 24) != 0;
        if (!anyAlpha)
            for (uint32_t& p : pixels) p |= 0xFF000000u;
    }

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return QImage();
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(topDown ? row : height - 1 - row));
        const uint32_t* in = pixels.data() + int64_t(row) * width;
        for (int x = 0; x < width; ++x) out[rightToLeft ? width - 1 - x : x] = in[x];
    }
    return image;
}

}  // namespace CppProject
