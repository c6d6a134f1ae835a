// PMX reading: header checks, weight types, index widths, counts bounded by
// the bytes present, texts, and the model-level loading rules.
#include "tests/natives/import/test_mmd_fixtures.h"

#include <gtest/gtest.h>

using namespace CppProject;
using namespace MmdFixtures;

namespace {

bool Read(const Bytes& b, MmdModel& model, std::string& error)
{
    MmdReader reader(b.data.data(), b.data.size());
    return Import::ReadPmx(reader, model, error);
}

}  // namespace

TEST(PmxReader, WeightTypesFillBonesAndWeights)
{
    Bytes b = PmxHeader(2.0f, 4, 2);
    b.i32(3);
    PmxVertexBdef1(b, 2, 4);
    b.floats({0, 0, 0, 0, 1, 0, 0, 0}).u8(1).index(2, 1).index(2, 2).f32(0.25f).f32(1.0f);  // BDEF2
    b.floats({0, 0, 0, 0, 1, 0, 0, 0}).u8(2).index(2, 1).index(2, 2).index(2, 3).index(2, 0xFFFF)
        .floats({0.5f, 0.25f, 0.25f, 0.0f}).f32(1.0f);  // BDEF4, last slot 0xFFFF
    PmxEmptySections(b, 1);
    MmdModel model;
    std::string error;
    ASSERT_TRUE(Read(b, model, error)) << error;
    ASSERT_EQ(model.vertices.size(), 3u);
    EXPECT_EQ(model.vertices[0].bones, (std::array<int32_t, 4>{4, -1, -1, -1}));
    EXPECT_EQ(model.vertices[0].weights, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(model.vertices[1].weightType, 1);
    EXPECT_EQ(model.vertices[1].bones, (std::array<int32_t, 4>{1, 2, -1, -1}));
    EXPECT_EQ(model.vertices[1].weights, (std::array<float, 4>{0.25f, 0.75f, 0, 0}));
    EXPECT_EQ(model.vertices[2].bones, (std::array<int32_t, 4>{1, 2, 3, -1}));
    EXPECT_EQ(model.vertices[2].weights, (std::array<float, 4>{0.5f, 0.25f, 0.25f, 0.0f}));
}

TEST(PmxReader, TwoByteIndicesAreSignedForBonesAndUnsignedForVertices)
{
    Bytes b = PmxHeader(2.0f, 2, 2);
    b.i32(0);                          // vertices
    b.i32(3).u16(0xFFFF).u16(1).u16(2);  // indices
    b.i32(0).i32(0);                   // textures, materials
    b.i32(1);
    PmxBone(b, 2, "a", 0xFFFF, 0, 1, 0);
    PmxEmptySections(b, 5);
    MmdModel model;
    std::string error;
    ASSERT_TRUE(Read(b, model, error)) << error;
    EXPECT_EQ(model.indices[0], 65535);
    EXPECT_EQ(model.bones[0].parent, -1);
}

TEST(PmxReader, RefusesBadHeaders)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    auto header = [](uint32_t count, std::vector<uint8_t> values) {
        Bytes b;
        b.raw("PMX ").f32(2.0f).u8(count);
        for (uint8_t v : values)
            b.u8(v);
        return b;
    };
    const Case cases[] = {
        {"header count 7", header(7, {1, 0, 4, 4, 4, 4, 4}), "Not a PMX file (bad header)."},
        {"too short for the count", [] { Bytes b; b.raw("PMX ").u8(0); return b; }(), "Not a PMX file (bad header)."},
        {"encoding 2", header(8, {2, 0, 4, 4, 4, 4, 4, 4}), "Unsupported PMX header values."},
        {"index size 3", header(8, {1, 0, 4, 3, 4, 4, 4, 4}), "Unsupported PMX header values."},
        {"5 additional UVs", header(8, {1, 5, 4, 4, 4, 4, 4, 4}), "Unsupported PMX header values."},
        {"header cut short", header(8, {1, 0, 4}), "Unsupported PMX header values."},
    };
    for (const Case& c : cases) {
        MmdModel model;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, model, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

TEST(PmxReader, OtherVersionsWarnAndReadAsTwoOne)
{
    for (float version : {2.2f, 1.0f}) {
        Bytes b = PmxHeader(version);
        PmxEmptySections(b, 0);
        b.i32(2);  // a soft body count, read only after 2.05
        MmdModel model;
        std::string error;
        ASSERT_TRUE(Read(b, model, error)) << error;
        ASSERT_EQ(model.warnings.size(), 1u);
        EXPECT_EQ(model.warnings[0], version > 2 ? "PMX version 2.200000 is not 2.0 or 2.1; read as 2.1."
                                                 : "PMX version 1.000000 is not 2.0 or 2.1; read as 2.1.");
        EXPECT_EQ(model.softBodyCount, version > 2 ? 2 : 0);
    }
}

TEST(PmxReader, HugeCountsInATinyFileFailBeforeSizingLists)
{
    Bytes b = PmxHeader();
    b.i32(1000000);
    b.floats({0, 0, 0, 0, 1, 0, 0, 0}).u8(0).i32(0).f32(1.0f);
    MmdModel model;
    std::string error;
    EXPECT_FALSE(Read(b, model, error));
    EXPECT_EQ(error, "The PMX file is cut short or damaged.");
    EXPECT_TRUE(model.vertices.empty());

    // A morph whose offset count fits one byte per offset but not the
    // 13 bytes a vertex offset really takes.
    Bytes m = PmxHeader();
    PmxEmptySections(m, 0);
    m.data.resize(m.data.size() - 4 * 4);  // back to the morph count
    m.i32(1).text("m").text("").u8(4).u8(1).i32(200);
    m.data.resize(m.data.size() + 400, 0);
    MmdModel model2;
    EXPECT_FALSE(Read(m, model2, error));
    EXPECT_EQ(error, "The PMX file is cut short or damaged.");
    EXPECT_TRUE(model2.morphs.empty() || model2.morphs[0].vertexOffsets.empty());
}

TEST(PmxReader, UnknownWeightAndMorphTypes)
{
    Bytes v = PmxHeader();
    v.i32(1).floats({0, 0, 0, 0, 1, 0, 0, 0}).u8(7);
    v.data.resize(v.data.size() + 64, 0);
    MmdModel model;
    std::string error;
    EXPECT_FALSE(Read(v, model, error));
    EXPECT_EQ(error, "Unknown vertex weight type 7.");

    auto morphFile = [](int offsets) {
        Bytes b = PmxHeader();
        b.i32(0).i32(0).i32(0).i32(0).i32(0);
        b.i32(1).text("odd").text("").u8(4).u8(12).i32(offsets);
        if (offsets)
            b.data.resize(b.data.size() + 32, 0);
        b.i32(0).i32(0).i32(0);
        return b;
    };
    MmdModel stored;
    EXPECT_TRUE(Read(morphFile(0), stored, error)) << error;
    ASSERT_EQ(stored.morphs.size(), 1u);
    EXPECT_EQ(stored.morphs[0].type, 12);
    MmdModel refused;
    EXPECT_FALSE(Read(morphFile(1), refused, error));
    EXPECT_EQ(error, "Unknown morph type 12.");
}

TEST(PmxReader, MaterialToonsAndUtf16Texts)
{
    Bytes b;
    b.raw("PMX ").f32(2.0f).u8(8).u8(0).u8(0).u8(4).u8(1).u8(4).u8(4).u8(4).u8(4);
    // name: "A" then a lone high surrogate, then an odd trailing byte
    b.i32(5).u8('A').u8(0).u16(0xD800).u8('x');
    b.i32(0).i32(0).i32(0);
    b.i32(0).i32(0).i32(0);
    b.i32(2);
    for (int k = 0; k < 2; ++k) {
        b.i32(0).i32(0).floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}).u8(0).floats({0, 0, 0, 1, 1});
        b.u8(0xFF).u8(0xFF).u8(0);
        if (k == 0)
            b.u8(1).u8(200);
        else
            b.u8(0).u8(0xFF);
        b.i32(0).i32(0);
    }
    PmxEmptySections(b, 4);
    MmdModel model;
    std::string error;
    ASSERT_TRUE(Read(b, model, error)) << error;
    EXPECT_EQ(model.name, "A\xED\xA0\x80");
    EXPECT_TRUE(model.materials[0].sharedToon);
    EXPECT_EQ(model.materials[0].toonIndex, 200);
    EXPECT_FALSE(model.materials[1].sharedToon);
    EXPECT_EQ(model.materials[1].toonIndex, -1);
    EXPECT_EQ(model.materials[1].textureIndex, -1);
}

