// A scene that fills every list and record of the imported-scene model with
// values that differ from the defaults, and satisfies every scene rule.
#pragma once

#include "runtime/natives/import/scene.h"

#include <cmath>

namespace SceneTestFixture {

using namespace CppProject::Import;

inline SceneTransform Transform(float base) {
    SceneTransform t;
    t.t = {base, base + 0.5f, -base};
    const float half = 0.3f;
    t.r = {std::sin(half), 0.0f, 0.0f, std::cos(half)};
    t.s = {1.5f, 2.0f, 0.25f};
    return t;
}

inline SceneTextureInfo TextureInfo(int32_t seed) {
    SceneTextureInfo info;
    info.texCoord = seed % 2;
    info.offset = {0.125f * seed, -0.5f};
    info.scale = {2.0f, 0.5f + seed};
    info.rotation = 0.25f;
    info.wrapS = 1;
    info.wrapT = 2;
    return info;
}

inline Scene RichScene() {
    Scene scene;
    scene.sourcePath = "C:/models/hero.pmx";
    scene.format = "pmx";
    scene.generator = "unit test";
    scene.modelName = "\xE5\x88\x9D\xE9\x9F\xB3";  // UTF-8 stays as bytes
    scene.modelNameEnglish = "Hero";
    scene.comment = "comment\nline two";
    scene.commentEnglish = "English comment";
    scene.unitScale = 0.08f;
    scene.sceneMarker = 7;
    scene.notes = {"first note", "second note"};

    for (int i = 0; i < 4; i++) {
        SceneNode node;
        node.name = "bone" + std::to_string(i);
        node.nameEnglish = "Bone " + std::to_string(i);
        node.parent = i - 1;
        node.local = Transform(static_cast<float>(i));
        node.isBone = i > 0;
        node.humanoid = i == 1 ? "hips" : "";
        node.visible = i != 2;
        node.appendNode = i == 3 ? 1 : -1;
        node.appendRatio = 0.5f;
        node.appendRotation = i == 3;
        node.appendTranslation = true;
        node.appendLocal = i == 2;
        node.hasFixedAxis = true;
        node.fixedAxis = {0.0f, 1.0f, 0.0f};
        node.hasLocalAxis = true;
        node.localAxisX = {0.0f, 0.0f, 1.0f};
        node.localAxisZ = {1.0f, 0.0f, 0.0f};
        node.layer = i;
        node.afterPhysics = i == 1;
        node.boneVisible = false;
        node.rotatable = i != 3;
        node.translatable = true;
        scene.nodes.push_back(node);
    }
    scene.nodes[0].mesh = 0;
    scene.nodes[0].skin = 0;
    scene.nodes[0].extras = {{"key", "value"}, {"empty", ""}};

    SceneMesh mesh;
    mesh.name = "body";
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, -0.0f};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.tangents = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, 1};
    mesh.uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    mesh.colors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0.5f};
    mesh.influences = 4;
    mesh.joints = {0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0, 0, 65535, 0, 0, 0};
    mesh.weights = {0.5f, 0.5f, 0, 0, 0.25f, 0.75f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.primitives = {{0, 0, 3}, {1, 3, 3}};
    SceneMorphTarget morph;
    morph.name = "smile";
    morph.nameEnglish = "Smile";
    morph.vertices = {1, 3};
    morph.positions = {0.1f, 0.2f, 0.3f, -0.1f, -0.2f, -0.3f};
    morph.normals = {0, 1, 0, 0, -1, 0};
    morph.uvs = {0.5f, 0.5f, -0.5f, 0.25f};
    morph.weight = 0.25f;
    mesh.morphs.push_back(morph);
    mesh.uvSets = {{0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f}};
    mesh.vec4Sets = {std::vector<float>(16, 0.75f)};
    mesh.vertexFloats = {1, 2, 3, 4};
    scene.meshes.push_back(mesh);

    SceneSkin skin;
    skin.name = "skin";
    skin.joints = {1, 2, 3};
    for (int j = 0; j < 3; j++)
        for (int k = 0; k < 16; k++) skin.inverseBind.push_back(k % 5 == 0 ? 1.0f : 0.01f * (j + k));
    skin.root = 1;
    scene.skins.push_back(skin);

    for (int i = 0; i < 2; i++) {
        SceneMaterial m;
        m.name = "material" + std::to_string(i);
        m.shading = 2;
        m.diffuse = {0.5f, 0.25f, 0.125f, 0.75f};
        m.texture = 0;
        m.metallic = 0.5f;
        m.roughness = 0.25f;
        m.metallicRoughnessTexture = 1;
        m.normalTexture = 1;
        m.normalScale = 0.5f;
        m.emissive = {0.1f, 0.2f, 0.3f};
        m.emissiveTexture = 0;
        m.emissiveStrength = 2.0f;
        m.alphaMode = 1;
        m.alphaCutoff = 0.25f;
        m.doubleSided = true;
        m.toon = 1;
        m.sphere = 0;
        m.sphereMode = 2;
        m.specular = {0.9f, 0.8f, 0.7f};
        m.specularPower = 5.0f;
        m.ambient = {0.3f, 0.2f, 0.1f};
        m.edge = true;
        m.edgeColor = {0.1f, 0.1f, 0.1f, 0.9f};
        m.edgeSize = 0.5f;
        for (int k = 0; k < 6; k++) m.textureInfos[static_cast<size_t>(k)] = TextureInfo(k + i);
        m.metallicTexture = 1;
        m.metallicChannel = 2;
        m.roughnessTexture = 0;
        m.roughnessChannel = 1;
        m.metallicTextureInfo = TextureInfo(7);
        m.roughnessTextureInfo = TextureInfo(8);
        m.roughnessIsGloss = true;
        m.opacityTexture = 1;
        m.opacityChannel = 0;
        m.opacityTextureInfo = TextureInfo(9);
        m.occlusionTexture = 0;
        m.occlusionChannel = 1;
        m.occlusionStrength = 0.5f;
        m.occlusionTextureInfo = TextureInfo(10);
        m.note = "note " + std::to_string(i);
        m.castShadow = false;
        m.receiveShadow = i == 0;
        m.vertexColor = false;
        m.sharedToon = 3;
        scene.materials.push_back(m);
    }

    SceneTexture png;
    png.name = "skin.png";
    png.path = "textures/skin.png";
    png.data = {0x89, 'P', 'N', 'G', 0, 1, 2, 255};
    png.mime = "image/png";
    scene.textures.push_back(png);
    SceneTexture jpeg;
    jpeg.name = "toon.jpg";
    jpeg.data = {0xFF, 0xD8, 0xFF, 0};
    jpeg.mime = "image/jpeg";
    scene.textures.push_back(jpeg);

    SceneAnimation animation;
    animation.name = "walk";
    animation.duration = 2.0f;
    animation.fps = 60.0f;
    AnimationChannel move;
    move.node = 1;
    move.path = AnimationChannel::Translation;
    move.interpolation = AnimationChannel::CubicSpline;
    move.times = {0.0f, 1.0f};
    move.values.assign(18, 0.5f);
    animation.channels.push_back(move);
    AnimationChannel turn;
    turn.node = 2;
    turn.path = AnimationChannel::Rotation;
    turn.interpolation = AnimationChannel::MmdBezier;
    turn.times = {0.0f, 0.5f, 2.0f};
    turn.values = {0, 0, 0, 1, 0, 0.5f, 0, 0.8660254f, 0, 1, 0, 0};
    turn.bezier = {0.1f, 0.2f, 0.7f, 0.8f, 0.2f, 0.2f, 0.8f, 0.8f, 0, 0, 1, 1};
    animation.channels.push_back(turn);
    AnimationChannel weight;
    weight.node = 0;
    weight.morph = "smile";
    weight.path = AnimationChannel::MorphWeight;
    weight.interpolation = AnimationChannel::Step;
    weight.times = {0.25f};
    weight.values = {1.0f};
    animation.channels.push_back(weight);
    scene.animations.push_back(animation);

    SceneIkChain ik;
    ik.effector = 3;
    ik.target = 2;
    ik.links = {2, 1};
    ik.limited = {1};
    ik.min = {-3.0f, 0.0f, 0.0f};
    ik.max = {-0.01f, 0.0f, 0.0f};
    ik.iterations = 12;
    ik.maxAngle = 0.5f;
    scene.iks.push_back(ik);

    SceneRigidBody body;
    body.name = "head body";
    body.node = 3;
    body.shape = 2;
    body.size = {0.5f, 1.0f, 0.0f};
    body.transform = Transform(3.0f);
    body.group = 5;
    body.mask = 0x00F0;
    body.mass = 2.0f;
    body.linearDamping = 0.5f;
    body.angularDamping = 0.25f;
    body.restitution = 0.125f;
    body.friction = 0.75f;
    body.mode = 1;
    scene.bodies.push_back(body);
    scene.bodies.push_back(SceneRigidBody());

    SceneJoint joint;
    joint.name = "neck joint";
    joint.a = 0;
    joint.b = 1;
    joint.transform = Transform(2.0f);
    joint.linMin = {-1, -2, -3};
    joint.linMax = {1, 2, 3};
    joint.angMin = {-0.5f, -0.25f, 0};
    joint.angMax = {0.5f, 0.25f, 0};
    joint.linSpring = {10, 0, 0};
    joint.angSpring = {0, 20, 0};
    joint.type = 1;
    scene.joints.push_back(joint);

    SceneCamera camera;
    camera.name = "camera";
    camera.node = 3;
    camera.yfov = 0.5f;
    camera.znear = 0.01f;
    camera.zfar = 500.0f;
    camera.aspectRatio = 1.5f;
    camera.orthographic = true;
    camera.orthoHeight = 4.0f;
    camera.reserved = 2.0f;
    scene.cameras.push_back(camera);

    SceneLight light;
    light.name = "sun";
    light.node = 2;
    light.type = 1;
    light.color = {1.0f, 0.9f, 0.8f};
    light.intensity = 3.0f;
    light.range = 10.0f;
    light.innerConeAngle = 0.1f;
    light.outerConeAngle = 0.5f;
    light.lightFlag = false;
    scene.lights.push_back(light);

    SceneGroupMorph group;
    group.name = "group";
    group.nameEnglish = "Group";
    group.panel = 3;
    group.morphs = {"smile", "blink"};
    group.weights = {0.5f, 1.0f};
    scene.groupMorphs.push_back(group);

    SceneBoneMorph boneMorph;
    boneMorph.name = "shrug";
    boneMorph.nameEnglish = "Shrug";
    boneMorph.panel = 2;
    boneMorph.bones = {1, 2};
    boneMorph.translations = {0, 0.1f, 0, 0, 0.2f, 0};
    boneMorph.rotations = {0, 0, 0, 1, 0, 0.1f, 0, 0.995f};
    scene.boneMorphs.push_back(boneMorph);

    SceneMaterialMorph materialMorph;
    materialMorph.name = "blush";
    materialMorph.nameEnglish = "Blush";
    materialMorph.panel = 1;
    SceneMaterialMorphOffset offset;
    offset.material = 1;
    offset.operation = 1;
    offset.diffuse = {1.0f, 0.5f, 0.5f, 1.0f};
    offset.toonTint = {0.0f, 0.25f, 0.5f, 0.75f};
    materialMorph.offsets = {offset, SceneMaterialMorphOffset()};
    scene.materialMorphs.push_back(materialMorph);

    SceneDisplayFrame frame;
    frame.name = "Root";
    frame.nameEnglish = "Root";
    frame.special = true;
    frame.bones = {0, 1};
    frame.morphs = {"smile"};
    scene.displayFrames.push_back(frame);
    return scene;
}

}  // namespace SceneTestFixture
