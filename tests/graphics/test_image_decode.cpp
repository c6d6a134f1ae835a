// Image decoding: the DDS and TGA readers on hand-made files, their refusals
// before allocating, and the front's checks of PNG and JPEG headers.
#include "runtime/graphics/image_decode.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using namespace CppProject;

namespace {

void Put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void Put16(QByteArray& b, int at, uint32_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// A DDS header of w x h; the pixel format is filled in by the caller.
QByteArray DdsHeader(int w, int h, uint32_t pfFlags, const char* fourCc = "\0\0\0\0") {
    QByteArray b(128, '\0');
    std::memcpy(b.data(), "DDS ", 4);
    Put32(b, 4, 124);
    Put32(b, 12, uint32_t(h));
    Put32(b, 16, uint32_t(w));
    Put32(b, 80, pfFlags);
    for (int i = 0; i < 4; ++i) b[84 + i] = fourCc[i];
    return b;
}

QByteArray Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices) {
    QByteArray b(8, '\0');
    Put16(b, 0, c0);
    Put16(b, 2, c1);
    Put32(b, 4, indices);
    return b;
}

QByteArray TgaHeader(int type, int w, int h, int depth, int descriptor, int mapType = 0, int mapFirst = 0,
                     int mapLength = 0, int mapBits = 0) {
    QByteArray b(18, '\0');
    b[1] = char(mapType);
    b[2] = char(type);
    Put16(b, 3, uint32_t(mapFirst));
    Put16(b, 5, uint32_t(mapLength));
    b[7] = char(mapBits);
    Put16(b, 12, uint32_t(w));
    Put16(b, 14, uint32_t(h));
    b[16] = char(depth);
    b[17] = char(descriptor);
    return b;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x ^ y) & 255));
    return image;
}

QByteArray PngChunk(const char* type, const QByteArray& body) {
    QByteArray chunk(4, '\0');
    const uint32_t n = uint32_t(body.size());
    chunk[0] = char(n >> 24), chunk[1] = char(n >> 16), chunk[2] = char(n >> 8), chunk[3] = char(n);
    QByteArray typed = QByteArray(type, 4) + body;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    chunk += typed;
    chunk += char(crc >> 24);
    chunk += char(crc >> 16);
    chunk += char(crc >> 8);
    chunk += char(crc);
    return chunk;
}

}  // namespace

TEST(ImageDecodeDds, RefusesDamagedOrOversizedHeadersBeforeDecoding) {
    QByteArray damaged = DdsHeader(4, 4, 0x4, "DXT1") + Dxt1Block(0xF800, 0, 0);
    Put32(damaged, 4, 100);
    QByteArray tooWide = DdsHeader(32769, 1, 0x41);
    Put32(tooWide, 88, 32);
    tooWide += QByteArray(32769 * 4, '\x7F');
    QByteArray dx10Short = DdsHeader(1, 1, 0x4, "DX10") + QByteArray(19, '\0');
    // A 128-byte header declaring a 32768 x 32768 BC1 image: 512 MB of blocks missing.
    const QByteArray hugeTiny = DdsHeader(32768, 32768, 0x4, "DXT1");
    const QByteArray unknownFourCc = DdsHeader(4, 4, 0x4, "BC7X") + QByteArray(16, '\0');
    QByteArray oddBits = DdsHeader(1, 1, 0x40);
    Put32(oddBits, 88, 12);
    oddBits += QByteArray(4, '\0');
    QByteArray cutBlocks = DdsHeader(8, 8, 0x4, "DXT5") + QByteArray(63, '\0');

    ASSERT_EQ(dx10Short.size(), 147);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"damaged header size", damaged}, {"width 32769", tooWide},      {"DX10 of 147 bytes", dx10Short},
                 {"tiny file, huge BC1", hugeTiny}, {"unknown FourCC", unknownFourCc}, {"12-bit pixels", oddBits},
                 {"BC3 data one byte short", cutBlocks}};
    for (const auto& c : cases) {
        EXPECT_TRUE(LoadDds(c.bytes).isNull()) << c.what;
        EXPECT_TRUE(LoadImageData(c.bytes, "x.dds").isNull()) << c.what;
    }
}

