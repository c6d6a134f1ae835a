// FBX check readers: passing files in both encodings, the first problem of
// damaged files as its phrase, and reads that stay inside the file.
#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace CppProject {
namespace {

// A small document with every required section and the records the readers
// collect file names and contents from.
FbxNodeList Document(int version = 7400, bool withDefinitionsAndTakes = true) {
    FbxNodeList nodes;
    FbxNode& header = nodes.Add("FBXHeaderExtension");
    header.AddChild("FBXHeaderVersion").AddInt(1003);
    header.AddChild("FBXVersion").AddInt(version);
    nodes.Add("FileId").AddRaw("0123456789abcdef");
    nodes.Add("GlobalSettings").AddChild("Version").AddInt(1000);
    nodes.Add("Documents").AddChild("Count").AddInt(1);
    nodes.Add("References");
    if (withDefinitionsAndTakes) nodes.Add("Definitions").AddChild("Version").AddInt(100);
    FbxNode& objects = nodes.Add("Objects");
    FbxNode& model = objects.AddChild("Model");
    model.AddLong(1).AddObjectName("m", "Model").AddString("Null");
    model.AddChild("Filename").AddString("not/collected.png");
    FbxNode& video = objects.AddChild("Video");
    video.AddLong(2).AddObjectName("v", "Video").AddString("Clip");
    video.AddChild("Properties70").AddPString("Path", "KString", "XRefUrl", "tex/a.png");
    video.AddChild("Filename").AddString("tex/a.png");
    video.AddChild("RelativeFilename").AddString("tex/a.png");
    video.AddChild("Content").AddRaw("PNGDATA");
    FbxNode& texture = objects.AddChild("Texture");
    texture.AddLong(3).AddObjectName("t", "Texture").AddString("");
    texture.AddChild("FileName").AddString("b \"q\".png");
    texture.AddChild("Content").AddRaw("");
    nodes.Add("Connections").AddChild("C").AddString("OO").AddLong(1).AddLong(0);
    if (withDefinitionsAndTakes) nodes.Add("Takes").AddChild("Current").AddString("");
    return nodes;
}

std::string BinaryOf(const FbxNodeList& nodes) {
    std::string out;
    EXPECT_TRUE(EncodeFbxBinary(nodes, out));
    return out;
}

std::string AsciiOf(const FbxNodeList& nodes) {
    std::string out;
    EXPECT_TRUE(EncodeFbxAscii(nodes, "Tav Razezud", out));
    return out;
}

std::string Check(const std::string& bytes) {
    FbxCheckResult r;
    const bool ok = CheckFbxBytes(bytes, r);
    EXPECT_EQ(ok, r.message.empty());
    return r.message;
}

void PutU32(std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
uint32_t GetU32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Offset of the first record named name (searching the name bytes after a head).
size_t RecordAt(const std::string& f, const std::string& name) {
    for (size_t at = 27; at + 13 + name.size() <= f.size(); ++at)
        if (static_cast<uint8_t>(f[at + 12]) == name.size() && f.compare(at + 13, name.size(), name) == 0) return at;
    ADD_FAILURE() << "no record " << name;
    return 0;
}

TEST(FbxCheck, BinaryDocumentPassesAndReportsNamesAndContents) {
    const std::string f = BinaryOf(Document());
    FbxCheckResult r;
    ASSERT_TRUE(CheckFbxBytes(f, r)) << r.message;
    EXPECT_TRUE(r.binary);
    EXPECT_TRUE(r.footer);
    EXPECT_EQ(r.version, 7400);
    EXPECT_EQ(r.topLevelNames,
              (std::vector<std::string>{"FBXHeaderExtension", "FileId", "GlobalSettings", "Documents", "References",
                                        "Definitions", "Objects", "Connections", "Takes"}));
    EXPECT_EQ(r.fileNames, (std::vector<std::string>{"tex/a.png", "tex/a.png", "tex/a.png", "b \"q\".png"}));
    EXPECT_EQ(r.embeddedContents, 1);
}

TEST(FbxCheck, AsciiDocumentPassesAndReportsNames) {
    FbxCheckResult r;
    ASSERT_TRUE(CheckFbxBytes(AsciiOf(Document()), r)) << r.message;
    EXPECT_FALSE(r.binary);
    EXPECT_EQ(r.version, 7400);
    EXPECT_EQ(r.topLevelNames.front(), "FBXHeaderExtension");
    EXPECT_EQ(r.fileNames, (std::vector<std::string>{"tex/a.png", "tex/a.png", "tex/a.png", "b &quot;q&quot;.png"}));
    EXPECT_EQ(r.embeddedContents, 0);
    EXPECT_FALSE(r.footer);
}

TEST(FbxCheck, DocumentLevelFailures) {
    std::string shortBinary = "Kaydara FBX Binary  ";
    shortBinary.push_back('\0');
    shortBinary.push_back('\x1A');
    shortBinary.append(10, '\0');
    std::string v7500 = BinaryOf(Document());
    PutU32(v7500, 23, 7500);
    std::string v7300 = BinaryOf(Document());
    PutU32(v7300, 23, 7300);
    std::string noFooter = BinaryOf(Document());
    noFooter.back() ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"19 bytes", "Kaydara FBX Binary ", "not an FBX 7.4 ASCII header"},
        {"empty", "", "not an FBX 7.4 ASCII header"},
        {"short binary", shortBinary, "not an FBX binary header"},
        {"version 7500", v7500, "64-bit records (7.5) are not expected"},
        {"version 7300", v7300, "version 7300, not 7400"},
        {"footer", noFooter, "no footer"},
        {"sections", BinaryOf(Document(7400, false)), "no Definitions"},
        {"ascii sections", AsciiOf(Document(7400, false)), "no Definitions"},
        {"ascii version", AsciiOf(Document(7100)), "version 7100, not 7400"},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.bytes), c.message) << c.what;
}

