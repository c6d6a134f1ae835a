// The imported-scene records: construction defaults, deep copies, moves that
// empty their source, and the other names some callers use for fields.
#include "runtime/natives/import/scene.h"

#include "tests/natives/import/test_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace CppProject::Import;

TEST(SceneModel, ConstructionGivesTheDocumentedDefaults) {
    const Scene scene;
    EXPECT_TRUE(scene.sourcePath.empty() && scene.format.empty() && scene.nodes.empty() && scene.lights.empty());
    EXPECT_EQ(scene.unitScale, 1.0f);
    EXPECT_EQ(scene.sceneMarker, 1);

    const SceneNode node;
    EXPECT_EQ(node.parent, -1);
    EXPECT_EQ(node.local, SceneTransform());
    EXPECT_EQ(node.local.r, (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(node.local.s, (Vec3{1, 1, 1}));
    EXPECT_EQ(node.mesh, -1);
    EXPECT_EQ(node.skin, -1);
    EXPECT_EQ(node.appendNode, -1);
    EXPECT_TRUE(node.visible);
    EXPECT_EQ(node.appendRatio, 1.0f);
    EXPECT_EQ(node.fixedAxis, (Vec3{1, 0, 0}));
    EXPECT_EQ(node.localAxisX, (Vec3{1, 0, 0}));
    EXPECT_EQ(node.localAxisZ, (Vec3{0, 0, 1}));
    EXPECT_TRUE(node.boneVisible && node.rotatable);
    EXPECT_FALSE(node.translatable || node.afterPhysics || node.isBone);

    const SceneMaterial m;
    EXPECT_EQ(m.diffuse, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(m.roughness, 1.0f);
    EXPECT_EQ(m.metallic, 0.0f);
    for (int32_t t : {m.texture, m.metallicRoughnessTexture, m.normalTexture, m.emissiveTexture, m.toon, m.sphere,
                      m.metallicTexture, m.roughnessTexture, m.opacityTexture, m.occlusionTexture})
        EXPECT_EQ(t, -1);
    EXPECT_EQ(m.normalScale, 1.0f);
    EXPECT_EQ(m.emissiveStrength, 1.0f);
    EXPECT_EQ(m.alphaCutoff, 0.5f);
    EXPECT_EQ(m.edgeColor, (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(m.edgeSize, 1.0f);
    EXPECT_EQ(m.opacityChannel, 3);
    EXPECT_EQ(m.occlusionStrength, 1.0f);
    EXPECT_TRUE(m.castShadow && m.receiveShadow && m.vertexColor);
    EXPECT_EQ(m.sharedToon, -1);
    std::vector<SceneTextureInfo> infos(m.textureInfos.begin(), m.textureInfos.end());
    infos.insert(infos.end(), {m.metallicTextureInfo, m.roughnessTextureInfo, m.opacityTextureInfo,
                               m.occlusionTextureInfo});
    for (const SceneTextureInfo& info : infos) {
        EXPECT_EQ(info.scale, (Vec2{1, 1}));
        EXPECT_EQ(info.offset, (Vec2{0, 0}));
        EXPECT_EQ(info.texCoord + info.wrapS + info.wrapT, 0);
        EXPECT_EQ(info.rotation, 0.0f);
    }

    const SceneIkChain ik;
    EXPECT_EQ(ik.effector, -1);
    EXPECT_EQ(ik.target, -1);
    EXPECT_EQ(ik.iterations, 40);
    EXPECT_EQ(ik.maxAngle, 1.0f);
    const SceneRigidBody body;
    EXPECT_EQ(body.mask, 0xFFFF);
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_EQ(body.friction, 0.5f);
    const SceneCamera camera;
    EXPECT_EQ(camera.yfov, 0.8f);
    EXPECT_EQ(camera.znear, 0.1f);
    EXPECT_EQ(camera.zfar, 1000.0f);
    const SceneLight light;
    EXPECT_EQ(light.color, (Vec3{1, 1, 1}));
    EXPECT_EQ(light.intensity, 1.0f);
    EXPECT_FLOAT_EQ(light.outerConeAngle, 0.78539816f);
    EXPECT_TRUE(light.lightFlag);
    EXPECT_EQ(SceneAnimation().fps, 30.0f);
    EXPECT_EQ(AnimationChannel().node, -1);
    EXPECT_EQ(AnimationChannel().interpolation, AnimationChannel::Linear);
    EXPECT_EQ(SceneGroupMorph().panel, 4);
    const SceneMaterialMorphOffset offset;
    EXPECT_EQ(offset.material, -1);
    EXPECT_EQ(offset.toonTint, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(offset.specularPower, 1.0f);
}

TEST(SceneModel, CopiesAreDeepAndMovesEmptyTheSource) {
    Scene first = SceneTestFixture::RichScene();
    Scene copy = first;
    copy.nodes[1].name = "renamed";
    copy.meshes[0].positions[0] = 42.0f;
    EXPECT_EQ(first.nodes[1].name, "bone1");
    EXPECT_EQ(first.meshes[0].positions[0], 0.0f);

    Scene assigned;
    assigned = first;
    EXPECT_EQ(assigned, first);

    Scene moved(std::move(copy));
    EXPECT_EQ(moved.nodes[1].name, "renamed");
    EXPECT_EQ(copy, Scene());  // NOLINT(bugprone-use-after-move): the contract under test
    Scene target;
    target = std::move(moved);
    EXPECT_EQ(target.nodes[1].name, "renamed");
    EXPECT_EQ(moved, Scene());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.unitScale, 1.0f);

    ScenePtr shared = std::make_shared<Scene>(first);
    ConstScenePtr reader = shared;
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(reader->nodes.size(), 4u);
}

// Other callers' names must reach the one field, never a second value.
TEST(SceneModel, OtherFieldNamesReachTheSameField) {
    Scene scene;
    scene.name() = "a.fbx";
    scene.sourceKind() = "fbx";
    scene.warnings().push_back("w");
    EXPECT_EQ(scene.sourcePath, "a.fbx");
    EXPECT_EQ(scene.format, "fbx");
    EXPECT_EQ(scene.notes.size(), 1u);

    SceneNode node;
    node.translation() = {1, 2, 3};
    node.rotation()[3] = 0.5f;
    node.scale()[1] = 4;
    node.isJoint() = true;
    EXPECT_EQ(node.local.t, (Vec3{1, 2, 3}));
    EXPECT_EQ(node.local.r[3], 0.5f);
    EXPECT_EQ(node.local.s[1], 4.0f);
    EXPECT_TRUE(node.isBone);

    SceneMaterial m;
    EXPECT_TRUE(m.noBaseColorTexture());
    m.baseColorTexture() = 2;
    m.baseColor()[0] = 0.25f;
    m.normalTextureRef().texCoord = 1;
    m.emissiveTextureRef().wrapS = 2;
    m.occlusionTextureRef().rotation = 0.5f;
    EXPECT_EQ(m.texture, 2);
    EXPECT_FALSE(m.noBaseColorTexture());
    EXPECT_EQ(m.diffuse[0], 0.25f);
    EXPECT_EQ(m.textureInfos[SceneMaterial::SlotNormal].texCoord, 1);
    EXPECT_EQ(m.textureInfos[SceneMaterial::SlotEmissive].wrapS, 2);
    EXPECT_EQ(m.occlusionTextureInfo.rotation, 0.5f);

    SceneMesh mesh;
    mesh.influencesPerVertex() = 8;
    mesh.parts().push_back({1, 3, 6});
    mesh.morphTargets().resize(1);
    mesh.morphTargets()[0].positionDeltas() = {1, 2, 3};
    mesh.morphTargets()[0].defaultWeight() = 0.5f;
    mesh.extraUvs().resize(2);
    EXPECT_EQ(mesh.influences, 8);
    EXPECT_EQ(mesh.primitives[0].firstIndex(), 3u);
    EXPECT_EQ(mesh.primitives[0].indexCount(), 6u);
    EXPECT_EQ(mesh.morphs[0].positions.size(), 3u);
    EXPECT_EQ(mesh.morphs[0].weight, 0.5f);
    EXPECT_EQ(mesh.uvSets.size(), 2u);

    AnimationChannel channel;
    channel.target() = "smile";
    channel.pathKind() = AnimationChannel::MorphWeight;
    EXPECT_EQ(channel.morph, "smile");
    EXPECT_EQ(channel.path, 3);
    SceneLight light;
    light.castShadows() = false;
    EXPECT_FALSE(light.lightFlag);
    SceneTexture texture;
    texture.bytes().push_back(1);
    texture.mimeType() = "image/png";
    EXPECT_EQ(texture.data.size(), 1u);
    EXPECT_EQ(texture.mime, "image/png");
    SceneSkin skin;
    skin.skeletonRoot() = 3;
    skin.inverseBindMatrices().resize(16);
    EXPECT_EQ(skin.root, 3);
    EXPECT_EQ(skin.inverseBind.size(), 16u);
}

}  // namespace
