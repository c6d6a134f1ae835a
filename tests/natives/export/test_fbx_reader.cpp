// FBX reader: documents written by the binary and ASCII encoders read back
// whole; 64-bit records and zlib arrays; damaged files fail with a sentence.
#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace CppProject {
namespace {

FbxNodeList SampleTree() {
    FbxNodeList nodes;
    FbxNode& header = nodes.Add("FBXHeaderExtension");
    header.AddChild("FBXVersion").AddInt(7400);
    nodes.Add("References");
    FbxNode& objects = nodes.Add("Objects");
    FbxNode& model = objects.AddChild("Model");
    model.AddLong(1000000).AddObjectName("Ro\"ot", "Model").AddString("Null");
    FbxNode& props = model.AddChild("Properties70");
    props.AddPVector("Lcl Translation", "Lcl Translation", "", "A", 1.5, -0.0, 1e300);
    props.AddPInt("Flag", "int", "Integer", -7);
    FbxNode& geo = objects.AddChild("Geometry");
    geo.AddLong(1000001).AddObjectName("", "Geometry").AddString("Mesh");
    std::vector<double> v;
    for (int i = 0; i < 40; ++i) v.push_back(i * 0.1 - 2);
    geo.AddChild("Vertices").AddDoubleArray(v);
    geo.AddChild("PolygonVertexIndex").AddIntArray({0, 1, -3, 2, 1, -4});
    geo.AddChild("Times").AddLongArray({0, 46186158000LL, -5});
    geo.AddChild("Floats").AddFloatArray({0.1f, -2.5f});
    geo.AddChild("Empty").AddIntArray({});
    nodes.Add("Connections").AddChild("C").AddString("OO").AddLong(1000000).AddLong(0);
    return nodes;
}

double Num(const FbxProperty& p) { return p.type == 'D' || p.type == 'F' ? p.doubleValue : double(p.intValue); }

std::vector<double> Array(const FbxProperty& p) {
    std::vector<double> out;
    for (int32_t x : p.ints) out.push_back(x);
    for (int64_t x : p.longs) out.push_back(double(x));
    for (double x : p.doubles) out.push_back(x);
    for (float x : p.floats) out.push_back(x);
    return out;
}

// The same records, values and order; numbers compared by value because the
// ASCII form does not keep the binary type codes.
void ExpectSameTree(const FbxNodeList& a, const FbxNodeList& b, bool exactTypes, const std::string& where = "") {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (size_t i = 0; i < a.size(); ++i) {
        const FbxNode &x = a[i], &y = b[i];
        std::string here = where + "/" + x.name;
        EXPECT_EQ(x.name, y.name) << here;
        ASSERT_EQ(x.properties.size(), y.properties.size()) << here;
        for (size_t k = 0; k < x.properties.size(); ++k) {
            const FbxProperty &p = x.properties[k], &q = y.properties[k];
            if (exactTypes) {
                EXPECT_EQ(p.type, q.type) << here;
            }
            if (p.type == 'S') {
                EXPECT_EQ(q.type, 'S') << here;
                if (p.isObjectName && !exactTypes) {  // ASCII writes "Class::Name"
                    EXPECT_EQ(q.text, p.className + "::" + p.text) << here;
                } else {
                    EXPECT_EQ(p.text, q.text) << here;
                    EXPECT_EQ(p.className, q.className) << here;
                    EXPECT_EQ(p.isObjectName, q.isObjectName) << here;
                }
            } else if (p.IsArray()) {
                std::vector<double> va = Array(p), vb = Array(q);
                ASSERT_EQ(va.size(), vb.size()) << here;
                for (size_t e = 0; e < va.size(); ++e) EXPECT_EQ(va[e], vb[e]) << here << " element " << e;
            } else if (p.type != 'R') {
                EXPECT_EQ(Num(p), Num(q)) << here;
            }
        }
        ExpectSameTree(x.children, y.children, exactTypes, here);
    }
}

TEST(FbxReader, BinaryAndAsciiEncodingsReadBackWhole) {
    FbxNodeList tree = SampleTree();
    std::string bin;
    ASSERT_TRUE(EncodeFbxBinary(tree, bin));
    FbxDocument doc;
    std::string error;
    ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), doc, error)) << error;
    EXPECT_TRUE(doc.binary);
    EXPECT_EQ(doc.version, 7400u);
    ExpectSameTree(tree, doc.nodes, true);

    std::string text;
    ASSERT_TRUE(EncodeFbxAscii(tree, "Tester", text));
    FbxDocument adoc;
    ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), adoc, error)) << error;
    EXPECT_FALSE(adoc.binary);
    EXPECT_EQ(adoc.version, 7400u);
    ExpectSameTree(tree, adoc.nodes, false);
}

