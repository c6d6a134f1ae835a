// VMD motions laid onto scenes: bone, morph and camera channels, bezier
// curves, key order, bare motions and damaged files.
#include "tests/natives/import/test_mmd_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CppProject;
using namespace MmdFixtures;

namespace {

struct BoneKeySpec {
    std::string name;  // Shift-JIS bytes
    uint32_t frame;
    float x, y, z;
    uint8_t curveBase = 0;
};

Bytes VmdHeader(bool newFormat = true)
{
    Bytes b;
    if (newFormat)
        b.fixed(std::string("Vocaloid Motion Data 0002\0junk", 30), 30).fixed("model", 20);
    else
        b.fixed("Vocaloid Motion Data file", 30).fixed("model", 10);
    return b;
}

void BoneKeys(Bytes& b, const std::vector<BoneKeySpec>& keys)
{
    b.i32(int64_t(keys.size()));
    for (const BoneKeySpec& k : keys) {
        b.fixed(k.name, 15).i32(k.frame).floats({k.x, k.y, k.z, 0, 0, 0, 1});
        for (int i = 0; i < 64; ++i)
            b.u8(uint32_t(k.curveBase + i) & 0x7F);
    }
}

bool Load(const Bytes& b, Import::Scene& scene, MmdExtras& extras, std::string& error, const std::string& path = "dance.vmd")
{
    return Import::LoadVmdBytes(b.data, path, scene, extras, error, {0.08f, false});
}

const std::string kCenter = "\x83\x5A\x83\x93\x83\x5E\x81\x5B";  // "センター" in Shift-JIS

}  // namespace

TEST(VmdImport, BoneKeysBecomeBezierChannelsOnMatchingNodes)
{
    Import::Scene scene;
    MmdExtras extras;
    scene.nodes.resize(2);
    scene.nodes[1].name = "センター";
    scene.nodes[1].isBone = true;
    scene.nodes[1].local.t = {0, 10, 0};
    Bytes b = VmdHeader();
    BoneKeys(b, {{kCenter, 10, 1, 2, 3, 0}, {kCenter, 0, 0, 0, 0, 10}, {kCenter, 10, 1, 2, 3, 20}, {"unknown", 3, 0, 0, 0}});
    std::string error;
    ASSERT_TRUE(Load(b, scene, extras, error)) << error;
    ASSERT_EQ(scene.animations.size(), 1u);
    const auto& animation = scene.animations[0];
    EXPECT_EQ(animation.name, "dance");
    EXPECT_FLOAT_EQ(animation.duration, 10.0f / 30.0f);
    ASSERT_EQ(animation.channels.size(), 2u);
    const auto& rotation = animation.channels[0];
    const auto& translation = animation.channels[1];
    EXPECT_EQ(rotation.path, 1);
    EXPECT_EQ(rotation.interpolation, 3);
    EXPECT_EQ(translation.node, 1);
    // Two keys on frame 10: the later one in the file stays.
    EXPECT_EQ(translation.times, (std::vector<float>{0.0f, 10.0f / 30.0f}));
    ASSERT_EQ(translation.values.size(), 6u);
    EXPECT_FLOAT_EQ(translation.values[3], 0.08f);
    EXPECT_FLOAT_EQ(translation.values[4], 10.16f);
    EXPECT_FLOAT_EQ(translation.values[5], -0.24f);
    // The curve from key 0 to key 1 comes from key 1's bytes (base 20).
    ASSERT_EQ(translation.bezier.size(), 24u);
    EXPECT_FLOAT_EQ(translation.bezier[0], 20.0f / 127.0f);
    EXPECT_FLOAT_EQ(translation.bezier[1], 24.0f / 127.0f);
    EXPECT_FLOAT_EQ(translation.bezier[12], 20.0f / 127.0f);
    EXPECT_FLOAT_EQ(translation.bezier[14], 107.0f / 127.0f);
    ASSERT_EQ(rotation.bezier.size(), 32u);
    EXPECT_FLOAT_EQ(rotation.bezier[0], 23.0f / 127.0f);
    EXPECT_FLOAT_EQ(rotation.bezier[4], 23.0f / 127.0f);
    EXPECT_EQ(extras.unmatchedBones, (std::vector<std::string>{"unknown"}));
    EXPECT_EQ(scene.notes, (std::vector<std::string>{"1 bones of the motion are not in the model."}));
}

