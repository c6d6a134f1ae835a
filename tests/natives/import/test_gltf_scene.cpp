// The glTF scene: node tree and rest transforms, skins, cameras, lights,
// node extras, materials and images, and animations.
#include "runtime/natives/import/gltf.h"
#include "tools/gen_gltf/gltf_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace CppProject;
using namespace CppProject::Import;
using GltfWriter::Builder;

namespace {

bool LoadText(const QByteArray& text, Scene& scene, std::string& error, const std::string& base = "") {
    return LoadGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "s.gltf", base, scene, error);
}

Scene Load(const Builder& b, const std::string& base = "") {
    Scene scene;
    std::string error;
    EXPECT_TRUE(LoadText(b.Embedded(), scene, error, base)) << error;
    return scene;
}

// A builder with one triangle mesh (mesh 0) and no nodes yet.
Builder WithMesh() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    b.AddMesh({{"POSITION", pos}});
    return b;
}

std::vector<std::string> Names(const Scene& s) {
    std::vector<std::string> out;
    for (const SceneNode& n : s.nodes) out.push_back(n.name);
    return out;
}
std::vector<int32_t> Parents(const Scene& s) {
    std::vector<int32_t> out;
    for (const SceneNode& n : s.nodes) out.push_back(n.parent);
    return out;
}

bool Has(const Scene& s, const std::string& note) { return std::find(s.notes.begin(), s.notes.end(), note) != s.notes.end(); }

void ExpectNear(const Vec4& a, const Vec4& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
}

}  // namespace

TEST(GltfScene, WalksTheChosenSceneParentsFirst) {
    Builder b = WithMesh();
    // 0 lists 1 and itself; 2 lists 1 too (0 is lower and wins) and 3.
    b.AddNode({{"name", "a"}, {"mesh", 0}, {"children", QJsonArray{1, 0}}});
    b.AddNode({{"name", "b"}});
    b.AddNode({{"name", "c"}, {"children", QJsonArray{1, 3}}});
    b.AddNode({{"name", "d"}});
    b.AddNode({{"name", "unused"}});

    Builder noScenes = b;
    Scene s = Load(noScenes);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "b", "c", "d", "unused"}));
    EXPECT_EQ(Parents(s), (std::vector<int32_t>{-1, 0, -1, 2, -1}));

    // A descendant listed before its ancestor becomes a root of its own.
    b.root["scenes"] = QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}, QJsonObject{{"nodes", QJsonArray{3, 2, 0, 2, 99}}}};
    b.root["scene"] = 1;
    s = Load(b);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"d", "c", "a", "b"}));
    EXPECT_EQ(Parents(s), (std::vector<int32_t>{-1, -1, -1, 2}));
    EXPECT_EQ(s.notes, (std::vector<std::string>{"The file has 2 scenes, only scene 1 is imported."}));

    b.root["scene"] = 5;  // out of range: scene 0
    s = Load(b);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Has(s, "The file has 2 scenes, only scene 0 is imported."));
}