// A small writer of the 7.5 layout (64-bit record fields) with zlib arrays,
// which the program's own encoder never makes.
class Writer75 {
public:
    std::string bytes;
    Writer75() {
        bytes.assign("Kaydara FBX Binary  ", 20);
        bytes += std::string("\x00\x1A\x00", 3);
        U32(7500);
    }
    void U32(uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void U64(uint64_t v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }
    void Node(const std::string& name, const std::function<void(std::string&, uint64_t&)>& props,
              const std::function<void()>& children = nullptr) {
        size_t start = bytes.size();
        U64(0);
        U64(0);
        U64(0);
        bytes += char(name.size());
        bytes += name;
        std::string p;
        uint64_t count = 0;
        props(p, count);
        bytes += p;
        std::memcpy(&bytes[start + 8], &count, 8);
        uint64_t plen = p.size();
        std::memcpy(&bytes[start + 16], &plen, 8);
        if (children) {
            children();
            bytes.append(25, '\0');
        }
        uint64_t end = bytes.size();
        std::memcpy(&bytes[start], &end, 8);
    }
    void End() { bytes.append(25, '\0'); }
};

std::string CompressedDoubles(const std::vector<double>& v, uint32_t claimedCount) {
    uLongf len = compressBound(v.size() * 8);
    std::string z(len, '\0');
    compress(reinterpret_cast<Bytef*>(&z[0]), &len, reinterpret_cast<const Bytef*>(v.data()), v.size() * 8);
    z.resize(len);
    std::string p = "d";
    uint32_t enc = 1, stored = uint32_t(len);
    p.append(reinterpret_cast<const char*>(&claimedCount), 4);
    p.append(reinterpret_cast<const char*>(&enc), 4);
    p.append(reinterpret_cast<const char*>(&stored), 4);
    return p + z;
}

TEST(FbxReader, WideRecordsAndCompressedArrays) {
    std::vector<double> values(1000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = double(i) * 0.5;
    Writer75 w;
    w.Node("Objects", [](std::string&, uint64_t&) {}, [&] {
        w.Node("Vertices", [&](std::string& p, uint64_t& n) {
            p += CompressedDoubles(values, 1000);
            n = 1;
        });
        w.Node("Flags", [&](std::string& p, uint64_t& n) {
            p += 'C';
            p += char(1);
            p += 'Y';
            int16_t y = -3;
            p.append(reinterpret_cast<const char*>(&y), 2);
            n = 2;
        });
    });
    w.End();
    FbxDocument doc;
    std::string error;
    ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(w.bytes.data()), w.bytes.size(), doc, error)) << error;
    EXPECT_EQ(doc.version, 7500u);
    const FbxNode* objects = doc.Find("Objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->children.size(), 2u);
    EXPECT_EQ(objects->children[0].properties.at(0).doubles, values);
    EXPECT_EQ(objects->children[1].properties.at(0).intValue, 1);
    EXPECT_EQ(objects->children[1].properties.at(1).intValue, -3);
}

// Byte arrays of type 'c' (as some exporters write thumbnails), stored plain
// and zlib-compressed, read as the byte arrays they are.
TEST(FbxReader, ByteArraysOfTypeCRead) {
    std::string raw;
    for (int i = 0; i < 300; ++i) raw += char((i * 37) & 0xFF);
    auto header = [](std::string& p, uint32_t count, uint32_t encoding, uint32_t stored) {
        p += 'c';
        p.append(reinterpret_cast<const char*>(&count), 4);
        p.append(reinterpret_cast<const char*>(&encoding), 4);
        p.append(reinterpret_cast<const char*>(&stored), 4);
    };
    uLongf zlen = compressBound(raw.size());
    std::string z(zlen, '\0');
    compress(reinterpret_cast<Bytef*>(&z[0]), &zlen, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    z.resize(zlen);
    Writer75 w;
    w.Node("FBXHeaderExtension", [](std::string&, uint64_t&) {}, [&] {
        w.Node("Plain", [&](std::string& p, uint64_t& n) {
            header(p, uint32_t(raw.size()), 0, uint32_t(raw.size()));
            p += raw;
            n = 1;
        });
        w.Node("Packed", [&](std::string& p, uint64_t& n) {
            header(p, uint32_t(raw.size()), 1, uint32_t(z.size()));
            p += z;
            n = 1;
        });
    });
    w.End();
    FbxDocument doc;
    std::string error;
    ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(w.bytes.data()), w.bytes.size(), doc, error)) << error;
    const FbxNode* ext = doc.Find("FBXHeaderExtension");
    ASSERT_NE(ext, nullptr);
    ASSERT_EQ(ext->children.size(), 2u);
    std::vector<int32_t> expected;
    for (char c : raw) expected.push_back(uint8_t(c));
    for (size_t k = 0; k < 2; ++k) {
        const FbxProperty& p = ext->children[k].properties.at(0);
        EXPECT_EQ(p.type, 'b') << ext->children[k].name;
        EXPECT_EQ(p.ints, expected) << ext->children[k].name;
    }
}

