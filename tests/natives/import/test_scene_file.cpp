// The binary scene file: exact layout, complete round trip, cut and damaged
// files, version 1 files and the repairs that restore the scene rules.
#include "runtime/natives/import/scene_file.h"

#include "tests/natives/import/test_scene_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace {

using namespace CppProject::Import;

const char* const Damaged = "The scene file is damaged (it ends too soon).";
const char* const NotScene = "The file is not a scene file of this version.";

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t v) {
    for (int k = 0; k < 4; k++) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

TEST(SceneFile, FreshSceneIs108BytesInTheDocumentedLayout) {
    const std::vector<uint8_t> bytes = SceneFileBytes(Scene());
    ASSERT_EQ(bytes.size(), 108u);
    std::vector<uint8_t> expected = {'Z', 'B', 'S', 'C', 'E', 'N', 'E', '2'};
    for (int k = 0; k < 2 + 11; k++) AppendU32(expected, 0);  // two strings, eleven lists
    for (int k = 0; k < 5; k++) AppendU32(expected, 0);       // five strings
    AppendU32(expected, 0x3F800000u);                         // unitScale 1.0
    AppendU32(expected, 1);                                   // sceneMarker
    for (int k = 0; k < 5; k++) AppendU32(expected, 0);       // five lists
    EXPECT_EQ(bytes, expected);

    Scene read;
    read.nodes.resize(3);
    std::string error;
    ASSERT_TRUE(ReadSceneBytes(bytes.data(), bytes.size(), read, error)) << error;
    EXPECT_EQ(read, Scene());
}

TEST(SceneFile, RichSceneRoundTripsBitForBitThroughADisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("hero.zbscene").toStdString();
    const Scene scene = SceneTestFixture::RichScene();

    std::string error;
    ASSERT_TRUE(WriteSceneFile(path, scene, error)) << error;
    const std::vector<uint8_t> written = FileBytes(path);
    EXPECT_EQ(written, SceneFileBytes(scene));

    Scene read;
    ASSERT_TRUE(ReadSceneFile(path, read, error)) << error;
    EXPECT_EQ(read, scene);
    // Byte equality also covers what == can't see, such as the sign of -0.
    EXPECT_EQ(SceneFileBytes(read), written);
    EXPECT_TRUE(std::signbit(read.meshes[0].positions[11]));
    EXPECT_EQ(read.modelName, scene.modelName);
}

TEST(SceneFile, FileCutAtEveryOffsetFailsCleanly) {
    const std::vector<uint8_t> bytes = SceneFileBytes(SceneTestFixture::RichScene());
    for (size_t length = 0; length < bytes.size(); length++) {
        Scene scene = SceneTestFixture::RichScene();
        std::string error;
        ASSERT_FALSE(ReadSceneBytes(bytes.data(), length, scene, error)) << "cut at " << length;
        EXPECT_EQ(error, length < 8 ? NotScene : Damaged) << "cut at " << length;
        ASSERT_EQ(scene, Scene()) << "cut at " << length;
    }
}

TEST(SceneFile, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    std::vector<uint8_t> millionNodes;
    AppendU32(millionNodes, 0);
    AppendU32(millionNodes, 0);
    AppendU32(millionNodes, 1000000);
    millionNodes.resize(millionNodes.size() + 15999990, 0);  // just under 16 bytes per node

    std::vector<uint8_t> hugeString;
    AppendU32(hugeString, 0xFFFFFFFFu);

    std::vector<uint8_t> hugeArray;  // one mesh whose positions claim 2^32 - 1 floats
    AppendU32(hugeArray, 0);
    AppendU32(hugeArray, 0);
    AppendU32(hugeArray, 0);  // no nodes
    AppendU32(hugeArray, 1);  // one mesh
    AppendU32(hugeArray, 0);  // name
    AppendU32(hugeArray, 0xFFFFFFFFu);
    hugeArray.resize(hugeArray.size() + 64, 0);

    for (const Case& c : {Case{"node count", millionNodes}, Case{"string length", hugeString},
                          Case{"array count", hugeArray}}) {
        std::vector<uint8_t> file = {'Z', 'B', 'S', 'C', 'E', 'N', 'E', '2'};
        file.insert(file.end(), c.body.begin(), c.body.end());
        Scene scene;
        std::string error;
        EXPECT_FALSE(ReadSceneBytes(file.data(), file.size(), scene, error)) << c.what;
        EXPECT_EQ(error, Damaged) << c.what;
        EXPECT_EQ(scene, Scene()) << c.what;
    }
}

TEST(SceneFile, WrongMagicOrShortFileIsNotASceneFile) {
    for (const std::string& text : {std::string("ZBSCENE"), std::string("ZBSCENE3") + std::string(100, '\0'),
                                   std::string("zbscene2") + std::string(100, '\0'), std::string()}) {
        Scene scene = SceneTestFixture::RichScene();
        std::string error;
        EXPECT_FALSE(ReadSceneBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), scene, error));
        EXPECT_EQ(error, NotScene);
        EXPECT_EQ(scene, Scene());
    }
}