TEST(ImageDecodeDds, DecodesWidestAllowedUncompressedImage) {
    QByteArray b = DdsHeader(32768, 1, 0x41);
    Put32(b, 88, 32);
    Put32(b, 92, 0x00FF0000);
    Put32(b, 96, 0x0000FF00);
    Put32(b, 100, 0x000000FF);
    Put32(b, 104, 0xFF000000);
    QByteArray pixels(32768 * 4, '\0');
    Put32(pixels, 4 * 32767, 0x80102030);
    const QImage image = LoadDds(b + pixels);
    ASSERT_EQ(image.size(), QSize(32768, 1));
    EXPECT_EQ(image.pixel(32767, 0), 0x80102030u);
    EXPECT_EQ(image.pixel(0, 0), 0x00000000u);
}

TEST(ImageDecodeDds, BlockFormatsFollowTheirModesAndCropEdgeBlocks) {
    // 5 x 5: four blocks, of which only column 4 and row 4 of the edge blocks show.
    const QByteArray five = DdsHeader(5, 5, 0x4, "DXT1") + Dxt1Block(0xF800, 0, 0) + Dxt1Block(0x07E0, 0, 0) +
                            Dxt1Block(0x001F, 0, 0) + Dxt1Block(0xFFFF, 0, 0);
    ASSERT_EQ(five.size(), 128 + 32);
    const QImage image = LoadDds(five);
    ASSERT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(image.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(4, 0), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(0, 4), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(4, 4), 0xFFFFFFFFu);

    // c0 == c1: three-colour mode, index 3 is transparent black; index 2 the mean.
    const QImage three = LoadDds(DdsHeader(4, 4, 0x4, "DXT1") + Dxt1Block(0xF800, 0xF800, 0xFFFFFFFE));
    ASSERT_FALSE(three.isNull());
    EXPECT_EQ(three.pixel(1, 0), 0x00000000u);
    EXPECT_EQ(three.pixel(0, 0), 0xFFFF0000u);  // index 2: (c0 + c1) / 2

    // BC3: eight-value alpha (a0 > a1), index 2 = (6 * 255 + 0) / 7 = 218; index 1 = a1.
    QByteArray bc3Block(16, '\0');
    bc3Block[0] = char(255);
    bc3Block[1] = char(0);
    bc3Block[2] = char(0x0A);  // pixel 0 index 2, pixel 1 index 1
    bc3Block.replace(8, 8, Dxt1Block(0xFFFF, 0, 0));
    const QImage bc3 = LoadDds(DdsHeader(4, 4, 0x4, "DXT5") + bc3Block);
    ASSERT_FALSE(bc3.isNull());
    EXPECT_EQ(qAlpha(bc3.pixel(0, 0)), 218);
    EXPECT_EQ(qAlpha(bc3.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(bc3.pixel(2, 0)), 255);

    // BC2: explicit 4-bit alphas scaled by 17.
    QByteArray bc2Block(16, '\0');
    bc2Block[0] = char(0x5F);  // pixel 0 alpha 15, pixel 1 alpha 5
    bc2Block.replace(8, 8, Dxt1Block(0x07E0, 0, 0));
    const QImage bc2 = LoadDds(DdsHeader(4, 4, 0x4, "DXT3") + bc2Block);
    ASSERT_FALSE(bc2.isNull());
    EXPECT_EQ(bc2.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(bc2.pixel(1, 0)), 85);

    // BC5: a flat normal (both channels about half) rebuilds blue near 255.
    QByteArray bc5(16, '\0');
    bc5[0] = bc5[1] = char(128);
    bc5[8] = bc5[9] = char(128);
    const QImage normal = LoadDds(DdsHeader(4, 4, 0x4, "ATI2") + bc5);
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.pixel(2, 2), 0xFF8080FFu);
}

TEST(ImageDecodeDds, BitMaskChannelsScaleWithRounding) {
    QByteArray b = DdsHeader(2, 1, 0x40);
    Put32(b, 88, 16);
    Put32(b, 92, 0xF800);
    Put32(b, 96, 0x07E0);
    Put32(b, 100, 0x001F);
    QByteArray pixels(4, '\0');
    Put16(pixels, 0, 31u << 11 | 63u << 5 | 0);
    Put16(pixels, 2, 16u << 11 | 1u << 5 | 1);
    const QImage image = LoadDds(b + pixels);
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFF00u);
    // 16 of 31 -> (16 * 255 + 15) / 31 = 132; 1 of 63 -> 4; 1 of 31 -> 8.
    EXPECT_EQ(image.pixel(1, 0), qRgba(132, 4, 8, 255));

    // A pitch larger than the row is followed.
    QByteArray pitched = DdsHeader(1, 2, 0x41);
    Put32(pitched, 8, 0x8);
    Put32(pitched, 20, 8);
    Put32(pitched, 88, 32);
    Put32(pitched, 92, 0x00FF0000);
    Put32(pitched, 96, 0x0000FF00);
    Put32(pitched, 100, 0x000000FF);
    Put32(pitched, 104, 0xFF000000);
    QByteArray rows(12, '\0');
    Put32(rows, 0, 0xFF112233);
    Put32(rows, 8, 0xFF445566);
    const QImage stepped = LoadDds(pitched + rows);
    ASSERT_EQ(stepped.size(), QSize(1, 2));
    EXPECT_EQ(stepped.pixel(0, 1), 0xFF445566u);
}