TEST(VmdImport, BareMotionMakesItsSkeleton)
{
    Import::Scene scene;
    MmdExtras extras;
    Bytes b = VmdHeader(false);
    BoneKeys(b, {{kCenter, 0, 0, 0, 0}, {"arm", 5, 0, 0, 0}});
    std::string error;
    ASSERT_TRUE(Load(b, scene, extras, error)) << error;
    ASSERT_EQ(scene.nodes.size(), 3u);
    EXPECT_EQ(scene.nodes[0].name, "model");
    EXPECT_EQ(scene.nodes[1].name, "センター");
    EXPECT_EQ(scene.nodes[1].humanoid, "hips");
    EXPECT_EQ(scene.nodes[1].parent, 0);
    EXPECT_TRUE(scene.nodes[2].isBone);
    EXPECT_EQ(scene.format, "vmd");
    // Zero offsets: rotation channels only.
    EXPECT_EQ(scene.animations[0].channels.size(), 2u);
}

TEST(VmdImport, MorphCameraAndIkKeys)
{
    Import::Scene scene;
    MmdExtras extras;
    scene.nodes.resize(2);
    scene.nodes[1].name = "ik";
    scene.nodes[1].isBone = true;
    scene.nodes[0].mesh = 0;
    scene.meshes.resize(1);
    scene.meshes[0].morphs.resize(1);
    scene.meshes[0].morphs[0].name = "smile";
    Import::SceneIkChain chain;
    chain.effector = 1;
    scene.iks.push_back(chain);

    Bytes b = VmdHeader();
    b.i32(0);
    b.i32(3);
    b.fixed("smile", 15).i32(4).f32(1.0f);
    b.fixed("smile", 15).i32(2).f32(0.5f);
    b.fixed("frown", 15).i32(2).f32(0.5f);
    b.i32(2);
    for (uint32_t frame : {30u, 0u}) {
        b.i32(frame).f32(-10.0f).floats({1, 2, 3, 0, 0, 0});
        for (int i = 0; i < 24; ++i)
            b.u8(uint32_t(i));
        b.i32(30).u8(0);
    }
    b.i32(1);
    b.data.resize(b.data.size() + 28, 0);
    b.i32(0);
    b.i32(1).i32(7).u8(1).i32(2).fixed("ik", 20).u8(1).fixed("nope", 20).u8(0);
    std::string error;
    ASSERT_TRUE(Load(b, scene, extras, error)) << error;
    const auto& channels = scene.animations[0].channels;
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[0].morph, "smile");
    EXPECT_EQ(channels[0].node, 0);
    EXPECT_EQ(channels[0].times, (std::vector<float>{2.0f / 30.0f, 4.0f / 30.0f}));
    EXPECT_EQ(channels[0].values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(extras.unmatchedMorphs, (std::vector<std::string>{"frown"}));

    ASSERT_EQ(scene.cameras.size(), 1u);
    const int32_t target = extras.cameraTargetNode, camera = extras.cameraNode;
    EXPECT_EQ(scene.nodes[size_t(camera)].parent, target);
    EXPECT_FLOAT_EQ(scene.nodes[size_t(camera)].local.t[2], 0.8f);
    EXPECT_NEAR(scene.cameras[0].yfov, 30 * 3.1415927f / 180, 1e-6);
    const auto& move = channels[1];
    EXPECT_EQ(move.node, target);
    EXPECT_EQ(move.times, (std::vector<float>{0.0f, 1.0f}));
    // Curve X of the second key, stored x1, x2, y1, y2 = 0, 1, 2, 3.
    EXPECT_EQ(std::vector<float>(move.bezier.begin(), move.bezier.begin() + 4),
              (std::vector<float>{0, 2 / 127.0f, 1 / 127.0f, 3 / 127.0f}));
    EXPECT_EQ(extras.cameraKeys.size(), 2u);
    EXPECT_EQ(extras.cameraKeys[0].frame, 0u);

    ASSERT_EQ(extras.ikKeys.size(), 1u);
    EXPECT_EQ(extras.ikKeys[0].iks.size(), 1u);
    EXPECT_EQ(extras.ikKeys[0].iks[0].node, 1);
    EXPECT_EQ(scene.notes, (std::vector<std::string>{"The camera's field of view keys are only in MmdExtras::cameraKeys.",
                                                      "Light and self shadow keys are not imported (1 light, 0 shadow).",
                                                      "1 morphs of the motion are not in the model."}));
}

