// The DirectDraw Surface reader: the first image of a file in BC1 to BC5,
// the DX10 byte formats or uncompressed bit masks, decoded to ARGB32 after
// the whole pixel data was found inside the file.
#include "runtime/graphics/image_decode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace CppProject {

namespace {

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

uint32_t Argb(int r, int g, int b, int a) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

enum class Layout { None, Bc1, Bc2, Bc3, Bc4, Bc5, Rgba, Bgra, Bgrx, Masks };

// One BC1 colour block into 16 ARGB values; fourColour forces the
// four-colour mode of the BC2 and BC3 colour parts.
void DecodeColourBlock(const unsigned char* block, bool fourColour, uint32_t out[16]) {
    const uint32_t c0 = Le16(block), c1 = Le16(block + 2);
    int r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
    auto expand = [](uint32_t c, int& rr, int& gg, int& bb) {
        const int r5 = (c >> 11) & 31, g6 = (c >> 5) & 63, b5 = c & 31;
        rr = r5 << 3 | r5 >> 2;
        gg = g6 << 2 | g6 >> 4;
        bb = b5 << 3 | b5 >> 2;
    };
    expand(c0, r[0], g[0], b[0]);
    expand(c1, r[1], g[1], b[1]);
    if (fourColour || c1 < c0) {
        r[2] = (2 * r[0] + r[1]) / 3, g[2] = (2 * g[0] + g[1]) / 3, b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3, g[3] = (g[0] + 2 * g[1]) / 3, b[3] = (b[0] + 2 * b[1]) / 3;
    } else {
        r[2] = (r[0] + r[1]) / 2, g[2] = (g[0] + g[1]) / 2, b[2] = (b[0] + b[1]) / 2;
        r[3] = g[3] = b[3] = a[3] = 0;
    }
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const int k = (indices >> (2 * i)) & 3;
        out[i] = Argb(r[k], g[k], b[k], a[k]);
    }
}

// One BC4 block (also the alpha block of BC3) into 16 values.
void DecodeValueBlock(const unsigned char* block, int out[16]) {
    const int a0 = block[0], a1 = block[1];
    int v[8];
    v[0] = a0, v[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) v[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i) v[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        v[6] = 0, v[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i] = v[(bits >> (3 * i)) & 7];
}

int MaskChannel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint64_t q = mask >> shift;
    return int(((uint64_t(v & mask) >> shift) * 255 + q / 2) / q);
}

}  // namespace