TEST(MmdLoading, BoneLimitAndFormatChoiceLeaveThePreviousSceneAlone)
{
    Import::Scene scene;
    scene.sourcePath = "previous";
    scene.nodes.resize(3);
    MmdExtras extras;
    extras.name = "previous";
    std::string error;

    Bytes many = PmxHeader();
    many.i32(0).i32(0).i32(0).i32(0);
    many.i32(65536);
    for (int k = 0; k < 65536; ++k)
        PmxBone(many, 4, "", -1, 0, 0, 0);
    PmxEmptySections(many, 5);
    EXPECT_FALSE(Import::LoadMmdModelBytes(many.data, "many.pmx", scene, extras, error));
    EXPECT_EQ(error, "The model has more than 65535 bones.");
    EXPECT_EQ(scene.sourcePath, "previous");
    EXPECT_EQ(scene.nodes.size(), 3u);
    EXPECT_EQ(extras.name, "previous");

    for (const std::string& bytes : {std::string(), std::string("PM"), std::string("pmx 1234567890")}) {
        EXPECT_FALSE(Import::LoadMmdModelBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "x", scene, extras, error));
        EXPECT_EQ(error, "Not a PMX or PMD file.");
    }
    EXPECT_FALSE(Import::LoadMmdModel("/nonexistent/folder/model.pmx", scene, extras, error));
    EXPECT_EQ(error, "Can't open /nonexistent/folder/model.pmx");
    EXPECT_EQ(scene.nodes.size(), 3u);

    Bytes limit = PmxHeader();
    limit.i32(0).i32(0).i32(0).i32(0);
    limit.i32(65535);
    for (int k = 0; k < 65535; ++k)
        PmxBone(limit, 4, "", k - 1, 0, 0, 0);
    PmxEmptySections(limit, 5);
    ASSERT_TRUE(Import::LoadMmdModelBytes(limit.data, "C:\\models\\robot\\limit.pmx", scene, extras, error, {0.08f, false}))
        << error;
    EXPECT_EQ(scene.nodes.size(), 65535u + 2u);
    EXPECT_EQ(scene.sourcePath, "C:\\models\\robot\\limit.pmx");
}