TEST(VmdImport, RefusesOtherAndDamagedFiles)
{
    Import::Scene scene;
    MmdExtras extras;
    std::string error;
    Bytes wrong;
    wrong.fixed("Vocaloid Motion Data 0001", 30).fixed("", 20).i32(0);
    EXPECT_FALSE(Load(wrong, scene, extras, error));
    EXPECT_EQ(error, "Not a VMD file.");

    Bytes cut = VmdHeader();
    std::vector<BoneKeySpec> keys(100, {"b", 0, 0, 0, 0});
    BoneKeys(cut, keys);
    cut.data[50] = 0xE8;  // count 1000 (0x3E8)
    cut.data[51] = 0x03;
    EXPECT_FALSE(Load(cut, scene, extras, error));
    EXPECT_EQ(error, "The VMD file is cut short or damaged.");
    EXPECT_TRUE(scene.animations.empty());
    EXPECT_EQ(extras.motionModelName, "model");

    Bytes ended = VmdHeader();
    BoneKeys(ended, {{"b", 0, 0, 0, 0}});
    EXPECT_TRUE(Load(ended, scene, extras, error)) << error;
}

// Sections read whole are kept; bytes after the last whole section (a camera
// record behind a camera count of 0, an IK section cut short) are left out
// with a warning instead of failing the whole motion.
TEST(VmdImport, BytesAfterTheLastWholeSectionAreLeftOut)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> tail;
        size_t leftOver;
        size_t cameraKeys;
    };
    auto cameraRecord = [](Bytes& b) {
        b.i32(5).f32(-10.0f).floats({1, 2, 3, 0, 0, 0});
        for (int i = 0; i < 24; ++i)
            b.u8(20);
        b.i32(30).u8(0);
    };
    const std::vector<Case> cases = {
        {"a camera record behind a camera count of 0", [&](Bytes& b) { b.i32(0); cameraRecord(b); }, 61, 0},
        {"an IK section cut short",
         [&](Bytes& b) {
             b.i32(1);
             cameraRecord(b);
             b.i32(0).i32(0);
             b.i32(2).i32(7).u8(1).i32(0);
         },
         13, 1},
        {"three stray bytes", [&](Bytes& b) { b.i32(0).u8(1).u8(2).u8(3); }, 3, 0},
    };
    for (const Case& c : cases) {
        Import::Scene scene;
        MmdExtras extras;
        scene.nodes.resize(2);
        scene.nodes[1].name = "b";
        scene.nodes[1].isBone = true;
        scene.nodes[0].mesh = 0;
        scene.meshes.resize(1);
        scene.meshes[0].morphs.resize(1);
        scene.meshes[0].morphs[0].name = "smile";
        Bytes b = VmdHeader();
        BoneKeys(b, {{"b", 0, 0, 0, 0}, {"b", 30, 1, 0, 0}});
        b.i32(1).fixed("smile", 15).i32(4).f32(1.0f);
        c.tail(b);
        std::string error;
        ASSERT_TRUE(Load(b, scene, extras, error)) << c.what << ": " << error;
        ASSERT_EQ(scene.animations.size(), 1u) << c.what;
        bool bone = false, morph = false;
        for (const auto& channel : scene.animations[0].channels) {
            bone = bone || (channel.node == 1 && channel.morph.empty());
            morph = morph || channel.morph == "smile";
        }
        EXPECT_TRUE(bone) << c.what;
        EXPECT_TRUE(morph) << c.what;
        EXPECT_EQ(extras.cameraKeys.size(), c.cameraKeys) << c.what;
        EXPECT_TRUE(extras.ikKeys.empty()) << c.what;
        ASSERT_FALSE(scene.notes.empty()) << c.what;
        EXPECT_EQ(scene.notes.back(), "The VMD file has " + std::to_string(c.leftOver) +
                                          " bytes after its last whole section; they were left out.")
            << c.what;
    }
}

TEST(VmdImport, KeyTimesAscendEvenWhereFramesRoundTogether)
{
    Import::Scene scene;
    MmdExtras extras;
    Bytes b = VmdHeader();
    // Far frames that differ by less than one float step after division by 30.
    BoneKeys(b, {{"b", 4000000001u, 0, 0, 0}, {"b", 4000000000u, 0, 0, 0}, {"b", 7, 0, 0, 0}});
    std::string error;
    ASSERT_TRUE(Load(b, scene, extras, error)) << error;
    const auto& times = scene.animations[0].channels[0].times;
    for (size_t k = 1; k < times.size(); ++k)
        EXPECT_LT(times[k - 1], times[k]);
    EXPECT_EQ(scene.animations[0].channels[0].bezier.size(), times.size() * 16);
}