QImage LoadDds(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int64_t n = bytes.size();
    if (n < 128 || !bytes.startsWith("DDS ") || Le32(d + 4) != 124) return QImage();
    const int32_t height = int32_t(Le32(d + 12)), width = int32_t(Le32(d + 16));
    if (width < 1 || width > 32768 || height < 1 || height > 32768) return QImage();
    const uint32_t flags = Le32(d + 8), pitchField = Le32(d + 20);
    const uint32_t pfFlags = Le32(d + 80), bitCount = Le32(d + 88);
    const uint32_t redMask = Le32(d + 92), greenMask = Le32(d + 96), blueMask = Le32(d + 100), alphaMask = Le32(d + 104);
    const QByteArray fourCc = bytes.mid(84, 4);

    Layout layout = Layout::None;
    int64_t offset = 128;
    if (pfFlags & 0x4) {
        if (fourCc == "DXT1") layout = Layout::Bc1;
        else if (fourCc == "DXT2" || fourCc == "DXT3") layout = Layout::Bc2;
        else if (fourCc == "DXT4" || fourCc == "DXT5") layout = Layout::Bc3;
        else if (fourCc == "ATI1" || fourCc == "BC4U") layout = Layout::Bc4;
        else if (fourCc == "ATI2" || fourCc == "BC5U") layout = Layout::Bc5;
        else if (fourCc == "DX10" && n >= 148) {
            offset = 148;
            const uint32_t format = Le32(d + 128);
            if (format >= 27 && format <= 29) layout = Layout::Rgba;
            else if (format >= 70 && format <= 72) layout = Layout::Bc1;
            else if (format >= 73 && format <= 75) layout = Layout::Bc2;
            else if (format >= 76 && format <= 78) layout = Layout::Bc3;
            else if (format == 79 || format == 80) layout = Layout::Bc4;
            else if (format == 82 || format == 83) layout = Layout::Bc5;
            else if (format == 87 || format == 90 || format == 91) layout = Layout::Bgra;
            else if (format == 88 || format == 92 || format == 93) layout = Layout::Bgrx;
        }
    } else if ((pfFlags & (0x40 | 0x20000 | 0x2)) &&
               (bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32)) {
        layout = Layout::Masks;
    }
    if (layout == Layout::None) return QImage();

    const bool block = layout == Layout::Bc1 || layout == Layout::Bc2 || layout == Layout::Bc3 ||
                       layout == Layout::Bc4 || layout == Layout::Bc5;
    const int64_t across = (int64_t(width) + 3) / 4, down = (int64_t(height) + 3) / 4;
    const int64_t blockBytes = (layout == Layout::Bc1 || layout == Layout::Bc4) ? 8 : 16;
    const int64_t bytesPerPixel = layout == Layout::Masks ? bitCount / 8 : 4;
    int64_t pitch = bytesPerPixel * width;
    if (block) {
        if (n < offset + across * down * blockBytes) return QImage();
    } else {
        if ((flags & 0x8) && int64_t(pitchField) >= bytesPerPixel * width) pitch = pitchField;
        if (n < offset + pitch * (height - 1) + bytesPerPixel * width) return QImage();
    }

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return QImage();
    const unsigned char* data = d + offset;

    if (!block) {
        const bool alphaFromMask = (pfFlags & (0x1 | 0x2)) && alphaMask != 0;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + pitch * y;
            auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = row + bytesPerPixel * x;
                switch (layout) {
                    case Layout::Rgba: out[x] = Argb(p[0], p[1], p[2], p[3]); break;
                    case Layout::Bgra: out[x] = Argb(p[2], p[1], p[0], p[3]); break;
                    case Layout::Bgrx: out[x] = Argb(p[2], p[1], p[0], 255); break;
                    default: {
                        uint32_t v = 0;
                        for (int i = 0; i < bytesPerPixel; ++i) v |= uint32_t(p[i]) << (8 * i);
                        const int a = alphaFromMask ? MaskChannel(v, alphaMask) : 255;
                        if (pfFlags & 0x20000) {
                            const int l = MaskChannel(v, redMask);
                            out[x] = Argb(l, l, l, a);
                        } else if (pfFlags & 0x40) {
                            out[x] = Argb(MaskChannel(v, redMask), MaskChannel(v, greenMask), MaskChannel(v, blueMask), a);
                        } else {
                            out[x] = Argb(255, 255, 255, a);
                        }
                    }
                }
            }
        }
        return image;
    }

    uint32_t pixels[16];
    int first[16], second[16];
    for (int64_t by = 0; by < down; ++by) {
        for (int64_t bx = 0; bx < across; ++bx) {
            const unsigned char* b = data + (by * across + bx) * blockBytes;
            switch (layout) {
                case Layout::Bc1: DecodeColourBlock(b, false, pixels); break;
                case Layout::Bc2:
                    DecodeColourBlock(b + 8, true, pixels);
                    for (int i = 0; i < 16; ++i) {
                        const int a = ((b[i / 2] >> (4 * (i & 1))) & 15) * 17;
                        pixels[i] = (pixels[i] & 0x00FFFFFF) | uint32_t(a) << 24;
                    }
                    break;
                case Layout::Bc3:
                    DecodeColourBlock(b + 8, true, pixels);
                    DecodeValueBlock(b, first);
                    for (int i = 0; i < 16; ++i) pixels[i] = (pixels[i] & 0x00FFFFFF) | uint32_t(first[i]) << 24;
                    break;
                case Layout::Bc4:
                    DecodeValueBlock(b, first);
                    for (int i = 0; i < 16; ++i) pixels[i] = Argb(first[i], first[i], first[i], 255);
                    break;
                default:  // BC5: a normal's x and y, z rebuilt
                    DecodeValueBlock(b, first);
                    DecodeValueBlock(b + 8, second);
                    for (int i = 0; i < 16; ++i) {
                        const double nx = first[i] / 255.0 * 2 - 1, ny = second[i] / 255.0 * 2 - 1;
                        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
                        pixels[i] = Argb(first[i], second[i], int(std::lround((nz + 1) * 0.5 * 255)), 255);
                    }
                    break;
            }
            for (int py = 0; py < 4; ++py) {
                const int64_t y = by * 4 + py;
                if (y >= height) break;
                auto* out = reinterpret_cast<uint32_t*>(image.scanLine(int(y)));
                for (int px = 0; px < 4; ++px) {
                    const int64_t x = bx * 4 + px;
                    if (x < width) out[x] = pixels[py * 4 + px];
                }
            }
        }
    }
    return image;
}

}  // namespace CppProject