TEST(GltfScene, NodeTransforms) {
    Builder b = WithMesh();
    // A mirror (x scale -2) turned 90 degrees about y and moved; column-major.
    b.AddNode({{"name", "mirror"}, {"mesh", 0},
               {"matrix", QJsonArray{0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 7, 8, 9, 1}},
               {"translation", QJsonArray{100, 100, 100}}});
    b.AddNode({{"name", "short"}, {"matrix", QJsonArray{2}}});
    b.AddNode({{"name", "trs"}, {"translation", QJsonArray{1, "x"}}, {"rotation", QJsonArray{0, 0, 0}}, {"scale", QJsonArray{2}}});
    const Scene s = Load(b);
    const SceneTransform& m = s.nodes[0].local;
    EXPECT_EQ(m.t, (Vec3{7, 8, 9}));
    EXPECT_EQ(m.s, (Vec3{-2, 3, 4}));
    const float h = std::sqrt(0.5f);
    ExpectNear(m.r, Vec4{0, h, 0, h});
    EXPECT_EQ(s.nodes[1].local.s, (Vec3{2, 1, 1}));
    ExpectNear(s.nodes[1].local.r, Vec4{0, 0, 0, 1});
    EXPECT_EQ(s.nodes[2].local.t, (Vec3{1, 0, 0}));
    EXPECT_EQ(s.nodes[2].local.r, (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(s.nodes[2].local.s, (Vec3{2, 1, 1}));

    const double degenerate[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const SceneTransform d = DecomposeMatrix(degenerate);
    EXPECT_EQ(d.s, (Vec3{0, 0, 0}));
    EXPECT_EQ(d.r, (Vec4{0, 0, 0, 1}));
}

TEST(GltfScene, SkinsJointsAndBindPoses) {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int j = b.AddData(std::vector<uint8_t>(12, 0), 5121, "VEC4", 4);
    const int w = b.AddFloats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    b.AddMesh({{"POSITION", pos}, {"JOINTS_0", j}, {"WEIGHTS_0", w}});
    b.AddMesh({{"POSITION", pos}});
    std::vector<float> bind(16, 0.0f);
    bind[0] = bind[5] = bind[10] = bind[15] = 2.0f;
    const int oneMatrix = b.AddFloats(bind, "MAT4", 16);
    const int vec4 = b.AddFloats({1, 2, 3, 4}, "VEC4", 4);
    b.AddNode({{"name", "body"}, {"mesh", 0}, {"skin", 0}, {"children", QJsonArray{1}}});
    b.AddNode({{"name", "bone"}});
    b.AddNode({{"name", "elsewhere"}});
    b.AddNode({{"name", "plain"}, {"mesh", 1}, {"skin", 1}});
    b.Append("skins", {{"name", "rig"}, {"joints", QJsonArray{1, 2, 2, 77}}, {"inverseBindMatrices", oneMatrix}, {"skeleton", 1}});
    b.Append("skins", {{"joints", QJsonArray{1}}, {"inverseBindMatrices", vec4}});
    b.root["scenes"] = QJsonArray{QJsonObject{{"nodes", QJsonArray{0, 3}}}};
    const Scene s = Load(b);
    ASSERT_EQ(s.skins.size(), 2u);
    EXPECT_EQ(s.skins[0].joints, (std::vector<int32_t>{1, -1, -1, -1}));
    EXPECT_EQ(s.skins[0].root, 1);
    ASSERT_EQ(s.skins[0].inverseBind.size(), 64u);
    EXPECT_EQ(s.skins[0].inverseBind[0], 2.0f);   // read for the first joint
    EXPECT_EQ(s.skins[0].inverseBind[16], 1.0f);  // identity for the rest
    EXPECT_EQ(s.skins[1].inverseBind, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(s.nodes[1].isBone);
    EXPECT_FALSE(s.nodes[0].isBone);
    EXPECT_EQ(s.nodes[0].skin, 0);
    EXPECT_EQ(s.nodes[2].skin, 1);
    EXPECT_EQ(s.notes, (std::vector<std::string>{
                           "A bone of skin 0 isn't in the scene, the vertices on it don't move with a bone.",
                           "The bind pose of skin 1 can't be read, the bones' rest pose is used.",
                           "Mesh \"mesh1\" has a skin but no bone weights, it follows its object.",
                       }));
}

TEST(GltfScene, CamerasLightsVisibilityAndExtras) {
    Builder b = WithMesh();
    b.Append("cameras", {{"type", "perspective"}, {"perspective", QJsonObject{{"yfov", 0.5}, {"znear", 0.01}}}});
    b.Append("cameras", {{"name", "top"}, {"type", "orthographic"}, {"orthographic", QJsonObject{{"xmag", 3}, {"ymag", 2}}}});
    b.root["extensions"] = QJsonObject{{"KHR_lights_punctual",
                                        QJsonObject{{"lights", QJsonArray{QJsonObject{{"name", "sun"}, {"type", "directional"}},
                                                                         QJsonObject{{"type", "spot"}, {"color", QJsonArray{1, "x", 0}}}}}}}};
    b.AddNode({{"name", "eye"}, {"mesh", 0}, {"camera", 0},
               {"extensions", QJsonObject{{"KHR_lights_punctual", QJsonObject{{"light", 1}}}, {"KHR_node_visibility", QJsonObject{{"visible", false}}}}},
               {"extras", QJsonObject{{"c", QJsonValue::Null}, {"b", QJsonArray{1, 2}}, {"a", 1}, {"d", 0.1}, {"e", "text"}, {"f", true}}}});
    b.AddNode({{"name", "n2"}, {"camera", 1}, {"extensions", QJsonObject{{"KHR_lights_punctual", QJsonObject{{"light", 0}}}, {"KHR_node_visibility", QJsonObject{}}}}});
    const Scene s = Load(b);
    ASSERT_EQ(s.cameras.size(), 2u);
    EXPECT_EQ(s.cameras[0].name, "eye");
    EXPECT_EQ(s.cameras[0].yfov, 0.5f);
    EXPECT_EQ(s.cameras[0].znear, 0.01f);
    EXPECT_EQ(s.cameras[0].zfar, 1000.0f);
    EXPECT_FALSE(s.cameras[0].orthographic);
    EXPECT_EQ(s.cameras[1].name, "top");
    EXPECT_EQ(s.cameras[1].node, 1);
    EXPECT_TRUE(s.cameras[1].orthographic);
    EXPECT_EQ(s.cameras[1].orthoHeight, 4.0f);
    EXPECT_EQ(s.cameras[1].aspectRatio, 1.5f);
    ASSERT_EQ(s.lights.size(), 2u);
    EXPECT_EQ(s.lights[0].name, "eye");
    EXPECT_EQ(s.lights[0].type, 1);
    EXPECT_EQ(s.lights[0].color, (Vec3{1, 1, 0}));
    EXPECT_NEAR(s.lights[0].outerConeAngle, 0.7853981634, 1e-7);
    EXPECT_EQ(s.lights[1].name, "sun");
    EXPECT_EQ(s.lights[1].type, 2);
    EXPECT_FALSE(s.nodes[0].visible);
    EXPECT_TRUE(s.nodes[1].visible);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(s.nodes[0].extras, (std::vector<Pair>{{"a", "1"}, {"b", "[1,2]"}, {"c", "{}"}, {"d", "0.10000000000000001"},
                                                    {"e", "text"}, {"f", "true"}}));
}

TEST(GltfScene, FailuresAfterTheDocumentOpened) {
    Builder noNodes = WithMesh();
    Builder onlyCamera;
    onlyCamera.Append("cameras", {{"type", "perspective"}});
    onlyCamera.AddNode({{"camera", 0}});
    Builder badMesh = WithMesh();
    badMesh.AddNode({{"name", "x"}, {"mesh", 4}});
    const struct {
        const Builder* b;
        std::string error;
    } cases[] = {
        {&noNodes, "The file has no objects to import."},
        {&onlyCamera, "The file has no meshes to import."},
        {&badMesh, "Node \"x\" points to a mesh that doesn't exist."},
    };
    for (const auto& c : cases) {
        Scene s;
        std::string error;
        EXPECT_FALSE(LoadText(c.b->Embedded(), s, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(GltfScene, MaterialsAndTextureSlots) {
    Builder b = WithMesh();
    b.AddNode({{"mesh", 0}});
    b.Append("images", {{"uri", "data:image/png;base64,iVBO"}});
    b.Append("samplers", {{"wrapS", 33648}});
    b.Append("textures", {{"source", 0}, {"sampler", 0}});
    b.Append("textures", {{"extensions", QJsonObject{{"KHR_texture_basisu", QJsonObject{{"source", 0}}}}}});
    b.Append("materials", {{"name", "paint"},
                           {"pbrMetallicRoughness", QJsonObject{{"baseColorFactor", QJsonArray{2, 0.5, -1}},
                                                                {"baseColorTexture", QJsonObject{{"index", 0}, {"texCoord", 1},
                                                                   {"extensions", QJsonObject{{"KHR_texture_transform", QJsonObject{{"rotation", 0.5}}}}}}},
                                                                {"metallicFactor", 0.25}}},
                           {"normalTexture", QJsonObject{{"index", 1}}},
                           {"emissiveFactor", QJsonArray{5, -1, 0}},
                           {"alphaMode", "mask"},
                           {"extensions", QJsonObject{{"KHR_materials_unlit", QJsonObject{}}, {"VRMC_materials_mtoon", QJsonObject{{"outlineWidthMode", "worldCoordinates"}, {"outlineWidthFactor", 0}}},
                                                      {"KHR_materials_emissive_strength", QJsonObject{{"emissiveStrength", -3}}}}}});
    b.Append("materials", {{"extensions", QJsonObject{{"KHR_materials_pbrSpecularGlossiness", QJsonObject{{"glossinessFactor", 0.75}}}}}});
    const Scene s = Load(b);
    ASSERT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.textures[0].name, "texture0");
    EXPECT_EQ(s.textures[0].mime, "image/png");
    EXPECT_EQ(s.textures[0].data, (std::vector<uint8_t>{0x89, 0x50, 0x4E}));
    ASSERT_EQ(s.materials.size(), 2u);
    const SceneMaterial& m = s.materials[0];
    EXPECT_EQ(m.diffuse, (Vec4{1, 0.5f, 0, 1}));
    EXPECT_EQ(m.metallic, 0.25f);
    EXPECT_EQ(m.roughness, 1.0f);
    EXPECT_EQ(m.texture, 0);
    EXPECT_EQ(m.textureRef().texCoord, 1);
    EXPECT_EQ(m.textureRef().rotation, 0.5f);
    EXPECT_EQ(m.textureRef().offset, (Vec2{0, 0}));
    EXPECT_EQ(m.textureRef().scale, (Vec2{1, 1}));
    EXPECT_EQ(m.textureRef().wrapS, 2);
    EXPECT_EQ(m.textureRef().wrapT, 0);
    EXPECT_EQ(m.normalTexture, -1);
    EXPECT_EQ(m.emissive, (Vec3{5, 0, 0}));
    EXPECT_EQ(m.emissiveStrength, 0.0f);
    EXPECT_EQ(m.alphaMode, 0);  // "mask" is not "MASK"
    EXPECT_EQ(m.shading, 2);
    EXPECT_FALSE(m.edge);
    EXPECT_EQ(s.materials[1].name, "material1");
    EXPECT_EQ(s.materials[1].metallic, 0.0f);
    EXPECT_EQ(s.materials[1].roughness, 0.25f);
    EXPECT_EQ(s.notes, (std::vector<std::string>{
                           "Material \"paint\" has a texture format that can't be read (KTX2), it uses its color.",
                           "Material \"material1\" uses specular/glossiness, its diffuse color is used with metal and roughness.",
                       }));
}

// Image files are looked for beside the file and in its texture folders, but
// a URI never reaches outside the folder on its own.
TEST(GltfScene, ImageFilesAreFoundBesideTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("model/textures");
    QDir(dir.path()).mkpath("Textures");
    for (const char* f : {"model/textures/skin.diffuse.png", "Textures/far.png", "secret.png"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    Builder b = WithMesh();
    b.AddNode({{"mesh", 0}});
    b.Append("images", {{"uri", "images/skin.diffuse.png"}});
    b.Append("images", {{"uri", "far.png"}});
    b.Append("images", {{"uri", "../secret.png"}});
    b.Append("images", {{"uri", "missing%20one.png"}});
    const Scene s = Load(b, dir.filePath("model").toStdString());
    ASSERT_EQ(s.textures.size(), 4u);
    EXPECT_EQ(s.textures[0].name, "skin.diffuse");
    EXPECT_EQ(s.textures[0].path, dir.filePath("model/textures/skin.diffuse.png").toStdString());
    EXPECT_EQ(s.textures[1].path, dir.filePath("Textures/far.png").toStdString());
    EXPECT_EQ(s.textures[2].path, "");
    EXPECT_EQ(s.textures[3].path, "");
    EXPECT_TRUE(Has(s, "The texture \"../secret.png\" can't be found next to the glTF file, its material uses its color."));
    EXPECT_TRUE(Has(s, "The texture \"missing one.png\" can't be found next to the glTF file, its material uses its color."));
}

TEST(GltfScene, AnimationsKeepKeysInAscendingTime) {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int delta = b.AddFloats({0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3", 3);
    b.Append("meshes", {{"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}}},
                                                              {"targets", QJsonArray{QJsonObject{{"POSITION", delta}}, QJsonObject{{"POSITION", delta}}}}}}}});
    b.AddNode({{"name", "n"}, {"mesh", 0}});
    b.AddNode({{"name", "not imported"}});
    b.root["scenes"] = QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}};
    const int t3 = b.AddFloats({0, 1, 2}, "SCALAR", 1);
    const int t4 = b.AddFloats({0, 0.5f, 1, 1.5f}, "SCALAR", 1);
    const int unsorted = b.AddFloats({2, 0, 1}, "SCALAR", 1);
    const int vec2Input = b.AddFloats({0, 0}, "VEC2", 2);
    const int weights = b.AddFloats({0, 1, 2, 3, 4, 5}, "SCALAR", 1);
    const int rot48 = b.AddFloats(std::vector<float>(48, 0.5f), "VEC4", 4);
    const int moves = b.AddFloats({20, 21, 22, 0, 1, 2, 10, 11, 12}, "VEC3", 3);
    const QJsonArray samplers{
        QJsonObject{{"input", t3}, {"output", weights}, {"interpolation", "linear"}},
        QJsonObject{{"input", t4}, {"output", rot48}, {"interpolation", "CUBICSPLINE"}},
        QJsonObject{{"input", vec2Input}, {"output", weights}},
        QJsonObject{{"input", unsorted}, {"output", moves}, {"interpolation", "STEP"}},
    };
    auto channel = [](int sampler, int node, const char* path) {
        return QJsonObject{{"sampler", sampler}, {"target", QJsonObject{{"node", node}, {"path", path}}}};
    };
    b.Append("animations", {{"name", "first"}, {"samplers", samplers},
                            {"channels", QJsonArray{channel(0, 0, "weights"), channel(1, 0, "rotation"), channel(2, 0, "scale"),
                                                    channel(3, 0, "translation"), channel(0, 0, "pointer"), channel(0, 0, "pointer")}}});
    b.Append("animations", {{"samplers", samplers}, {"channels", QJsonArray{channel(0, 1, "translation")}}});
    b.Append("animations", {{"samplers", samplers}, {"channels", QJsonArray{channel(2, 0, "translation")}}});
    const Scene s = Load(b);
    ASSERT_EQ(s.animations.size(), 1u);  // the others have no readable channel
    const SceneAnimation& a = s.animations[0];
    EXPECT_EQ(a.name, "first");
    EXPECT_EQ(a.fps, 30.0f);
    EXPECT_EQ(a.duration, 2.0f);
    ASSERT_EQ(a.channels.size(), 4u);
    EXPECT_EQ(a.channels[0].path, AnimationChannel::MorphWeight);
    EXPECT_EQ(a.channels[0].morph, "Morph 1");
    EXPECT_EQ(a.channels[0].interpolation, AnimationChannel::Linear);
    EXPECT_EQ(a.channels[0].values, (std::vector<float>{0, 2, 4}));
    EXPECT_EQ(a.channels[1].values, (std::vector<float>{1, 3, 5}));
    EXPECT_EQ(a.channels[2].interpolation, AnimationChannel::CubicSpline);
    EXPECT_EQ(a.channels[2].times.size(), 4u);
    EXPECT_EQ(a.channels[2].values.size(), 48u);
    const AnimationChannel& step = a.channels[3];
    EXPECT_EQ(step.interpolation, AnimationChannel::Step);
    EXPECT_EQ(step.times, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(step.values, (std::vector<float>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(s.notes, (std::vector<std::string>{
                           "A channel of animation \"first\" can't be read, it is left out.",
                           "Keys of animation \"first\" were not in time order and have been sorted.",
                           "Animations of \"pointer\" are left out.",
                           "A channel of animation \"Animation 3\" can't be read, it is left out.",
                       }));
}

TEST(GltfScene, KeysWithoutATimeAreDroppedAndTheRestSorted) {
    const float nan = std::nanf("");
    struct Case {
        std::vector<float> times;
        std::vector<float> wantTimes, wantValues;
        bool sortedNote;
    };
    // Values are 10 x the key's place in the file, one per key.
    const Case cases[] = {
        {{2, nan, 1}, {1, 2}, {20, 0}, true},  // the NaN sits between two keys out of order
        {{nan, 1, 0}, {0, 1}, {20, 10}, true},
        {{0, nan, 1}, {0, 1}, {0, 20}, false},
    };
    for (const Case& c : cases) {
        Builder b = WithMesh();
        b.AddNode({{"name", "n"}, {"mesh", 0}});
        const int input = b.AddFloats(c.times, "SCALAR", 1);
        std::vector<float> moves;
        for (size_t k = 0; k < c.times.size(); ++k) moves.insert(moves.end(), {10.0f * k, 0, 0});
        const int output = b.AddFloats(moves, "VEC3", 3);
        b.Append("animations", {{"name", "a"},
                                {"samplers", QJsonArray{QJsonObject{{"input", input}, {"output", output}}}},
                                {"channels", QJsonArray{QJsonObject{{"sampler", 0},
                                                                    {"target", QJsonObject{{"node", 0}, {"path", "translation"}}}}}}});
        const Scene s = Load(b);
        ASSERT_EQ(s.animations.size(), 1u);
        const AnimationChannel& ch = s.animations[0].channels.at(0);
        EXPECT_EQ(ch.times, c.wantTimes);
        std::vector<float> xs;
        for (size_t k = 0; k < ch.times.size(); ++k) xs.push_back(ch.values.at(3 * k));
        EXPECT_EQ(xs, c.wantValues);
        EXPECT_TRUE(Has(s, "Keys of animation \"a\" without a valid time are left out."));
        EXPECT_EQ(Has(s, "Keys of animation \"a\" were not in time order and have been sorted."), c.sortedNote);
    }
}