struct DamagedCase {
    const char* what;
    std::function<std::string()> make;
    const char* phrase;  // part of the error sentence
};

std::string ValidBinary() {
    std::string bin;
    EncodeFbxBinary(SampleTree(), bin);
    return bin;
}

TEST(FbxReader, DamagedFilesFailWithASentence) {
    const std::vector<DamagedCase> cases = {
        {"empty", [] { return std::string(); }, "empty"},
        {"short binary header", [] { return std::string("Kaydara FBX Binary  \x00", 21); }, "header"},
        {"end offset beyond the file",
         [] {
             std::string b = ValidBinary();
             uint32_t big = 0x7FFFFFF0;
             std::memcpy(&b[27], &big, 4);
             return b;
         },
         "ends outside its parent"},
        {"end offset inside the record's own header",
         [] {
             std::string b = ValidBinary();
             uint32_t inside = 27 + 5;
             std::memcpy(&b[27], &inside, 4);
             return b;
         },
         "ends outside its parent"},
        {"raw array length not matching its count",
         [] {
             FbxNodeList t;
             t.Add("A").AddIntArray({1, 2, 3});
             std::string b;
             EncodeFbxBinary(t, b);
             size_t at = b.find('i', 27 + 13);
             uint32_t wrong = 8;
             std::memcpy(&b[at + 9], &wrong, 4);
             return b;
         },
         "doesn't match its count"},
        {"compressed array claiming far more values than its bytes",
         [] {
             Writer75 w;
             w.Node("A", [](std::string& p, uint64_t& n) {
                 p += CompressedDoubles({1, 2, 3}, 100000000u);
                 n = 1;
             });
             w.End();
             return w.bytes;
         },
         "claims more values"},
        {"compressed array with broken data",
         [] {
             Writer75 w;
             w.Node("A", [](std::string& p, uint64_t& n) {
                 std::string a = CompressedDoubles({1, 2, 3, 4, 5, 6, 7, 8}, 8);
                 for (size_t i = 13; i < a.size(); ++i) a[i] = char(0x5A);
                 p += a;
                 n = 1;
             });
             w.End();
             return w.bytes;
         },
         "can't be unpacked"},
        {"unknown value type",
         [] {
             std::string b = ValidBinary();
             b[27 + 13 + std::strlen("FBXHeaderExtension") + 13 + std::strlen("FBXVersion")] = 'Q';
             return b;
         },
         "unknown type"},
        {"binary nesting beyond the limit",
         [] {
             FbxNodeList t;
             FbxNode* n = &t.Add("N");
             for (int i = 0; i < 80; ++i) n = &n->AddChild("N");
             std::string b;
             EncodeFbxBinary(t, b);
             return b;
         },
         "deeper than 64"},
        {"ASCII nesting beyond the limit",
         [] {
             std::string s;
             for (int i = 0; i < 80; ++i) s += "N: {\n";
             for (int i = 0; i < 80; ++i) s += "}\n";
             return s;
         },
         "deeper than 64"},
        {"ASCII braces that don't close", [] { return std::string("Objects: {\n Model: 1, \"a\" {\n"); }, "braces don't close"},
        {"ASCII text without its closing quote", [] { return std::string("Creator: \"abc\n"); }, "closing quote"},
        {"ASCII array without its closing brace", [] { return std::string("V: *3 {\n a: 1,2,3\n"); }, "closing brace"},
        {"text that is no FBX", [] { return std::string("hello world\n"); }, "no name"},
    };
    for (const DamagedCase& c : cases) {
        std::string bytes = c.make();
        FbxDocument doc;
        std::string error;
        EXPECT_FALSE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), doc, error)) << c.what;
        EXPECT_NE(error.find(c.phrase), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.back(), '.') << c.what;
    }
}

