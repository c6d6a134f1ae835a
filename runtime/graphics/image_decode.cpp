// The image decoder front: DDS by magic, Qt's readers after a check of the
// size their headers declare, TGA as the fallback for TGA names.
#include "runtime/graphics/image_decode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstdint>

namespace CppProject {

namespace {

uint32_t BigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t BigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

// Deflate codes at most 258 bytes in two bits, so a zlib stream never
// inflates to more than 1032 times its size; a little slack covers headers.
constexpr int64_t DeflateRatio = 1032;
constexpr int64_t DeflateSlack = 4096;

// A PNG: the chunks must run to IEND inside the data, and the pixel bytes
// IHDR declares must fit what the IDAT chunks can inflate to.
bool PngPlausible(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int64_t n = bytes.size();
    int64_t pos = 8, idat = 0;
    int64_t width = -1, height = -1, bitsPerPixel = 0;
    bool ended = false;
    while (pos + 12 <= n) {
        const int64_t length = BigEndian32(d + pos);
        if (length > n - pos - 12) return false;  // cut off inside a chunk
        const unsigned char* type = d + pos + 4;
        const unsigned char* body = d + pos + 8;
        if (std::equal(type, type + 4, "IHDR")) {
            if (length < 13) return false;
            width = BigEndian32(body);
            height = BigEndian32(body + 4);
            const int depth = body[8], colorType = body[9];
            const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
            bitsPerPixel = int64_t(depth) * channels;
        } else if (std::equal(type, type + 4, "IDAT")) {
            idat += length;
        } else if (std::equal(type, type + 4, "IEND")) {
            ended = true;
            break;
        }
        pos += 12 + length;
    }
    if (!ended || width <= 0 || height <= 0 || bitsPerPixel <= 0) return false;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    const double pixelBytes = double(width) * double(height) * double(bitsPerPixel) / 8;
    return pixelBytes <= double(idat) * DeflateRatio + DeflateSlack;
}

// Every 8 x 8 block of a Huffman-coded JPEG costs at least one bit, so a file
// of n bytes holds at most 512 n pixels; the same bound is kept for
// arithmetic coding. The markers must reach EOI inside the data.
bool JpegPlausible(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int64_t n = bytes.size();
    int64_t pos = 2, width = -1, height = -1;
    bool ended = false;
    while (pos < n) {
        if (d[pos] != 0xFF) return false;
        while (pos < n && d[pos] == 0xFF) ++pos;
        if (pos >= n) return false;
        const int marker = d[pos++];
        if (marker == 0xD9) {
            ended = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (pos + 2 > n) return false;
        const int64_t length = BigEndian16(d + pos);
        if (length < 2 || pos + length > n) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7) return false;
            height = BigEndian16(d + pos + 3);
            width = BigEndian16(d + pos + 5);
        }
        pos += length;
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker that is not a
            // stuffed zero or a restart marker.
            while (pos + 1 < n && !(d[pos] == 0xFF && d[pos + 1] != 0 && !(d[pos + 1] >= 0xD0 && d[pos + 1] <= 0xD7)))
                ++pos;
            if (pos + 1 >= n) return false;
        }
    }
    if (!ended || width <= 0 || height <= 0) return false;
    return double(width) * double(height) <= double(n) * 512;
}

uint32_t LittleEndian32(const unsigned char* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// An icon or cursor directory: the reader allocates each entry's declared
// byte count before reading it, so every entry the directory holds must lie
// inside the data.
bool IconPlausible(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int64_t n = bytes.size();
    const int64_t count = d[4] | int64_t(d[5]) << 8;
    for (int64_t i = 0; i < count && 6 + 16 * (i + 1) <= n; ++i) {
        const unsigned char* entry = d + 6 + 16 * i;
        const int64_t length = LittleEndian32(entry + 8), offset = LittleEndian32(entry + 12);
        if (offset > n || length > n - offset) return false;
    }
    return true;
}

// Other formats Qt reads (GIF, BMP, ICO, PPM...): the size their header
// declares, at most 4096 pixels per byte of the file.
bool OtherPlausible(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) return true;  // the reader decides
    return double(size.width()) * double(size.height()) <= double(bytes.size()) * 4096;
}

bool QtReadable(const QByteArray& bytes) {
    static const char pngMagic[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};
    if (bytes.size() >= 8 && std::equal(pngMagic, pngMagic + 8, bytes.constData())) return PngPlausible(bytes);
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF)
        return JpegPlausible(bytes);
    if (bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0 &&
        !IconPlausible(bytes))
        return false;
    return OtherPlausible(bytes);
}

}  // namespace

QImage LoadImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return LoadImageData(file.readAll(), path);
}

QImage LoadImageData(const QByteArray& bytes, const QString& name) {
    if (bytes.isEmpty()) return QImage();
    if (bytes.startsWith("DDS ")) return LoadDds(bytes);
    if (QtReadable(bytes)) {
        QImage image;
        if (image.loadFromData(bytes)) return image;
    }
    if (!name.isEmpty()) {
        const QString suffix = QFileInfo(name).suffix();
        if (suffix.compare(QLatin1String("tga"), Qt::CaseInsensitive) != 0 &&
            suffix.compare(QLatin1String("tpic"), Qt::CaseInsensitive) != 0)
            return QImage();
    }
    return LoadTga(bytes);
}

}  // namespace CppProject