TEST(SceneFile, VersionOneReadsTheBaseSectionAndKeepsExtensionDefaults) {
    const Scene rich = SceneTestFixture::RichScene();
    std::vector<uint8_t> bytes = SceneFileBytes(rich);
    bytes[7] = '1';  // the extension section becomes trailing bytes, which are ignored
    Scene scene;
    std::string error;
    ASSERT_TRUE(ReadSceneBytes(bytes.data(), bytes.size(), scene, error)) << error;

    ASSERT_EQ(scene.nodes.size(), rich.nodes.size());
    EXPECT_EQ(scene.nodes[3].name, "bone3");
    EXPECT_EQ(scene.nodes[3].parent, 2);
    EXPECT_TRUE(scene.nodes[2].visible);
    EXPECT_EQ(scene.nodes[3].appendNode, -1);
    EXPECT_TRUE(scene.nodes[0].extras.empty());
    EXPECT_EQ(scene.materials[0].diffuse, rich.materials[0].diffuse);
    EXPECT_TRUE(scene.materials[0].castShadow);
    EXPECT_TRUE(scene.materials[0].receiveShadow);
    EXPECT_EQ(scene.materials[0].textureInfos[0], SceneTextureInfo());
    EXPECT_EQ(scene.materials[0].opacityTexture, -1);
    EXPECT_TRUE(scene.meshes[0].uvSets.empty());
    EXPECT_EQ(scene.joints[0].type, 0);
    EXPECT_EQ(scene.cameras[0].aspectRatio, 0.0f);
    EXPECT_TRUE(scene.lights.empty());
    EXPECT_TRUE(scene.groupMorphs.empty());
    EXPECT_TRUE(scene.materialMorphs.empty());
    EXPECT_EQ(scene.unitScale, 1.0f);
    EXPECT_EQ(scene.sceneMarker, 1);
    EXPECT_TRUE(scene.modelName.empty());
    EXPECT_EQ(scene.animations, rich.animations);
}