TEST(MmdText, ConversionsAndFileNames)
{
    EXPECT_EQ(ShiftJisToUtf8("abc"), "abc");
    EXPECT_EQ(ShiftJisToUtf8("\x83\x5A\x83\x93\x83\x5E\x81\x5B"), "センター");
    EXPECT_EQ(ShiftJisToUtf8("a\x82"), "a");  // a lead byte cut off at the end
    EXPECT_EQ(Utf8ToShiftJis("センター"), "\x83\x5A\x83\x93\x83\x5E\x81\x5B");
    // Code page 932 maps 0x5C to the backslash and the wave dash to U+FF5E.
    EXPECT_EQ(ShiftJisToUtf8("\x81\x60"), "\xEF\xBD\x9E");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a");
    EXPECT_EQ(Utf8ToUtf16("\xFF" "b"), u"b");
    EXPECT_EQ(FileExtensionLower("Tex/Face.PNG"), "png");
    EXPECT_EQ(FileExtensionLower("old.dir/readme"), "");
    EXPECT_EQ(FileStem("C:\\models\\model.final.pmx"), "model.final");
}

TEST(MmdHumanoid, StandardNamesOnlyMatchExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"センター", "hips"},          {"下半身", ""},
        {"左親指０", "leftThumbProximal"}, {"左人指０", ""},
        {"右小指３", "rightLittleDistal"}, {"上半身2", "chest"},
        {"上半身２", ""},                {"", ""},
        {"頭 ", ""},                    {"左人指１", "leftIndexProximal"},
    };
    for (const auto& [name, slot] : cases)
        EXPECT_EQ(Import::MmdHumanoidName(name), slot) << name;
}