TEST(FbxCheck, BinaryFramingFailures) {
    const std::string good = BinaryOf(Document());
    const size_t hv = RecordAt(good, "FBXHeaderVersion");

    std::string endBeforeStart = good;
    PutU32(endBeforeStart, 27, 20);
    std::string endBeforeProperties = good;
    PutU32(endBeforeProperties, hv, GetU32(good, hv) - 1);
    std::string unknownType = good;
    unknownType[hv + 13 + 16] = 'Z';
    std::string tooManyProperties = good;
    PutU32(tooManyProperties, hv + 4, 2);
    std::string listTooLong = good;  // the list claims a byte its property doesn't use
    PutU32(listTooLong, hv + 8, 6);
    PutU32(listTooLong, hv, GetU32(good, hv) + 1);
    std::string noTopNull = good.substr(0, RecordAt(good, "Takes"));
    // Takes ends exactly where the file now ends, without the zero record.
    noTopNull += good.substr(RecordAt(good, "Takes"), GetU32(good, RecordAt(good, "Takes")) - RecordAt(good, "Takes"));

    FbxNodeList arrays = Document();
    arrays[0].AddChild("Arr").AddIntArray({1, 2, 3});
    const std::string withArray = BinaryOf(arrays);
    const size_t arr = RecordAt(withArray, "Arr") + 13 + 3;
    std::string wrongLength = withArray;
    PutU32(wrongLength, arr + 9, 16);
    std::string compressed = withArray;  // a compressed array's lengths are not compared
    PutU32(compressed, arr + 5, 1);
    PutU32(compressed, arr + 1, 1000);
    std::string wrapsIn32Bits = withArray;  // 0x40000001 x 4 wraps to 4 in 32-bit arithmetic
    PutU32(wrapsIn32Bits, arr + 1, 0x40000001u);
    PutU32(wrapsIn32Bits, arr + 9, 4);
    std::string hugeString = good;  // a length that would wrap a 32-bit offset
    const size_t creator = RecordAt(good, "FileId") + 13 + 6;
    PutU32(hugeString, creator + 1, 0xFFFFFFF0u);

    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"end before start", endBeforeStart, "a record's end offset is outside its parent at 27"},
        {"end before properties", endBeforeProperties,
         "a record's end offset is outside its parent at " + std::to_string(hv)},
        {"unknown type", unknownType, "unknown property type 'Z' in FBXHeaderVersion"},
        {"too many properties", tooManyProperties, "properties of FBXHeaderVersion are longer than their bytes"},
        {"list too long", listTooLong, "properties of FBXHeaderVersion don't fill their bytes"},
        {"no top-level zero record", noTopNull, "the top-level records don't end with a zero record"},
        {"raw array length", wrongLength, "array length of Arr doesn't match its count"},
        {"compressed array", compressed, ""},
        {"count x size in 64 bits", wrapsIn32Bits, "array length of Arr doesn't match its count"},
        {"string length past the list", hugeString, "properties of FileId don't fill their bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.bytes), c.message) << c.what;
}