TEST(FbxReader, EveryTruncationOfAFileFailsCleanly) {
    std::string bin = ValidBinary();
    std::string text;
    EncodeFbxAscii(SampleTree(), "Tester", text);
    // The top-level list ends with a zero record; the footer after it is not needed.
    size_t listEnd = 27;
    for (uint32_t end = 0; std::memcpy(&end, &bin[listEnd], 4), end != 0;) listEnd = end;
    listEnd += 13;
    for (const std::string* file : {&bin, &text}) {
        for (size_t n = 0; n + 1 < file->size(); n += (file == &bin ? 1 : 7)) {
            std::vector<uint8_t> part(file->begin(), file->begin() + n);
            FbxDocument doc;
            std::string error;
            bool ok = ReadFbxDocument(part.data(), part.size(), doc, error);
            if (!ok) {
                EXPECT_FALSE(error.empty()) << n;
            }
            // A binary file cut anywhere loses its top-level end marker.
            if (file == &bin && n < listEnd) {
                EXPECT_FALSE(ok) << n;
            }
        }
    }
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

// ASCII as other tools write it: comments, bare words, values that continue
// after a comma on the next line, base64 content in pieces, arrays over lines.
TEST(FbxReader, AsciiFromOtherToolsReads) {
    const std::string text =
        "; FBX 7.3.0 project file\n"
        "; a comment { with braces }\n"
        "FBXHeaderExtension:  {\n"
        "\tFBXVersion: 7300\n"
        "}\n"
        "Objects:  {\n"
        "\tModel: 12, \"Model::Arm\", \"LimbNode\" {\n"
        "\t\tShading: T\n"
        "\t\tCulling: \"CullingOff\" ; trailing comment\n"
        "\t\tValues: 1, -2.5e-3,\n"
        "\t\t\t3\n"
        "\t}\n"
        "\tVideo: 13, \"Video::V\", \"Clip\" {\n"
        "\t\tContent: , \"aGVs\",\n"
        "\t\t\"bG8=\"\n"
        "\t}\n"
        "\tGeometry: 14, \"Geometry::G\", \"Mesh\" {\n"
        "\t\tVertices: *6 {\n"
        "\t\t\ta: 0,1,\n2.5,3,4,5\n"
        "\t\t} \n"
        "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n"
        "\t\tBig: *1 {\n\t\t\ta: 46186158000\n\t\t}\n"
        "\t}\n"
        "}\n";
    FbxDocument doc;
    std::string error;
    ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), doc, error)) << error;
    EXPECT_EQ(doc.version, 7300u);
    const FbxNode* objects = doc.Find("Objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->children.size(), 3u);
    const FbxNode& model = objects->children[0];
    EXPECT_EQ(model.properties.at(0).intValue, 12);
    EXPECT_EQ(model.properties.at(1).text, "Model::Arm");
    EXPECT_EQ(model.FindChild("Shading")->properties.at(0).text, "T");
    EXPECT_EQ(model.FindChild("Culling")->properties.size(), 1u);
    const FbxNode* values = model.FindChild("Values");
    ASSERT_EQ(values->properties.size(), 3u);
    EXPECT_EQ(values->properties[1].type, 'D');
    EXPECT_DOUBLE_EQ(values->properties[1].doubleValue, -2.5e-3);
    EXPECT_EQ(values->properties[2].intValue, 3);
    const FbxNode* content = objects->children[1].FindChild("Content");
    ASSERT_EQ(content->properties.size(), 2u);
    EXPECT_EQ(content->properties[0].text + content->properties[1].text, "aGVsbG8=");
    const FbxNode& geo = objects->children[2];
    EXPECT_EQ(geo.FindChild("Vertices")->properties.at(0).type, 'd');
    EXPECT_EQ(geo.FindChild("Vertices")->properties.at(0).doubles, (std::vector<double>{0, 1, 2.5, 3, 4, 5}));
    EXPECT_EQ(geo.FindChild("PolygonVertexIndex")->properties.at(0).ints, (std::vector<int32_t>{0, 1, -3}));
    EXPECT_EQ(geo.FindChild("Big")->properties.at(0).longs, (std::vector<int64_t>{46186158000LL}));
}

}  // namespace
}  // namespace CppProject
