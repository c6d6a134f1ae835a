// PMD reading: vertices, material flags and textures, bone types, IK knees,
// the base morph, display frames, extensions and damaged files.
#include "tests/natives/import/test_mmd_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace CppProject;
using namespace MmdFixtures;

namespace {

const std::string kLeftKnee = "\x8D\xB6\x82\xD0\x82\xB4";  // "左ひざ" in Shift-JIS

struct PmdBoneSpec {
    std::string name;
    uint16_t parent, tail;
    uint8_t type;
    uint16_t ik;
    float x, y, z;
};

// A PMD file up to and including the bone display list.
Bytes PmdCore(const std::vector<PmdBoneSpec>& bones, bool withMorphs = true)
{
    Bytes b;
    b.raw("Pmd").f32(1.0f).fixed("model", 20).fixed("comment", 256);
    b.i32(3);
    const struct { uint16_t b0, b1; uint8_t w; } verts[] = {{3, 7, 100}, {3, 7, 0}, {3, 3, 40}};
    for (const auto& v : verts)
        b.floats({0, 0, 0, 0, 1, 0, 0.5f, 0.5f}).u16(v.b0).u16(v.b1).u8(v.w).u8(1);
    b.i32(3).u16(0).u16(1).u16(2);
    b.i32(2);
    for (float alpha : {0.98f, 0.5f}) {
        b.floats({1, 1, 1, alpha, 5, 0, 0, 0, 0, 0, 0}).u8(alpha < 0.9f ? 255 : 2).u8(alpha < 0.9f ? 1 : 0).i32(3);
        b.fixed(alpha < 0.9f ? "face.bmp*light.SPA" : "face.bmp*env.sph", 20);
    }
    b.u16(uint32_t(bones.size()));
    for (const PmdBoneSpec& bone : bones)
        b.fixed(bone.name, 20).u16(bone.parent).u16(bone.tail).u8(bone.type).u16(bone.ik).floats({bone.x, bone.y, bone.z});
    // One IK chain: bone 3 reaches for bone 2 through the knee (1) and bone 0.
    b.u16(1).u16(3).u16(2).u8(2).u16(10).f32(0.25f).u16(1).u16(0);
    if (withMorphs) {
        b.u16(3);
        b.fixed("base", 20).i32(2).u8(0).i32(2).floats({0, 0, 0}).i32(0).floats({0, 0, 0});
        b.fixed("smile", 20).i32(2).u8(3).i32(0).floats({1, 0, 0}).i32(5).floats({1, 0, 0});
        b.fixed("blink", 20).i32(0).u8(2);
    } else {
        b.u16(0);
    }
    b.u8(2).u16(1).u16(0);                                    // expression list: morph 1, and 0 (skipped)
    b.u8(1).fixed("Arms\r\n", 50);                            // one bone frame
    b.i32(2).u16(1).u8(1).u16(2).u8(5);                       // bone 1 to frame 1; frame 5 does not exist
    return b;
}

std::vector<PmdBoneSpec> FourBones()
{
    return {{"hip", 0xFFFF, 1, 0, 0xFFFF, 0, 10, 0},
            {kLeftKnee, 0, 2, 8, 0xFFFF, 0, 5, 0},
            {"foot", 1, 0, 9, uint16_t(int16_t(-50)), 0, 1, 0},
            {"ik", 0xFFFF, 0, 2, 0xFFFF, 0, 1, 1}};
}

bool Read(const Bytes& b, MmdModel& model, std::string& error)
{
    MmdReader reader(b.data.data(), b.data.size());
    return Import::ReadPmd(reader, model, error);
}

}  // namespace

