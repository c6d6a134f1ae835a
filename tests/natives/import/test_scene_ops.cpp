// Whole-scene operations: node compaction, scaling, rest matrices, bounds,
// node orders and key sorting.
#include "runtime/natives/import/scene_ops.h"

#include "tests/natives/import/test_scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace CppProject::Import;

SceneNode Node(const std::string& name, int32_t parent, int32_t mesh = -1, int32_t skin = -1) {
    SceneNode node;
    node.name = name;
    node.parent = parent;
    node.mesh = mesh;
    node.skin = skin;
    return node;
}

SceneMesh Triangle(int32_t material) {
    SceneMesh mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.indices = {0, 1, 2};
    mesh.primitives = {{material, 0, 3}};
    return mesh;
}

void ExpectNear(const M4& a, const M4& b, double tolerance = 1e-6) {
    for (int k = 0; k < 16; k++) EXPECT_NEAR(a[k], b[k], tolerance) << "element " << k;
}

TEST(SceneKeepNodes, KeepingEveryNodeDropsOnlyWhatNothingReaches) {
    Scene scene;
    scene.nodes = {Node("root", -1, 1), Node("child", 0, 1, 0), Node("empty", 0, 7)};
    scene.meshes = {Triangle(0), Triangle(2)};  // mesh 0 unused
    scene.skins.resize(2);
    scene.skins[0].joints = {0, 1};
    scene.skins[0].inverseBind.assign(32, 1.0f);
    scene.materials.resize(3);
    scene.materials[2].texture = 1;
    scene.materials[2].normalTexture = 1;
    scene.materials[2].occlusionTexture = 2;
    scene.textures.resize(3);
    scene.textures[1].name = "used";
    scene.textures[2].name = "occlusion";
    scene.animations.resize(2);
    scene.animations[0].channels.resize(1);
    scene.animations[0].channels[0].node = 2;
    scene.animations[1].name = "no channels";
    scene.cameras.resize(2);
    scene.cameras[0].node = 1;
    scene.cameras[1].node = 9;

    scene.KeepNodes({0, 1, 2});
    ASSERT_EQ(scene.nodes.size(), 3u);
    EXPECT_EQ(scene.nodes[0].mesh, 0);
    EXPECT_EQ(scene.nodes[1].mesh, 0);  // two nodes still share one mesh
    EXPECT_EQ(scene.nodes[1].skin, 0);
    EXPECT_EQ(scene.nodes[2].mesh, -1);  // its mesh index was invalid
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].primitives[0].material, 0);
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].texture, 0);
    EXPECT_EQ(scene.materials[0].normalTexture, 0);
    EXPECT_EQ(scene.materials[0].occlusionTexture, 1);
    ASSERT_EQ(scene.textures.size(), 2u);
    EXPECT_EQ(scene.textures[0].name, "used");
    EXPECT_EQ(scene.skins.size(), 1u);
    EXPECT_EQ(scene.animations.size(), 1u);
    ASSERT_EQ(scene.cameras.size(), 1u);
    EXPECT_EQ(scene.cameras[0].node, 1);
}

