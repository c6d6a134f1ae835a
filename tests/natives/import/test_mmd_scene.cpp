// Converting MMD model records into scenes: skeleton repair and ordering,
// hips, skinning, triangles, materials, morphs, IK, frames and physics.
#include "runtime/natives/import/mmd_import.h"
#include "runtime/natives/import/scene_file.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CppProject;

namespace {

MmdBone Bone(const std::string& name, int parent, float x = 0, float y = 0, float z = 0)
{
    MmdBone b;
    b.name = name;
    b.parent = parent;
    b.position = {x, y, z};
    b.flags = 0x001A;
    return b;
}

struct Converted {
    Import::Scene scene;
    MmdExtras extras;
};

Converted Convert(const MmdModel& model, const std::string& path = "dir/Alice.pmx")
{
    Converted out;
    out.scene.sourcePath = path;
    Import::MmdToScene(model, out.scene, out.extras, {0.08f, false}, "dir");
    return out;
}

bool HasNote(const Import::Scene& scene, const std::string& text)
{
    for (const std::string& note : scene.notes)
        if (note == text)
            return true;
    return false;
}

void ExpectParentsFirst(const Import::Scene& scene)
{
    for (size_t n = 0; n < scene.nodes.size(); ++n)
        EXPECT_LT(scene.nodes[n].parent, int32_t(n)) << "node " << n;
}

}  // namespace

TEST(MmdToScene, NodesRootMeshAndSkin)
{
    MmdModel model;
    model.format = "pmx";
    model.bones = {Bone("センター", -1, 0, 10, 0), Bone("child", 0, 1, 12, 2)};
    Converted c = Convert(model);
    const auto& nodes = c.scene.nodes;
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].name, "Alice");
    EXPECT_EQ(nodes[1].parent, 0);
    EXPECT_FLOAT_EQ(nodes[1].local.t[1], 0.8f);
    EXPECT_EQ(nodes[1].humanoid, "hips");
    EXPECT_EQ(nodes[2].parent, 1);
    EXPECT_FLOAT_EQ(nodes[2].local.t[0], 0.08f);
    EXPECT_FLOAT_EQ(nodes[2].local.t[1], 0.16f);
    EXPECT_FLOAT_EQ(nodes[2].local.t[2], -0.16f);
    EXPECT_EQ(nodes[3].name, "model mesh");
    EXPECT_EQ(nodes[3].mesh, 0);
    EXPECT_EQ(nodes[3].skin, 0);
    ASSERT_EQ(c.scene.skins.size(), 1u);
    EXPECT_EQ(c.scene.skins[0].joints, (std::vector<int32_t>{1, 2}));
    EXPECT_FLOAT_EQ(c.scene.skins[0].inverseBind[16 + 13], -0.96f);
    EXPECT_FLOAT_EQ(c.scene.skins[0].inverseBind[16 + 14], 0.16f);
    EXPECT_EQ(c.extras.boneNodes, (std::vector<int32_t>{1, 2}));

    MmdModel boneless;
    boneless.vertices.resize(1);
    boneless.vertices[0].weightType = 3;
    Converted b = Convert(boneless);
    EXPECT_TRUE(b.scene.skins.empty());
    EXPECT_EQ(b.scene.nodes[1].skin, -1);
    EXPECT_TRUE(b.scene.meshes[0].joints.empty());
    EXPECT_EQ(b.extras.sdef.size(), 1u);
    EXPECT_TRUE(HasNote(b.scene, "1 SDEF vertices are skinned as BDEF2 (linear blend)."));
}