// Each case breaks one scene rule before writing; the reader must give back
// a scene in which the rule holds again.
TEST(SceneFile, ReaderRepairsBrokenIndicesAndLengths) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> damage;
        std::function<void(const Scene&)> check;
    };
    auto mesh4 = [](Scene& s) -> SceneMesh& {
        s.meshes.assign(1, SceneMesh());
        s.meshes[0].positions.assign(12, 0.0f);
        return s.meshes[0];
    };
    const std::vector<Case> cases = {
        {"parent naming itself or a later node",
         [](Scene& s) {
             s.nodes.resize(3);
             s.nodes[0].parent = 0;
             s.nodes[1].parent = 2;
             s.nodes[2].parent = -5;
         },
         [](const Scene& s) {
             for (const SceneNode& n : s.nodes) EXPECT_EQ(n.parent, -1);
         }},
        {"node mesh, skin and append node out of range",
         [](Scene& s) {
             s.nodes.resize(1);
             s.nodes[0].mesh = 3;
             s.nodes[0].skin = -2;
             s.nodes[0].appendNode = 1;
         },
         [](const Scene& s) {
             EXPECT_EQ(s.nodes[0].mesh, -1);
             EXPECT_EQ(s.nodes[0].skin, -1);
             EXPECT_EQ(s.nodes[0].appendNode, -1);
         }},
        {"4 vertices, influences 4 and 15 joint values",
         [&](Scene& s) {
             SceneMesh& m = mesh4(s);
             m.influences = 4;
             m.joints.assign(15, 0);
             m.weights.assign(16, 0.25f);
         },
         [](const Scene& s) {
             EXPECT_EQ(s.meshes[0].influences, 0);
             EXPECT_TRUE(s.meshes[0].joints.empty());
             EXPECT_TRUE(s.meshes[0].weights.empty());
         }},
        {"influences 3",
         [&](Scene& s) {
             SceneMesh& m = mesh4(s);
             m.influences = 3;
             m.joints.assign(12, 0);
             m.weights.assign(12, 0.25f);
         },
         [](const Scene& s) {
             EXPECT_EQ(s.meshes[0].influences, 0);
             EXPECT_TRUE(s.meshes[0].joints.empty());
         }},
        {"per-vertex lists of the wrong length",
         [&](Scene& s) {
             SceneMesh& m = mesh4(s);
             m.normals.assign(11, 0.0f);
             m.tangents.assign(12, 0.0f);
             m.uvs.assign(8, 0.5f);
             m.colors.assign(15, 1.0f);
             m.vertexFloats.assign(5, 1.0f);
             m.uvSets = {std::vector<float>(3, 9.0f), std::vector<float>(8, 9.0f)};
             m.vec4Sets = {std::vector<float>(2, 9.0f)};
         },
         [](const Scene& s) {
             const SceneMesh& m = s.meshes[0];
             EXPECT_TRUE(m.normals.empty());
             EXPECT_TRUE(m.tangents.empty());
             EXPECT_EQ(m.uvs.size(), 8u);
             EXPECT_TRUE(m.colors.empty());
             EXPECT_TRUE(m.vertexFloats.empty());
             EXPECT_EQ(m.uvSets[0], std::vector<float>(8, 0.0f));
             EXPECT_EQ(m.uvSets[1], std::vector<float>(8, 9.0f));
             EXPECT_EQ(m.vec4Sets[0], std::vector<float>(16, 1.0f));
         }},
        {"indices past the vertices and primitives past the indices",
         [&](Scene& s) {
             SceneMesh& m = mesh4(s);
             m.indices = {0, 1, 4, 3, 2, 1, 0, 1, 2, 2, 3, 0};
             m.primitives = {{0, 10, 8}, {5, 1, 11}, {-1, 20, 3}};
             s.materials.resize(1);
         },
         [](const Scene& s) {
             const SceneMesh& m = s.meshes[0];
             EXPECT_EQ(m.indices[2], 0u);
             EXPECT_EQ(m.indices[3], 3u);
             EXPECT_EQ(m.primitives[0].start, 10u);
             EXPECT_EQ(m.primitives[0].count, 0u);
             EXPECT_EQ(m.primitives[1].material, -1);
             EXPECT_EQ(m.primitives[1].count, 9u);
             EXPECT_EQ(m.primitives[2].start, 12u);
             EXPECT_EQ(m.primitives[2].count, 0u);
         }},
        {"triangles of a mesh without vertices",
         [](Scene& s) {
             s.meshes.assign(1, SceneMesh());
             s.meshes[0].indices = {0, 1, 2};
             s.meshes[0].primitives = {{-1, 0, 3}};
             SceneMorphTarget morph;
             morph.vertices = {0};
             morph.positions = {1, 1, 1};
             s.meshes[0].morphs = {morph};
         },
         [](const Scene& s) {
             EXPECT_TRUE(s.meshes[0].indices.empty());
             EXPECT_EQ(s.meshes[0].primitives[0].count, 0u);
             EXPECT_TRUE(s.meshes[0].morphs[0].vertices.empty());
             EXPECT_TRUE(s.meshes[0].morphs[0].positions.empty());
         }},
        {"morph target lengths and vertices",
         [&](Scene& s) {
             SceneMorphTarget morph;
             morph.vertices = {1, 7};
             morph.positions = {1, 2, 3};
             morph.normals = {1, 2, 3};
             morph.uvs = {1, 2, 3, 4};
             mesh4(s).morphs = {morph};
         },
         [](const Scene& s) {
             const SceneMorphTarget& m = s.meshes[0].morphs[0];
             EXPECT_EQ(m.vertices, (std::vector<uint32_t>{1, 0}));
             EXPECT_EQ(m.positions, std::vector<float>(6, 0.0f));
             EXPECT_TRUE(m.normals.empty());
             EXPECT_EQ(m.uvs.size(), 4u);
         }},
        {"skin with two joints and one inverse bind matrix",
         [](Scene& s) {
             s.nodes.resize(2);
             s.skins.resize(1);
             s.skins[0].joints = {1, 2};
             s.skins[0].inverseBind.assign(16, 3.0f);
         },
         [](const Scene& s) {
             const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
             std::vector<float> two = identity;
             two.insert(two.end(), identity.begin(), identity.end());
             EXPECT_EQ(s.skins[0].inverseBind, two);
             EXPECT_EQ(s.skins[0].joints, (std::vector<int32_t>{1, -1}));
         }},
        {"material textures out of range",
         [](Scene& s) {
             s.textures.resize(1);
             s.materials.resize(1);
             SceneMaterial& m = s.materials[0];
             m.texture = 0;
             m.normalTexture = 1;
             m.toon = -7;
             m.occlusionTexture = 2;
             m.opacityTexture = 5;
         },
         [](const Scene& s) {
             const SceneMaterial& m = s.materials[0];
             EXPECT_EQ(m.texture, 0);
             EXPECT_EQ(m.normalTexture, -1);
             EXPECT_EQ(m.toon, -1);
             EXPECT_EQ(m.occlusionTexture, -1);
             EXPECT_EQ(m.opacityTexture, -1);
         }},
        {"channel and light nodes out of range",
         [](Scene& s) {
             s.nodes.resize(1);
             s.animations.resize(1);
             s.animations[0].channels.resize(2);
             s.animations[0].channels[0].node = 0;
             s.animations[0].channels[1].node = 1;
             s.lights.resize(1);
             s.lights[0].node = 4;
         },
         [](const Scene& s) {
             EXPECT_EQ(s.animations[0].channels[0].node, 0);
             EXPECT_EQ(s.animations[0].channels[1].node, -1);
             EXPECT_EQ(s.lights[0].node, -1);
         }},
        {"key times out of order",
         [](Scene& s) {
             s.animations.resize(1);
             AnimationChannel c;
             c.path = AnimationChannel::Translation;
             c.times = {1.0f, 0.0f, 0.5f};
             c.values = {1, 1, 1, 0, 0, 0, 5, 5, 5};
             s.animations[0].channels = {c};
         },
         [](const Scene& s) {
             const AnimationChannel& c = s.animations[0].channels[0];
             EXPECT_EQ(c.times, (std::vector<float>{0.0f, 0.5f, 1.0f}));
             EXPECT_EQ(c.values, (std::vector<float>{0, 0, 0, 5, 5, 5, 1, 1, 1}));
         }},
        {"bone morph, display frame and group morph lengths",
         [](Scene& s) {
             s.nodes.resize(2);
             SceneBoneMorph b;
             b.bones = {1, 2};
             b.translations = {1};
             b.rotations = {1, 2, 3, 4, 5, 6, 7, 8, 9};
             s.boneMorphs = {b};
             SceneDisplayFrame d;
             d.bones = {0, 9};
             s.displayFrames = {d};
             SceneGroupMorph g;
             g.morphs = {"a", "b", "c"};
             g.weights = {0.5f};
             SceneGroupMorph h;
             h.morphs = {"a"};
             h.weights = {0.25f, 0.75f};
             s.groupMorphs = {g, h};
         },
         [](const Scene& s) {
             EXPECT_EQ(s.boneMorphs[0].bones, (std::vector<int32_t>{1, -1}));
             EXPECT_EQ(s.boneMorphs[0].translations, std::vector<float>(6, 0.0f));
             EXPECT_EQ(s.boneMorphs[0].rotations, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1}));
             EXPECT_EQ(s.displayFrames[0].bones, (std::vector<int32_t>{0, -1}));
             EXPECT_EQ(s.groupMorphs[0].weights, (std::vector<float>{0.5f, 1.0f, 1.0f}));
             EXPECT_EQ(s.groupMorphs[1].weights, (std::vector<float>{0.25f}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.damage(scene);
        const std::vector<uint8_t> bytes = SceneFileBytes(scene);
        Scene read;
        std::string error;
        ASSERT_TRUE(ReadSceneBytes(bytes.data(), bytes.size(), read, error)) << error;
        c.check(read);
    }
}

TEST(SceneFile, TextureWithoutDataStoresTheFileAtItsPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string image = dir.filePath("skin.png").toStdString();
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    WriteBytes(image, png);

    Scene scene;
    scene.textures.resize(3);
    scene.textures[0].path = image;
    scene.textures[1].path = dir.filePath("missing.png").toStdString();
    scene.textures[2].path = dir.path().toStdString();  // a folder, not an image
    const std::string path = dir.filePath("scene.zbscene").toStdString();
    std::string error;
    ASSERT_TRUE(WriteSceneFile(path, scene, error)) << error;

    Scene read;
    ASSERT_TRUE(ReadSceneFile(path, read, error)) << error;
    EXPECT_EQ(read.textures[0].data, png);
    EXPECT_EQ(read.textures[0].path, image);
    EXPECT_TRUE(read.textures[1].data.empty());
    EXPECT_TRUE(read.textures[2].data.empty());
}

TEST(SceneFile, FilesThatCantBeOpenedOrWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Scene scene = SceneTestFixture::RichScene();
    std::string error;
    EXPECT_FALSE(ReadSceneFile(dir.filePath("none.zbscene").toStdString(), scene, error));
    EXPECT_EQ(error, "The file can't be opened.");
    EXPECT_EQ(scene, Scene());
    error.clear();
    EXPECT_FALSE(ReadSceneFile(dir.path().toStdString(), scene, error));
    EXPECT_EQ(error, "The file can't be opened.");

    error.clear();
    EXPECT_FALSE(WriteSceneFile(dir.filePath("no/such/folder/a.zbscene").toStdString(), scene, error));
    EXPECT_EQ(error, "The file can't be written.");

    // A pipe is no scene file and no image: neither read may wait for a writer.
    const std::string pipe = dir.filePath("pipe").toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(ReadSceneFile(pipe, scene, error));
    EXPECT_EQ(error, "The file can't be opened.");
    Scene withPipe;
    withPipe.textures.resize(1);
    withPipe.textures[0].path = pipe;
    const std::string written = dir.filePath("pipe.zbscene").toStdString();
    ASSERT_TRUE(WriteSceneFile(written, withPipe, error)) << error;
    ASSERT_TRUE(ReadSceneFile(written, scene, error)) << error;
    EXPECT_TRUE(scene.textures[0].data.empty());

    // A folder in the way can't be replaced by a scene file.
    const std::string folder = dir.filePath("folder.zbscene").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    error.clear();
    EXPECT_FALSE(WriteSceneFile(folder, scene, error));
    EXPECT_EQ(error, "The file can't be written.");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
}

}  // namespace