TEST(SceneKeepNodes, DroppedNodesBecomeMinusOneEverywhere) {
    Scene scene;
    scene.nodes = {Node("a", -1), Node("b", 0), Node("c", 1, 0, 0), Node("d", 2), Node("e", -1, 1, 0)};
    scene.nodes[3].appendNode = 1;
    scene.meshes = {Triangle(-1), Triangle(-1)};
    scene.skins.resize(1);
    scene.skins[0].joints = {0, 1, 3};
    scene.skins[0].inverseBind.assign(48, 1.0f);
    scene.skins[0].root = 1;
    scene.animations.resize(1);
    scene.animations[0].channels.resize(2);
    scene.animations[0].channels[0].node = 1;
    scene.animations[0].channels[1].node = 3;
    scene.iks.resize(1);
    scene.iks[0].effector = 3;
    scene.iks[0].target = 1;
    scene.iks[0].links = {1, 2};
    scene.bodies.resize(1);
    scene.bodies[0].node = 1;
    scene.lights.resize(1);
    scene.lights[0].node = 4;

    scene.KeepNodes({0, 2, 3, 4});  // drop "b"
    ASSERT_EQ(scene.nodes.size(), 4u);
    EXPECT_EQ(scene.nodes[1].name, "c");
    EXPECT_EQ(scene.nodes[1].parent, -1);
    EXPECT_EQ(scene.nodes[2].parent, 1);
    EXPECT_EQ(scene.nodes[2].appendNode, -1);
    ASSERT_EQ(scene.skins.size(), 1u);
    EXPECT_EQ(scene.skins[0].joints, (std::vector<int32_t>{0, -1, 2}));  // the list keeps its length
    EXPECT_EQ(scene.skins[0].root, -1);
    EXPECT_EQ(scene.nodes[3].skin, 0);  // both meshes share the one skin
    ASSERT_EQ(scene.animations[0].channels.size(), 1u);
    EXPECT_EQ(scene.animations[0].channels[0].node, 2);
    EXPECT_EQ(scene.iks[0].effector, 2);
    EXPECT_EQ(scene.iks[0].target, -1);
    EXPECT_EQ(scene.iks[0].links, (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(scene.bodies[0].node, -1);
    EXPECT_EQ(scene.lights[0].node, 3);
}

TEST(SceneScale, ScalesLengthsAndLeavesEverythingElse) {
    Scene scene = SceneTestFixture::RichScene();
    const Scene before = scene;
    scene.Scale(2.0);

    EXPECT_EQ(scene.nodes[1].local.t[0], 2.0f * before.nodes[1].local.t[0]);
    EXPECT_EQ(scene.nodes[1].local.r, before.nodes[1].local.r);
    EXPECT_EQ(scene.nodes[1].local.s, before.nodes[1].local.s);
    EXPECT_EQ(scene.meshes[0].positions[3], 2.0f);
    EXPECT_EQ(scene.meshes[0].normals, before.meshes[0].normals);
    EXPECT_EQ(scene.meshes[0].morphs[0].positions[1], 0.4f);
    EXPECT_EQ(scene.meshes[0].morphs[0].normals, before.meshes[0].morphs[0].normals);
    for (size_t k = 0; k < 16; k++)
        EXPECT_EQ(scene.skins[0].inverseBind[16 + k], before.skins[0].inverseBind[16 + k] * (k >= 12 && k < 15 ? 2.0f : 1.0f));
    const std::vector<AnimationChannel>& channels = scene.animations[0].channels;
    EXPECT_EQ(channels[0].values, std::vector<float>(18, 1.0f));  // translation, tangents included
    EXPECT_EQ(channels[1].values, before.animations[0].channels[1].values);  // rotation
    EXPECT_EQ(channels[2].values, before.animations[0].channels[2].values);  // morph weight
    EXPECT_EQ(scene.cameras[0].znear, 0.02f);
    EXPECT_EQ(scene.cameras[0].zfar, 1000.0f);
    EXPECT_EQ(scene.cameras[0].orthoHeight, before.cameras[0].orthoHeight);
    EXPECT_EQ(scene.bodies[0].size, (Vec3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(scene.bodies[0].transform.t[0], 6.0f);
    EXPECT_EQ(scene.joints[0].linMin, (Vec3{-2, -4, -6}));
    EXPECT_EQ(scene.joints[0].angMin, before.joints[0].angMin);
    EXPECT_EQ(scene.joints[0].transform.t[0], 4.0f);
    EXPECT_EQ(scene.lights, before.lights);
    EXPECT_EQ(scene.boneMorphs, before.boneMorphs);
}

TEST(SceneMatrices, TrsConversionsAndInverse) {
    SceneTransform t;
    t.t = {1, 2, 3};
    const float angle = 0.7f;
    t.r = {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
    t.s = {2, 3, 0.5f};
    const M4 m = M4FromTRS(t);
    const SceneTransform back = M4ToTRS(m);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(back.t[k], t.t[k], 1e-6);
        EXPECT_NEAR(back.s[k], t.s[k], 1e-6);
    }
    for (int k = 0; k < 4; k++) EXPECT_NEAR(back.r[k], t.r[k], 1e-6);
    ExpectNear(M4Mul(M4AffineInverse(m), m), M4Identity());
    ExpectNear(M4Mul(m, M4AffineInverse(m)), M4Identity());

    // A mirror keeps its sign in the X scale with no rotation.
    M4 mirror = M4Identity();
    mirror[0] = -1;
    const SceneTransform mirrored = M4ToTRS(mirror);
    EXPECT_EQ(mirrored.s, (Vec3{-1, 1, 1}));
    EXPECT_EQ(mirrored.r, (Vec4{0, 0, 0, 1}));

    // Rotations by half a turn take the branches away from the trace.
    for (const Vec4& q : {Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}}) {
        SceneTransform half;
        half.r = q;
        const SceneTransform got = M4ToTRS(M4FromTRS(half));
        for (int k = 0; k < 4; k++) EXPECT_NEAR(std::fabs(got.r[k]), q[k], 1e-6);
    }

    M4 singular = M4Identity();
    singular[5] = 0;
    EXPECT_EQ(M4AffineInverse(singular), M4Identity());

    const double p[3] = {1, 0, 0};
    double out[3];
    M4TransformPoint(m, p, out);
    EXPECT_NEAR(out[0], 1 + 2 * std::cos(angle), 1e-6);
    EXPECT_NEAR(out[2], 3 - 2 * std::sin(angle), 1e-6);
    M4TransformVector(m, p, out);
    EXPECT_NEAR(out[0], 2 * std::cos(angle), 1e-6);
}

TEST(SceneMatrices, RestWorldMatricesAndMeshBounds) {
    Scene scene;
    scene.nodes = {Node("root", -1), Node("arm", 0, 0), Node("self", 2, 0), Node("loop a", 4), Node("loop b", 3)};
    scene.nodes[0].local.t = {10, 0, 0};
    scene.nodes[0].local.s = {2, 2, 2};
    scene.nodes[1].local.t = {0, 1, 0};
    scene.nodes[2].local.t = {0, 0, -5};
    scene.nodes[3].local.t = {1, 0, 0};
    scene.nodes[4].local.t = {0, 1, 0};
    scene.meshes = {Triangle(-1)};

    const std::vector<M4> world = RestWorldMatrices(scene);
    ASSERT_EQ(world.size(), 5u);
    EXPECT_EQ(world[1][12], 10.0);
    EXPECT_EQ(world[1][13], 2.0);
    EXPECT_EQ(world[1][0], 2.0);
    EXPECT_EQ(world[2][14], -5.0);  // its own parent counts as none
    // A cycle ends where it closes: "loop a" takes "loop b" computed as a root.
    EXPECT_EQ(world[4][13], 1.0);
    EXPECT_EQ(world[3][12], 1.0);
    EXPECT_EQ(world[3][13], 1.0);

    const Bounds3 box = SceneMeshBounds(scene, world);
    EXPECT_EQ(box.min[0], 0.0);
    EXPECT_EQ(box.max[0], 12.0);
    EXPECT_EQ(box.min[1], 0.0);
    EXPECT_EQ(box.max[1], 4.0);
    EXPECT_EQ(box.min[2], -5.0);
    EXPECT_EQ(box.max[2], 0.0);
    EXPECT_TRUE(SceneMeshBounds(Scene(), {}).emptyOnX());
}

TEST(SceneOrder, HierarchyOrderPutsParentsFirstAndCyclesLast) {
    Scene scene;
    scene.nodes = {Node("child of 3", 3), Node("cycle a", 2), Node("cycle b", 1), Node("root", -1),
                   Node("self", 4), Node("under cycle", 1)};
    const std::vector<int32_t> order = HierarchyOrder(scene);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 0, 4, 1, 2, 5}));

    scene.KeepNodes(order);
    for (size_t i = 0; i < scene.nodes.size(); i++) EXPECT_LT(scene.nodes[i].parent, static_cast<int32_t>(i));
    EXPECT_EQ(scene.nodes[1].name, "child of 3");
    EXPECT_EQ(scene.nodes[1].parent, 0);
}

TEST(SceneOrder, AnimationKeysSortWithTheirValuesAndCurves) {
    AnimationChannel c;
    c.path = AnimationChannel::Rotation;
    c.interpolation = AnimationChannel::MmdBezier;
    c.times = {2.0f, NAN, 0.0f, 2.0f};
    c.values = {1, 1, 1, 1, 9, 9, 9, 9, 0, 0, 0, 0, 2, 2, 2, 2};
    c.bezier = {1, 1, 1, 1, 9, 9, 9, 9, 0, 0, 0, 0, 2, 2, 2, 2};
    SortAnimationKeys(c);
    ASSERT_EQ(c.times.size(), 4u);
    EXPECT_EQ(c.times[0], 0.0f);
    EXPECT_EQ(c.times[1], 2.0f);
    EXPECT_EQ(c.times[2], 2.0f);
    EXPECT_TRUE(std::isnan(c.times[3]));
    const std::vector<float> expected = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 9, 9, 9, 9};
    EXPECT_EQ(c.values, expected);  // equal times keep their order
    EXPECT_EQ(c.bezier, expected);
}

}  // namespace