TEST(MmdToScene, BadParentsAreRepairedAndLaterParentsKeepTheHierarchy)
{
    MmdModel model;
    // 0: root; 1 <-> 2 a cycle; 3 its own parent; 4 under 5, which comes later.
    model.bones = {Bone("r", -1), Bone("one", 2), Bone("two", 1), Bone("self", 3), Bone("late child", 5, 0, 2, 0),
                   Bone("late parent", 0, 0, 1, 0)};
    Converted c = Convert(model);
    EXPECT_TRUE(HasNote(c.scene, "Bone self has an invalid parent."));
    EXPECT_TRUE(HasNote(c.scene, "Bone one is its own ancestor; moved to the root."));
    ExpectParentsFirst(c.scene);
    const auto& nodes = c.scene.nodes;
    const auto& map = c.extras.boneNodes;
    EXPECT_EQ(nodes[size_t(map[1])].parent, 0);
    EXPECT_EQ(nodes[size_t(map[2])].parent, map[1]);
    EXPECT_EQ(nodes[size_t(map[3])].parent, 0);
    // The child keeps its parent although that bone comes later in the file.
    EXPECT_EQ(nodes[size_t(map[4])].parent, map[5]);
    EXPECT_EQ(nodes[size_t(map[4])].name, "late child");
    EXPECT_FLOAT_EQ(nodes[size_t(map[4])].local.t[1], 0.08f);
    EXPECT_EQ(c.scene.skins[0].joints, map);

    // The hierarchy survives a save and reload of the scene file.
    const std::vector<uint8_t> bytes = Import::SceneFileBytes(c.scene);
    Import::Scene reloaded;
    std::string error;
    ASSERT_TRUE(Import::ReadSceneBytes(bytes.data(), bytes.size(), reloaded, error)) << error;
    ASSERT_EQ(reloaded.nodes.size(), nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        EXPECT_EQ(reloaded.nodes[n].parent, nodes[n].parent) << "node " << n;

    // A long chain given child-first in the file stays one chain.
    MmdModel chain;
    const int B = 2000;
    for (int i = 0; i < B; ++i)
        chain.bones.push_back(Bone("b" + std::to_string(i), i + 1 < B ? i + 1 : -1));
    Converted d = Convert(chain);
    ExpectParentsFirst(d.scene);
    EXPECT_EQ(d.scene.nodes[size_t(d.extras.boneNodes[0])].parent, d.extras.boneNodes[1]);
    EXPECT_EQ(d.scene.notes.size(), 0u);
}

TEST(MmdToScene, HipsIsTheSharedAncestorOfUpperBodyAndLeg)
{
    MmdModel model;
    model.bones = {Bone("センター", -1), Bone("X", 0), Bone("上半身", 1), Bone("Y", 1), Bone("右足", 3)};
    Converted c = Convert(model);
    EXPECT_EQ(c.scene.nodes[size_t(c.extras.boneNodes[1])].humanoid, "hips");
    EXPECT_EQ(c.scene.nodes[size_t(c.extras.boneNodes[0])].humanoid, "");

    MmdModel flat;
    flat.bones = {Bone("上半身", -1), Bone("左足", -1)};
    Converted f = Convert(flat);
    for (const auto& node : f.scene.nodes)
        EXPECT_NE(node.humanoid, "hips");
}

TEST(MmdToScene, InfluencesMergeAndNormalise)
{
    MmdModel model;
    for (int i = 0; i < 6; ++i)
        model.bones.push_back(Bone("b" + std::to_string(i), -1));
    model.vertices.resize(3);
    model.vertices[0].weightType = 1;
    model.vertices[0].bones = {5, 5, -1, -1};
    model.vertices[0].weights = {0.3f, 0.2f, 0, 0};
    model.vertices[1].weightType = 2;
    model.vertices[1].bones = {1, 2, 3, 4};
    model.vertices[1].weights = {2, 2, 0, 0};
    model.vertices[2].weightType = 0;
    model.vertices[2].bones = {9, -1, -1, -1};
    model.vertices[2].weights = {1, 0, 0, 0};
    Converted c = Convert(model);
    const auto& mesh = c.scene.meshes[0];
    EXPECT_EQ(mesh.influences, 4);
    EXPECT_EQ(std::vector<uint16_t>(mesh.joints.begin(), mesh.joints.begin() + 4), (std::vector<uint16_t>{5, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(mesh.weights.begin(), mesh.weights.begin() + 4), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(mesh.weights.begin() + 4, mesh.weights.begin() + 8), (std::vector<float>{0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(mesh.joints[8], 0);
    EXPECT_EQ(mesh.weights[8], 1.0f);
    EXPECT_TRUE(HasNote(c.scene, "1 vertices had no valid bone weight and follow their first bone."));
}

TEST(MmdToScene, TrianglesFlipWindingAndMaterialsCoverRanges)
{
    MmdModel model;
    model.vertices.resize(4);
    model.indices = {0, 1, 2, 1, 2, 3, 0, 2, 9, 0, 1, 2, 1, 2, 3, 3};  // 16 indices, one bad triangle
    for (int count : {6, 6, 100}) {
        MmdMaterial m;
        m.name = "m" + std::to_string(count);
        m.diffuse = {1, 1, 1, 1};
        m.indexCount = count;
        model.materials.push_back(m);
    }
    Converted c = Convert(model);
    const auto& mesh = c.scene.meshes[0];
    ASSERT_EQ(mesh.indices.size(), 15u);
    EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 3), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin() + 6, mesh.indices.begin() + 9), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_TRUE(HasNote(c.scene, "1 triangles point at vertices that don't exist (made empty)."));
    EXPECT_TRUE(HasNote(c.scene, "The face list's length is not a multiple of 3."));
    EXPECT_TRUE(HasNote(c.scene, "Material m100 has more faces than the file."));
    ASSERT_EQ(mesh.primitives.size(), 3u);
    EXPECT_EQ(mesh.primitives[2], (Import::SceneMeshPart{2, 12, 3}));
    EXPECT_EQ(c.scene.materials[0].shading, 2);

    MmdModel bare;
    bare.vertices.resize(3);
    bare.indices = {0, 1, 2};
    Converted b = Convert(bare);
    ASSERT_EQ(b.scene.meshes[0].primitives.size(), 1u);
    EXPECT_EQ(b.scene.meshes[0].primitives[0], (Import::SceneMeshPart{-1, 0, 3}));
    EXPECT_TRUE(HasNote(b.scene, "Some faces have no material."));

    // Without vertices no triangle can stay, not even an empty one.
    MmdModel empty;
    empty.indices = {0, 1, 2};
    Converted e = Convert(empty);
    EXPECT_TRUE(e.scene.meshes[0].indices.empty());
    EXPECT_TRUE(e.scene.meshes[0].primitives.empty());
    EXPECT_TRUE(HasNote(e.scene, "1 triangles point at vertices that don't exist (made empty)."));
}

TEST(MmdToScene, TexturesAreSharedAndToonsNamed)
{
    MmdModel model;
    model.textures = {"Tex\\a.PNG", "Tex/a.PNG", "sphere.spa"};
    MmdMaterial m;
    m.diffuse = {1, 1, 1, 1};
    m.textureIndex = 0;
    m.sphereIndex = 2;
    m.sphereMode = 2;
    m.sharedToon = true;
    m.toonIndex = 2;
    model.materials = {m, m};
    model.materials[1].textureIndex = 1;
    model.materials[1].sphereIndex = 7;
    Converted c = Convert(model);
    const auto& materials = c.scene.materials;
    EXPECT_EQ(materials[0].texture, materials[1].texture);
    const auto& texture = c.scene.textures[size_t(materials[0].texture)];
    EXPECT_EQ(texture.name, "Tex/a.PNG");
    EXPECT_EQ(texture.mime, "image/png");
    EXPECT_EQ(materials[0].alphaMode, 2);
    EXPECT_EQ(materials[0].sphereMode, 2);
    EXPECT_EQ(materials[1].sphere, -1);
    EXPECT_EQ(materials[1].sphereMode, 0);
    EXPECT_EQ(materials[0].toon, materials[1].toon);
    EXPECT_EQ(c.scene.textures[size_t(materials[0].toon)].name, "toon03.bmp");
    EXPECT_EQ(c.scene.textures[size_t(materials[0].toon)].path, "");
    EXPECT_EQ(c.extras.materialExtras[0].sharedToon, 2);
}

TEST(MmdToScene, MorphsBecomeBlendShapesOrExtras)
{
    MmdModel model;
    model.vertices.resize(2);
    model.bones = {Bone("b", -1)};
    MmdMorph vertex;
    vertex.name = "smile";
    vertex.type = 1;
    vertex.vertexOffsets = {{1, {1, 2, 3, 0}}, {5, {1, 1, 1, 0}}};
    MmdMorph bone;
    bone.type = 2;
    bone.boneOffsets = {{0, {0, 0, 1}, {0, 0, 0, 0}}, {4, {0, 0, 0}, {0, 0, 0, 2}}};
    MmdMorph group;
    group.type = 0;
    group.groupOffsets = {{7, 0.5f}};
    model.morphs = {vertex, bone, bone, group};
    Converted c = Convert(model);
    const auto& targets = c.scene.meshes[0].morphs;
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].vertices, (std::vector<uint32_t>{1}));
    EXPECT_EQ(targets[0].positions, (std::vector<float>{0.08f, 0.16f, -0.24f}));
    ASSERT_EQ(c.extras.morphs.size(), 4u);
    EXPECT_EQ(c.extras.morphs[0].meshMorph, 0);
    EXPECT_EQ(c.extras.morphs[1].bones[0].r, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(c.extras.morphs[1].bones[1].node, -1);
    EXPECT_EQ(c.extras.morphs[3].groups[0].morph, 7);
    EXPECT_TRUE(HasNote(c.scene, "Morphs that are not mesh blend shapes (in MmdExtras::morphs): 1 group, 2 bone."));
}

TEST(MmdToScene, IkFramesBodiesAndJoints)
{
    MmdModel model;
    model.bones = {Bone("thigh", -1), Bone("knee", 0), Bone("ankle", 1), Bone("ik", -1), Bone("bad ik", -1)};
    model.bones[3].flags |= 0x0020;
    model.bones[3].ikTarget = 2;
    model.bones[3].ikIterations = 40;
    model.bones[3].ikMaxAngle = 2.0f;
    MmdIkLink knee;
    knee.bone = 1;
    knee.limited = true;
    knee.min = {-3.14159f, 0, 0};
    knee.max = {-0.00873f, 0, 0};
    MmdIkLink missing;
    missing.bone = 40;
    MmdIkLink thigh;
    thigh.bone = 0;
    model.bones[3].ikLinks = {knee, missing, thigh};
    model.bones[4].flags |= 0x0020;
    model.bones[4].ikTarget = 77;
    MmdDisplayFrame frame;
    frame.items = {{0, 2}, {1, 0}, {0, 99}};
    model.displayFrames = {frame};
    MmdRigidBody box;
    box.name = "box";
    box.shape = 1;
    box.size = {1, 2, 3};
    box.rotation = {0, float(M_PI / 2), 0};
    box.mask = 0x0001;
    MmdRigidBody odd = box;
    odd.name = "odd";
    odd.shape = 7;
    model.rigidBodies = {box, odd};
    MmdJoint joint;
    joint.name = "j";
    joint.bodyA = 1;
    joint.bodyB = 99;
    joint.linMin = {0, 0, -1};
    joint.linMax = {0, 0, 2};
    joint.type = 3;
    model.joints = {joint};
    model.softBodyCount = 2;
    Converted c = Convert(model);

    ASSERT_EQ(c.scene.iks.size(), 1u);
    const auto& ik = c.scene.iks[0];
    EXPECT_EQ(ik.links, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(ik.limited, (std::vector<int32_t>{2}));
    EXPECT_EQ(ik.min, (std::vector<float>{0.00873f, 0, 0}));
    EXPECT_EQ(ik.max, (std::vector<float>{3.14159f, 0, 0}));
    EXPECT_TRUE(HasNote(c.scene, "IK bone bad ik has no target bone."));
    ASSERT_EQ(c.extras.frames[0].items.size(), 1u);
    EXPECT_EQ(c.extras.frames[0].items[0].index, 3);

    const auto& body = c.scene.bodies[0];
    EXPECT_EQ(body.size, (Import::Vec3{0.08f, 0.16f, 0.24f}));
    EXPECT_NEAR(body.transform.r[1], -0.70710678f, 1e-6);
    EXPECT_NEAR(body.transform.r[3], 0.70710678f, 1e-6);
    EXPECT_EQ(body.mask, 0xFFFE);
    EXPECT_EQ(c.scene.bodies[1].shape, 0);
    EXPECT_EQ(c.scene.bodies[1].size, (Import::Vec3{0.08f, 0, 0}));
    EXPECT_TRUE(HasNote(c.scene, "Rigid body odd has an unknown shape (made a sphere)."));

    const auto& j = c.scene.joints[0];
    EXPECT_EQ(j.a, 1);
    EXPECT_EQ(j.b, -1);
    EXPECT_FLOAT_EQ(j.linMin[2], -0.16f);
    EXPECT_FLOAT_EQ(j.linMax[2], 0.08f);
    EXPECT_TRUE(HasNote(c.scene, "Joint j connects a rigid body that doesn't exist."));
    EXPECT_TRUE(HasNote(c.scene, "Joint j is PMX 2.1 type 3 (read as a spring 6DOF joint)."));
    EXPECT_EQ(c.extras.jointTypes, (std::vector<int32_t>{3}));
    EXPECT_EQ(c.extras.softBodies, 2);
    EXPECT_TRUE(HasNote(c.scene, "2 soft bodies are not imported."));
}