TEST(ImageDecodeTga, AlphaOrientationAndColourMaps) {
    // 32-bit, no alpha bits declared: all-zero alphas become opaque...
    QByteArray zeroAlpha = TgaHeader(2, 2, 1, 32, 0);
    zeroAlpha += QByteArray("\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    const QImage opaque = LoadTga(zeroAlpha);
    ASSERT_EQ(opaque.size(), QSize(2, 1));
    EXPECT_EQ(opaque.pixel(0, 0), 0xFF302010u);
    // ...but one non-zero alpha keeps every alpha as stored.
    QByteArray oneAlpha = TgaHeader(2, 2, 1, 32, 0);
    oneAlpha += QByteArray("\x10\x20\x30\x00\x40\x50\x60\x01", 8);
    const QImage kept = LoadTga(oneAlpha);
    EXPECT_EQ(qAlpha(kept.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(kept.pixel(1, 0)), 1);

    // Rows run from the bottom up unless bit 5; bit 4 mirrors each row.
    QByteArray grid = TgaHeader(3, 2, 2, 8, 0);
    grid += QByteArray("\x01\x02\x03\x04", 4);
    const QImage bottomUp = LoadTga(grid);
    EXPECT_EQ(qRed(bottomUp.pixel(0, 1)), 1);
    EXPECT_EQ(qRed(bottomUp.pixel(1, 0)), 4);
    grid[17] = char(0x30);
    const QImage topDownMirrored = LoadTga(grid);
    EXPECT_EQ(qRed(topDownMirrored.pixel(1, 0)), 1);
    EXPECT_EQ(qRed(topDownMirrored.pixel(0, 1)), 4);

    // A colour map starting at index 4: index 3 lies below it, opaque black.
    QByteArray mapped = TgaHeader(1, 2, 1, 8, 0x20, 1, 4, 1, 24);
    mapped += QByteArray("\x11\x22\x33", 3);
    mapped += QByteArray("\x04\x03", 2);
    const QImage mappedImage = LoadTga(mapped);
    ASSERT_EQ(mappedImage.size(), QSize(2, 1));
    EXPECT_EQ(mappedImage.pixel(0, 0), 0xFF332211u);
    EXPECT_EQ(mappedImage.pixel(1, 0), 0xFF000000u);

    // 16-bit greyscale with declared alpha bits: grey then alpha.
    QByteArray grey = TgaHeader(3, 1, 1, 16, 0x08);
    grey += QByteArray("\x40\x80", 2);
    EXPECT_EQ(LoadTga(grey).pixel(0, 0), qRgba(0x40, 0x40, 0x40, 0x80));
}

TEST(ImageDecodeTga, RunLengthPacketsAndTruncation) {
    // A run of 3 then a raw packet of 1 fills a 4 x 1 image.
    QByteArray rle = TgaHeader(11, 4, 1, 8, 0x20);
    rle += QByteArray("\x82\x05\x00\x09", 4);
    const QImage image = LoadTga(rle);
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(qRed(image.pixel(2, 0)), 5);
    EXPECT_EQ(qRed(image.pixel(3, 0)), 9);

    QByteArray cut = TgaHeader(10, 4, 1, 24, 0);
    cut += QByteArray("\x81\x01\x02\x03\x01\x04\x05\x06\x07", 9);  // raw packet of 2 cut after one pixel
    EXPECT_TRUE(LoadTga(cut).isNull());

    QByteArray plainShort = TgaHeader(2, 2, 2, 24, 0) + QByteArray(11, '\0');
    EXPECT_TRUE(LoadTga(plainShort).isNull());

    // A tiny file declaring 65535 x 65535 run-length pixels is refused before
    // the image is allocated: its packets could fill at most 128 pixels each.
    QByteArray huge = TgaHeader(10, 65535, 65535, 32, 0) + QByteArray("\xFF\x01\x02\x03\x04", 5);
    EXPECT_TRUE(LoadTga(huge).isNull());

    const QByteArray unsupported[] = {TgaHeader(4, 1, 1, 8, 0) + QByteArray(1, '\0'),
                                      TgaHeader(3, 1, 1, 24, 0) + QByteArray(3, '\0'),
                                      TgaHeader(1, 1, 1, 8, 0) + QByteArray(1, '\0'),
                                      TgaHeader(2, 0, 1, 24, 0), QByteArray(17, '\0')};
    for (const QByteArray& b : unsupported) EXPECT_TRUE(LoadTga(b).isNull());
}

TEST(ImageDecodeFront, TgaFallbackDependsOnTheName) {
    QByteArray tga = TgaHeader(2, 1, 1, 24, 0) + QByteArray("\x01\x02\x03", 3);
    EXPECT_FALSE(LoadImageData(tga, "stone.TGA").isNull());
    EXPECT_FALSE(LoadImageData(tga, "stone.tpic").isNull());
    EXPECT_FALSE(LoadImageData(tga).isNull());
    EXPECT_TRUE(LoadImageData(tga, "stone.png").isNull());
    EXPECT_TRUE(LoadImageData(QByteArray(), "stone.tga").isNull());
    EXPECT_TRUE(LoadImageFile("/nonexistent/stone.png").isNull());
}

TEST(ImageDecodeFront, PngAndJpegAreCheckedBeforeQtDecodes) {
    const QImage source = Pattern(64, 48);
    const QByteArray png = Encoded(source, "PNG");
    const QImage decoded = LoadImageData(png, "a.png");
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_EQ(decoded.pixel(10, 20) & 0xFFFFFF, source.pixel(10, 20) & 0xFFFFFF);
    EXPECT_TRUE(LoadImageData(png.left(png.size() - 12), "a.png").isNull()) << "PNG cut before IEND";
    EXPECT_TRUE(LoadImageData(png.left(png.size() / 2), "a.png").isNull()) << "PNG cut inside IDAT";

    // A valid little PNG whose header claims 32768 x 32768 pixels.
    QByteArray ihdr(13, '\0');
    ihdr[0] = 0, ihdr[1] = 0, ihdr[2] = char(0x80), ihdr[3] = 0;
    ihdr[4] = 0, ihdr[5] = 0, ihdr[6] = char(0x80), ihdr[7] = 0;
    ihdr[8] = 8, ihdr[9] = 6;
    const QByteArray idat = qCompress(QByteArray(64, '\0')).mid(4);
    const QByteArray huge = QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
                            PngChunk("IEND", QByteArray());
    EXPECT_TRUE(LoadImageData(huge, "huge.png").isNull());

    const QByteArray jpeg = Encoded(source, "JPG");
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(LoadImageData(jpeg, "a.jpg").size(), source.size());
    // Cut off: libjpeg would fill the rest with grey and call it a success.
    EXPECT_TRUE(LoadImageData(jpeg.left(jpeg.size() - 12), "a.jpg").isNull());
    EXPECT_TRUE(LoadImageData(jpeg.left(jpeg.size() * 2 / 3), "a.jpg").isNull());
    // The same file claiming 60000 x 60000 pixels.
    QByteArray bigJpeg = jpeg;
    const int sof = bigJpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    bigJpeg[sof + 5] = char(0xEA), bigJpeg[sof + 6] = char(0x60);
    bigJpeg[sof + 7] = char(0xEA), bigJpeg[sof + 8] = char(0x60);
    EXPECT_TRUE(LoadImageData(bigJpeg, "a.jpg").isNull());
}

TEST(ImageDecodeFront, IconDirectoryMustStayInsideTheData) {
    const QImage source = Pattern(16, 16);
    const QByteArray ico = Encoded(source, "ICO");
    ASSERT_GE(ico.size(), 22);
    ASSERT_EQ(LoadImageData(ico).size(), source.size());

    // The first entry's byte count and offset, each pushed past the end.
    struct Case {
        const char* what;
        int at;
        uint32_t value;
    };
    const Case cases[] = {{"byte count near 2 GiB", 14, 0x7FFFFFFEu},
                          {"byte count one past the end", 14, uint32_t(ico.size())},
                          {"offset past the end", 18, uint32_t(ico.size()) + 1}};
    for (const Case& c : cases) {
        QByteArray bad = ico;
        Put32(bad, c.at, c.value);
        EXPECT_TRUE(LoadImageData(bad).isNull()) << c.what;
    }
    EXPECT_TRUE(LoadImageData(ico.left(ico.size() - 1)).isNull()) << "cut off";
}