TEST(FbxCheck, NestedListMayEndWithoutItsZeroRecord) {
    // Takes is last: its list ends at its child, and the freed 13 zero bytes
    // then end the top-level list.
    std::string f = BinaryOf(Document());
    const size_t takes = RecordAt(f, "Takes");
    PutU32(f, takes, GetU32(f, takes) - 13);
    EXPECT_EQ(Check(f), "");
}

TEST(FbxCheck, TruncatedFilesNeverReadPastTheEnd) {
    // Every prefix of a good file fails with a phrase; each prefix is its own
    // allocation, so a read past its end shows under a sanitizer build.
    const std::string good = BinaryOf(Document());
    for (size_t n = 0; n < good.size(); n += 7) {
        std::string prefix = good.substr(0, n);
        prefix.shrink_to_fit();
        EXPECT_NE(Check(prefix), "") << n;
    }
}

TEST(FbxCheck, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    FbxNodeList nodes = Document();
    FbxNode* n = &nodes[0];
    for (int i = 0; i < 600; ++i) n = &n->AddChild("N");
    EXPECT_EQ(Check(BinaryOf(nodes)), "records are nested too deeply");
}

TEST(FbxCheck, AsciiBraces) {
    const std::string header = "; FBX 7.4.0 project file\n";
    const std::string sections =
        "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nGlobalSettings:  {\n}\nDocuments:  {\n}\n"
        "Definitions:  {\n}\nObjects:  {\n\tModel: 1, \"Model::{x\", \"\" {\n\t}\n}\nConnections:  {\n}\nTakes:  {\n}\n";
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"balanced with braces in strings", header + sections, ""},
        {"crlf lines", header + "FBXHeaderExtension:  {\r\n\tFBXVersion: 7400\r\n}\r\n" + sections, ""},
        {"closing at depth 0", header + "}\n" + sections, "more closing braces than opening ones"},
        {"unclosed", header + sections + "Extra:  {\n", "braces don't close"},
        {"no version line", header + "GlobalSettings:  {\n}\nDocuments:  {\n}\nDefinitions:  {\n}\n"
                                     "FBXHeaderExtension: {\n}\nObjects:  {\n}\nConnections:  {\n}\nTakes:  {\n}\n",
         "version 0, not 7400"},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.text), c.message) << c.what;
}

TEST(FbxCheck, FileEntryReadsTheWholeFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("fbx_check_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.fbx").string();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string f = BinaryOf(Document());
        out.write(f.data(), static_cast<std::streamsize>(f.size()));
    }
    FbxCheckResult r;
    r.fileNames.push_back("stale");
    EXPECT_TRUE(CheckFbxFile(path, r)) << r.message;
    EXPECT_EQ(r.fileNames.size(), 4u);
    EXPECT_FALSE(CheckFbxFile((dir / "missing.fbx").string(), r));
    EXPECT_EQ(r.message, "the file can't be read");
    EXPECT_TRUE(r.fileNames.empty());
    EXPECT_FALSE(CheckFbxFile(dir.string(), r));
    EXPECT_EQ(r.message, "the file can't be read");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace CppProject
