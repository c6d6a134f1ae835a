// FBX binary and ASCII encodings: exact bytes of the framing, number texts
// and array layout.
#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

namespace CppProject {
namespace {

uint32_t U32At(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

std::string Hex(const std::string& s, size_t at, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[at + i]);
        if (i) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Binary(const FbxNodeList& nodes) {
    std::string out, error;
    EXPECT_TRUE(EncodeFbxBinary(nodes, out, &error)) << error;
    EXPECT_EQ(out.size(), FbxBinaryEncodedSize(nodes));
    return out;
}

std::string Ascii(const FbxNodeList& nodes) {
    std::string out;
    EXPECT_TRUE(EncodeFbxAscii(nodes, "Tav Razezud", out));
    const std::string header =
        "; FBX 7.4.0 project file\n; Created by Tav Razezud\n; ----------------------------------------------------\n\n";
    EXPECT_EQ(out.compare(0, header.size(), header), 0);
    return out.substr(header.size());
}

TEST(FbxBinaryEncoding, EmptyListIsHeaderNullRecordAndFooter) {
    const std::string f = Binary(FbxNodeList());
    ASSERT_EQ(f.size(), 208u);
    EXPECT_EQ(f.substr(0, 20), "Kaydara FBX Binary  ");
    EXPECT_EQ(Hex(f, 20, 7), "00 1A 00 E8 1C 00 00");
    EXPECT_EQ(f.substr(27, 13), std::string(13, '\0'));
    EXPECT_EQ(Hex(f, 40, 16), "FA BC AB 09 D0 C8 D4 66 B1 76 FB 83 1C F7 26 7E");
    EXPECT_EQ(f.substr(56, 8), std::string(8, '\0'));  // padding to 64
    EXPECT_EQ(U32At(f, 64), 0u);
    EXPECT_EQ(U32At(f, 68), 7400u);
    EXPECT_EQ(f.substr(72, 120), std::string(120, '\0'));
    EXPECT_EQ(Hex(f, 192, 16), "F8 5A 8C 6A DE F5 D9 7E EC E9 0C E3 75 8F 29 0B");
}

TEST(FbxBinaryEncoding, AlignedFooterGetsSixteenBytesOfPadding) {
    FbxNodeList nodes;
    nodes.Add("ABCDEFGHIJKLMN");  // 13 + 14 + null record = 40 bytes, so the footer id ends at 96
    const std::string f = Binary(nodes);
    ASSERT_EQ(f.size(), 96u + 16 + 144);
    EXPECT_EQ(f.substr(96, 16), std::string(16, '\0'));
    EXPECT_EQ(U32At(f, 116), 7400u);
}

TEST(FbxBinaryEncoding, RecordHeadsOffsetsAndNullRecords) {
    FbxNodeList nodes;
    nodes.Add("FBXHeaderVersion").AddInt(1003);
    nodes.Add("References");
    FbxNode& parent = nodes.Add("Model");
    parent.AddObjectName("Root", "Model").AddLong(5);
    parent.AddChild("Empty").AddIntArray({});
    const std::string f = Binary(nodes);

    // FBXHeaderVersion at 27: 13 + 16 name bytes + 5 property bytes, no null record.
    EXPECT_EQ(U32At(f, 27), 61u);
    EXPECT_EQ(U32At(f, 31), 1u);
    EXPECT_EQ(U32At(f, 35), 5u);
    EXPECT_EQ(static_cast<uint8_t>(f[39]), 16u);
    EXPECT_EQ(f.substr(40, 16), "FBXHeaderVersion");
    EXPECT_EQ(Hex(f, 56, 5), "49 EB 03 00 00");

    // References: no properties and no children, still a null record.
    EXPECT_EQ(U32At(f, 61), 61u + 13 + 10 + 13);
    EXPECT_EQ(U32At(f, 65), 0u);
    EXPECT_EQ(f.substr(61 + 23, 13), std::string(13, '\0'));

    // Model: object name 'S' of 11 bytes, 'L' of 8 even for a small value, child, null record.
    const size_t m = 97;
    EXPECT_EQ(U32At(f, m + 4), 2u);
    EXPECT_EQ(U32At(f, m + 8), 16u + 9u);
    const size_t p = m + 13 + 5;
    EXPECT_EQ(f[p], 'S');
    EXPECT_EQ(U32At(f, p + 1), 11u);
    EXPECT_EQ(f.substr(p + 5, 11), std::string("Root\0\x01Model", 11));
    EXPECT_EQ(f[p + 16], 'L');
    // The empty array: count 0, encoding 0, length 0, no payload.
    const size_t c = p + 25;
    EXPECT_EQ(U32At(f, c + 8), 13u);
    const size_t ca = c + 13 + 5;
    EXPECT_EQ(f[ca], 'i');
    EXPECT_EQ(f.substr(ca + 1, 12), std::string(12, '\0'));
    EXPECT_EQ(U32At(f, c), ca + 13);  // no null record after a child with properties
    EXPECT_EQ(U32At(f, m), ca + 13 + 13);
    EXPECT_EQ(f.substr(ca + 13, 13), std::string(13, '\0'));
}

TEST(FbxBinaryEncoding, ArraysAreRawWithCountEncodingAndByteLength) {
    FbxNodeList nodes;
    FbxNode& n = nodes.Add("A");
    n.AddDoubleArray({1.5, -2.0}).AddFloatArray({0.25f}).AddLongArray({1LL << 40}).AddIntArray({-1, 2, 3});
    const std::string f = Binary(nodes);
    size_t o = 27 + 13 + 1;
    EXPECT_EQ(f[o], 'd');
    EXPECT_EQ(U32At(f, o + 1), 2u);
    EXPECT_EQ(U32At(f, o + 5), 0u);
    EXPECT_EQ(U32At(f, o + 9), 16u);
    double d;
    std::memcpy(&d, f.data() + o + 13 + 8, 8);
    EXPECT_EQ(d, -2.0);
    o += 13 + 16;
    EXPECT_EQ(f[o], 'f');
    EXPECT_EQ(U32At(f, o + 9), 4u);
    o += 13 + 4;
    EXPECT_EQ(f[o], 'l');
    EXPECT_EQ(U32At(f, o + 9), 8u);
    o += 13 + 8;
    EXPECT_EQ(f[o], 'i');
    EXPECT_EQ(U32At(f, o + 1), 3u);
    EXPECT_EQ(U32At(f, o + 9), 12u);
    EXPECT_EQ(U32At(f, o + 13), 0xFFFFFFFFu);
}

TEST(FbxBinaryEncoding, RefusesFilesOverTheLimitAndOverlongNames) {
    FbxNodeList nodes;
    nodes.Add("Big").AddRaw(std::string(1000, 'x'));
    std::string out = "stale", error;
    EXPECT_FALSE(EncodeFbxBinary(nodes, out, &error, 1000));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("4 GiB"), std::string::npos);
    EXPECT_TRUE(EncodeFbxBinary(nodes, out, &error, FbxBinaryEncodedSize(nodes)));
    EXPECT_EQ(out.size(), FbxBinaryEncodedSize(nodes));

    FbxNodeList named;
    named.Add(std::string(256, 'n'));
    EXPECT_FALSE(EncodeFbxBinary(named, out, &error));
    EXPECT_NE(error.find("255"), std::string::npos);
}

TEST(FbxAsciiEncoding, NumbersPrintWithFifteenOrSeventeenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {100.0, "100"},
        {46186158000.0, "46186158000"},
        {0.1, "0.1"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {-0.0, "-0"},
        {1e300, "1e+300"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {1.7777777777777777, "1.7777777777777777"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFbxNumber(c.value), c.text) << c.text;
}

// The rule itself, spelled with the C library (the tests run in the C locale).
std::string PrintfRule(double x) {
    if (!std::isfinite(x)) x = 0.0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", x);
    if (std::strtod(buf, nullptr) != x) std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

TEST(FbxAsciiEncoding, NumbersMatchTheFifteenOrSeventeenDigitRuleEverywhere) {
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0, -0.0, 1e15, 1e16, 999999999999999.0, 123456789012345.0, 1e-4, 1e-5,
                                  0.00012345, 5e-324, 1.7976931348623157e308, 2.5, -1e-300};
    for (int i = 0; i < 50000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, 8);
        values.push_back(d);
        uint32_t fbits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &fbits, 4);
        values.push_back(f);
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 1000.0);
        values.push_back(static_cast<float>(static_cast<int64_t>(random() % 20001) - 10000) * 0.1f);
    }
    for (double v : values) ASSERT_EQ(FormatFbxNumber(v), PrintfRule(v)) << v;
}

TEST(FbxAsciiEncoding, RecordsPropertiesAndBraces) {
    FbxNodeList nodes;
    nodes.Add("FileId").AddRaw("0123456789abcdef");
    nodes.Add("Creator").AddString("Tav \"R\"\nline\\x, y");
    nodes.Add("References");
    FbxNode& objects = nodes.Add("Objects");
    FbxNode& model = objects.AddChild("Model");
    model.AddLong(1000000).AddObjectName("Root", "Model").AddString("Null");
    model.AddChild("Version").AddInt(232);
    model.AddChild("Content").AddRaw("bytes").AddObjectName("", "Video");
    nodes.Add("C").AddString("OO").AddLong(1000001).AddLong(0);
    EXPECT_EQ(Ascii(nodes),
              "Creator: \"Tav &quot;R&quot; line\\x, y\"\n\n"
              "References:  {\n}\n\n"
              "Objects:  {\n"
              "\tModel: 1000000, \"Model::Root\", \"Null\" {\n"
              "\t\tVersion: 232\n"
              "\t\tContent: \"\", \"Video::\"\n"
              "\t}\n"
              "}\n\n"
              "C: \"OO\", 1000001, 0\n\n");
}

TEST(FbxAsciiEncoding, ArraysWrapAfterSixteenValues) {
    std::vector<int32_t> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(i);
    FbxNodeList nodes;
    FbxNode& geometry = nodes.Add("Geometry");
    geometry.AddChild("PolygonVertexIndex").AddIntArray(seventeen);
    geometry.AddChild("Empty").AddDoubleArray({});
    geometry.AddChild("F").AddFloatArray({0.1f, 2.0f});
    EXPECT_EQ(Ascii(nodes),
              "Geometry:  {\n"
              "\tPolygonVertexIndex: *17 {\n"
              "\t\ta: 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,\n"
              "\t\t16\n"
              "\t}\n"
              "\tEmpty: *0 {\n"
              "\t\ta: \n"
              "\t}\n"
              "\tF: *2 {\n"
              "\t\ta: 0.10000000149011612,2\n"
              "\t}\n"
              "}\n\n");
}

TEST(FbxAsciiEncoding, RefusesTextOverTheLimit) {
    FbxNodeList nodes;
    nodes.Add("Creator").AddString(std::string(500, 'x'));
    std::string out, error;
    EXPECT_FALSE(EncodeFbxAscii(nodes, "c", out, &error, 400));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace CppProject