TEST(PmdReader, CoreSections)
{
    MmdModel model;
    std::string error;
    ASSERT_TRUE(Read(PmdCore(FourBones()), model, error)) << error;
    EXPECT_EQ(model.format, "pmd");
    EXPECT_EQ(model.name, "model");

    const auto& v = model.vertices;
    EXPECT_EQ(v[0].weightType, 0);
    EXPECT_EQ(v[0].bones[1], -1);
    EXPECT_EQ(v[1].weightType, 1);
    EXPECT_EQ(v[1].weights[0], 0.0f);
    EXPECT_EQ(v[1].weights[1], 1.0f);
    EXPECT_EQ(v[2].weightType, 0);
    EXPECT_EQ(v[0].edgeScale, 0.0f);

    const auto& m = model.materials;
    EXPECT_EQ(m[0].name, "material0");
    EXPECT_EQ(m[0].flags, 0x03);  // double-sided below alpha 1, no self-shadow at 0.98
    EXPECT_EQ(m[1].flags, 0x1F);
    EXPECT_EQ(model.textures, (std::vector<std::string>{"face.bmp", "env.sph", "light.SPA"}));
    EXPECT_EQ(m[0].textureIndex, 0);
    EXPECT_EQ(m[0].sphereIndex, 1);
    EXPECT_EQ(m[0].sphereMode, 1);
    EXPECT_EQ(m[1].sphereIndex, 2);
    EXPECT_EQ(m[1].sphereMode, 2);
    ASSERT_EQ(model.materialToons.size(), 1u);
    EXPECT_EQ(model.materialToons[0].toon, 2);

    const auto& bones = model.bones;
    EXPECT_EQ(bones[0].parent, -1);
    EXPECT_EQ(bones[0].flags & 0x0001, 0x0001u);
    EXPECT_EQ(bones[1].flags & 0x0400, 0x0400u);
    EXPECT_EQ(bones[1].fixedAxis, (MmdVec3{0, -1, 0}));
    EXPECT_EQ(bones[2].appendBone, 0);
    EXPECT_FLOAT_EQ(bones[2].appendRatio, -0.5f);
    EXPECT_EQ(bones[3].flags & 0x0024, 0x0024u);
    EXPECT_EQ(bones[3].ikTarget, 2);
    EXPECT_FLOAT_EQ(bones[3].ikMaxAngle, 1.0f);
    ASSERT_EQ(bones[3].ikLinks.size(), 2u);
    EXPECT_TRUE(bones[3].ikLinks[0].limited);
    EXPECT_NEAR(bones[3].ikLinks[0].max[0], -0.5 * M_PI / 180, 1e-7);
    EXPECT_FALSE(bones[3].ikLinks[1].limited);

    ASSERT_EQ(model.morphs.size(), 2u);
    EXPECT_EQ(model.morphs[0].name, "smile");
    EXPECT_EQ(model.morphs[0].vertexOffsets[0].vertex, 2);
    EXPECT_EQ(model.morphs[0].vertexOffsets[1].vertex, -1);

    ASSERT_EQ(model.displayFrames.size(), 3u);
    EXPECT_EQ(model.displayFrames[0].items.size(), 1u);
    ASSERT_EQ(model.displayFrames[1].items.size(), 1u);
    EXPECT_EQ(model.displayFrames[1].items[0].index, 0);
    EXPECT_EQ(model.displayFrames[2].name, "Arms");
    ASSERT_EQ(model.displayFrames[2].items.size(), 1u);
    EXPECT_EQ(model.displayFrames[2].items[0].index, 1);
    EXPECT_EQ(model.toonTextures[9], "toon10.bmp");
    EXPECT_TRUE(model.rigidBodies.empty());
}

TEST(PmdReader, ExtensionsToonsAndPhysics)
{
    Bytes b = PmdCore(FourBones());
    b.u8(0);                       // no English names
    b.data.resize(b.data.size() + 1000, 0);
    for (int k = 0; k < 10; ++k)
        std::memcpy(&b.data[b.data.size() - 1000 + size_t(k) * 100], "mytoon.bmp", 10);
    b.i32(1).fixed("body", 20).u16(2).u8(1).u16(1).u8(1).floats({1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f}).u8(1);
    b.i32(1).fixed("joint", 20).i32(0).i32(0);
    for (int k = 0; k < 24; ++k)
        b.f32(0);
    MmdModel model;
    std::string error;
    ASSERT_TRUE(Read(b, model, error)) << error;
    EXPECT_EQ(model.toonTextures[0], "mytoon.bmp");
    ASSERT_EQ(model.rigidBodies.size(), 1u);
    EXPECT_EQ(model.rigidBodies[0].position, (MmdVec3{0, 2, 0}));
    EXPECT_EQ(model.joints.size(), 1u);

    // Fewer than 1000 bytes after the English flag: default toons, the next
    // bytes are the rigid body count.
    Bytes short1 = PmdCore(FourBones());
    short1.u8(0).i32(0).i32(0);
    MmdModel model2;
    ASSERT_TRUE(Read(short1, model2, error)) << error;
    EXPECT_EQ(model2.toonTextures[0], "toon01.bmp");
}

TEST(PmdReader, DamagedFilesGiveTheirSentences)
{
    Bytes core = PmdCore(FourBones());
    for (size_t cut : {size_t(100), core.data.size() - 1}) {
        Bytes b = core;
        b.data.resize(cut);
        MmdModel model;
        std::string error;
        EXPECT_FALSE(Read(b, model, error));
        EXPECT_EQ(error, "The PMD file is cut short or damaged.");
    }
    Bytes english = core;
    english.u8(1).fixed("E", 20);
    MmdModel model;
    std::string error;
    EXPECT_FALSE(Read(english, model, error));
    EXPECT_EQ(error, "The PMD file's extensions are cut short or damaged.");

    Bytes bodies = core;
    bodies.u8(0).i32(50);
    EXPECT_FALSE(Read(bodies, model, error));
    EXPECT_EQ(error, "The PMD file's extensions are cut short or damaged.");
}

TEST(PmdToScene, KneeLimitsMirrorAndToonsResolve)
{
    Import::Scene scene;
    MmdExtras extras;
    std::string error;
    ASSERT_TRUE(Import::LoadMmdModelBytes(PmdCore(FourBones()).data, "Bob.pmd", scene, extras, error, {0.08f, false}))
        << error;
    EXPECT_EQ(scene.format, "pmd");
    ASSERT_EQ(scene.iks.size(), 1u);
    EXPECT_NEAR(scene.iks[0].min[0], 0.5 * M_PI / 180, 1e-7);
    EXPECT_NEAR(scene.iks[0].max[0], M_PI, 1e-5);
    // Toon index 2 of material 0 names toon03.bmp, a shared toon.
    EXPECT_EQ(extras.materialExtras[0].sharedToon, 2);
    EXPECT_EQ(scene.textures[size_t(scene.materials[0].toon)].name, "toon03.bmp");
    EXPECT_EQ(scene.nodes[0].name, "model");
}
