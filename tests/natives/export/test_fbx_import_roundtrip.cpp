// FBX round trip: a skinned, morphing, animated character with textured
// materials, a camera and a light, written binary and ASCII by the exporter
// and imported again.
#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_export.h"
#include "runtime/natives/export/fbx_import.h"
#include "runtime/natives/export/fbx_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace CppProject {
namespace {

namespace fs = std::filesystem;
using namespace Import;

// Column-major inverse of a rigid transform given as translation and a rotation about z.
std::vector<float> InverseOfWorld(float tx, float ty, float tz, float angleZ) {
    float c = std::cos(angleZ), s = std::sin(angleZ);
    // World = T * Rz; inverse = Rz^T * T^-1.
    float ix = -(c * tx + s * ty), iy = -(-s * tx + c * ty), iz = -tz;
    return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, ix, iy, iz, 1};
}

Scene Character(const fs::path& dir) {
    Scene s;
    auto node = [&](const char* name, int parent, Vec3 t, Vec4 r = {0, 0, 0, 1}) {
        SceneNode n;
        n.name = name;
        n.parent = parent;
        n.translation() = t;
        n.rotation() = r;
        s.nodes.push_back(n);
        return int(s.nodes.size() - 1);
    };
    const float half = 0.2588190451f, halfC = 0.9659258263f;  // 30 degrees about z
    node("Root", -1, {0, 0, 0});
    int hips = node("Hips", 0, {0, 1, 0});
    int spine = node("Spine", hips, {0, 0.5f, 0}, {0, 0, half, halfC});
    int body = node("Body", 0, {0, 0, 0});
    int cam = node("Cam", 0, {0, 1, 5});
    int lamp = node("Lamp", 0, {2, 3, 0});
    s.nodes[hips].isJoint() = s.nodes[spine].isJoint() = true;
    s.nodes[body].mesh = 0;
    s.nodes[body].skin = 0;

    SceneMesh m;
    m.name = "BodyMesh";
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0, 1, 2, 0};
    m.normals.clear();
    for (int i = 0; i < 6; ++i) m.normals.insert(m.normals.end(), {0, 0, 1});
    m.uvs = {0, 1, 1, 1, 0, 0.5f, 1, 0.5f, 0, 0, 1, 0};
    m.indices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    m.parts() = {{0, 0, 6}, {1, 6, 6}};
    m.influencesPerVertex() = 4;
    const float w[6] = {1, 1, 0.75f, 0.5f, 0.25f, 0};
    for (int v = 0; v < 6; ++v) {
        m.joints.insert(m.joints.end(), {0, 1, 0, 0});
        m.weights.insert(m.weights.end(), {w[v], 1 - w[v], 0, 0});
    }
    SceneMorphTarget smile;
    smile.name = "Smile";
    smile.indices() = {4, 5};
    smile.positionDeltas() = {0, 0.1f, 0, 0, 0.1f, 0};
    smile.defaultWeight() = 0.25f;
    m.morphTargets().push_back(smile);
    s.meshes.push_back(m);

    SceneSkin skin;
    skin.name = "BodySkin";
    skin.joints = {hips, spine};
    auto a = InverseOfWorld(0, 1, 0, 0);
    // Spine world: T(0,1,0) * T(0,0.5,0) * Rz(30).
    auto b = InverseOfWorld(0, 1.5f, 0, 3.14159265f / 6);
    skin.inverseBindMatrices() = a;
    skin.inverseBindMatrices().insert(skin.inverseBindMatrices().end(), b.begin(), b.end());
    skin.skeletonRoot() = hips;
    s.skins.push_back(skin);

    {
        std::ofstream f(dir / "wood.png", std::ios::binary);
        f << "\x89PNG\r\n\x1a\nwood";
    }
    SceneTexture wood;
    wood.name = "wood";
    wood.path = (dir / "wood.png").string();
    wood.mimeType() = "image/png";
    SceneTexture glow;
    glow.name = "glow";
    std::string png = "\x89PNG\r\n\x1a\nglow";
    glow.bytes().assign(png.begin(), png.end());
    glow.mimeType() = "image/png";
    s.textures = {wood, glow};

    SceneMaterial red;
    red.name = "Red";
    red.baseColor() = {0.8f, 0.2f, 0.2f, 1};
    red.baseColorTexture() = 0;
    SceneMaterial lit;
    lit.name = "Glow";
    lit.baseColor() = {0.2f, 0.3f, 0.4f, 0.5f};
    lit.alphaMode = 2;
    lit.emissive = {1, 0.5f, 0};
    lit.emissiveStrength = 2;
    lit.emissiveTexture = 1;
    s.materials = {red, lit};

    SceneCamera c;
    c.name = "Cam";
    c.node = cam;
    c.yfov = 0.9f;
    c.znear = 0.2f;
    c.zfar = 200;
    c.aspectRatio = 1.5f;
    s.cameras.push_back(c);
    SceneLight l;
    l.node = lamp;
    s.lights.push_back(l);

    SceneAnimation anim;
    anim.name = "Walk";
    anim.duration = 1;
    AnimationChannel t;
    t.node = hips;
    t.pathKind() = AnimationChannel::Translation;
    t.times = {0, 0.5f, 1};
    t.values = {0, 1, 0, 0.2f, 1.1f, 0, 0.4f, 1, 0};
    AnimationChannel r;
    r.node = spine;
    r.pathKind() = AnimationChannel::Rotation;
    r.times = {0, 1};
    r.values = {0, 0, half, halfC, 0, 0, 0, 1};
    AnimationChannel mw;
    mw.node = body;
    mw.target() = "Smile";
    mw.pathKind() = AnimationChannel::MorphWeight;
    mw.times = {0, 1};
    mw.values = {0, 1};
    anim.channels = {t, r, mw};
    s.animations.push_back(anim);
    return s;
}

int NodeNamed(const Scene& s, const std::string& name) {
    for (size_t i = 0; i < s.nodes.size(); ++i)
        if (s.nodes[i].name == name) return int(i);
    return -1;
}

// Linear sample of a channel at time t (component k of n).
float Sample(const AnimationChannel& ch, int n, int k, float t) {
    const auto& ts = ch.times;
    if (t <= ts.front()) return ch.values[k];
    for (size_t i = 0; i + 1 < ts.size(); ++i)
        if (t <= ts[i + 1]) {
            float u = (t - ts[i]) / (ts[i + 1] - ts[i]);
            return ch.values[i * n + k] * (1 - u) + ch.values[(i + 1) * n + k] * u;
        }
    return ch.values[(ts.size() - 1) * n + k];
}

const AnimationChannel* Channel(const SceneAnimation& a, int node, int path) {
    for (const auto& ch : a.channels)
        if (ch.node == node && ch.pathKind() == path) return &ch;
    return nullptr;
}

void ExpectCharacterKept(const Scene& src, const Scene& got, bool binary) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    // Names and hierarchy (the exporter adds a model under each camera and light node).
    for (const SceneNode& n : src.nodes) {
        int g = NodeNamed(got, n.name);
        ASSERT_GE(g, 0) << n.name;
        std::string parent = n.parent >= 0 ? src.nodes[n.parent].name : "";
        std::string gotParent = got.nodes[g].parent >= 0 ? got.nodes[got.nodes[g].parent].name : "";
        EXPECT_EQ(parent, gotParent) << n.name;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(n.translation()[k], got.nodes[g].translation()[k], 1e-5) << n.name;
        float dot = 0;
        for (int k = 0; k < 4; ++k) dot += n.rotation()[k] * got.nodes[g].rotation()[k];
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5) << n.name;
    }
    EXPECT_GE(NodeNamed(got, "Cam_camera"), 0);
    EXPECT_TRUE(got.nodes[NodeNamed(got, "Hips")].isJoint());

    // Mesh, weights, bind matrices and morph targets, matched by vertex position.
    int body = NodeNamed(got, "Body");
    ASSERT_GE(got.nodes[body].mesh, 0);
    ASSERT_GE(got.nodes[body].skin, 0);
    const SceneMesh& gm = got.meshes[got.nodes[body].mesh];
    const SceneSkin& gs = got.skins[got.nodes[body].skin];
    const SceneMesh& sm = src.meshes[0];
    ASSERT_EQ(gm.vertexCount(), sm.vertexCount());
    EXPECT_EQ(gm.indices.size(), sm.indices.size());
    ASSERT_EQ(gm.parts().size(), 2u);
    const SceneMorphTarget* smile = nullptr;
    for (const auto& t : gm.morphTargets())
        if (t.name == "Smile") smile = &t;
    ASSERT_NE(smile, nullptr);
    EXPECT_FLOAT_EQ(smile->defaultWeight(), 0.25f);
    EXPECT_EQ(smile->indices().size(), 2u);
    for (size_t v = 0; v < gm.vertexCount(); ++v) {
        size_t o = 0;
        while (o < 6 && (std::fabs(sm.positions[3 * o] - gm.positions[3 * v]) > 1e-6f ||
                         std::fabs(sm.positions[3 * o + 1] - gm.positions[3 * v + 1]) > 1e-6f))
            ++o;
        ASSERT_LT(o, 6u) << v;
        EXPECT_NEAR(gm.uvs[2 * v + 1], sm.uvs[2 * o + 1], 1e-6f);
        float hipsWeight = 0;
        for (int k = 0; k < gm.influencesPerVertex(); ++k) {
            int joint = gs.joints[gm.joints[v * gm.influencesPerVertex() + k]];
            if (joint >= 0 && got.nodes[joint].name == "Hips") hipsWeight += gm.weights[v * gm.influencesPerVertex() + k];
        }
        EXPECT_NEAR(hipsWeight, sm.weights[4 * o], 1e-6f) << v;
        bool moved = o >= 4;
        bool listed = false;
        for (size_t i = 0; i < smile->indices().size(); ++i)
            if (smile->indices()[i] == v) {
                listed = true;
                EXPECT_NEAR(smile->positionDeltas()[3 * i + 1], 0.1f, 1e-6f);
            }
        EXPECT_EQ(listed, moved) << v;
    }
    for (size_t j = 0; j < gs.joints.size(); ++j) {
        ASSERT_GE(gs.joints[j], 0);
        const std::string& name = got.nodes[gs.joints[j]].name;
        size_t sj = name == "Hips" ? 0 : 1;
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(gs.inverseBindMatrices()[16 * j + k], src.skins[0].inverseBindMatrices()[16 * sj + k], 1e-5) << name;
    }
    EXPECT_EQ(got.nodes[gs.skeletonRoot()].name, "Hips");

    // Animation keys at sampled times.
    ASSERT_EQ(got.animations.size(), 1u);
    const SceneAnimation& ga = got.animations[0];
    EXPECT_EQ(ga.name, "Walk");
    EXPECT_NEAR(ga.duration, 1.0f, 1e-5);
    const AnimationChannel* t = Channel(ga, NodeNamed(got, "Hips"), AnimationChannel::Translation);
    const AnimationChannel* r = Channel(ga, NodeNamed(got, "Spine"), AnimationChannel::Rotation);
    const AnimationChannel* w = Channel(ga, body, AnimationChannel::MorphWeight);
    ASSERT_TRUE(t && r && w);
    EXPECT_EQ(w->target(), "Smile");
    const AnimationChannel& st = src.animations[0].channels[0];
    for (float time : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(Sample(*t, 3, k, time), Sample(st, 3, k, time), 1e-4) << time;
        EXPECT_NEAR(Sample(*w, 1, 0, time), time, 1e-4);
    }
    // The rotation at the ends is exact; halfway it lies on the arc between them.
    EXPECT_NEAR(std::fabs(Sample(*r, 4, 3, 0.0f)), 0.9659258f, 1e-5);
    EXPECT_NEAR(std::fabs(Sample(*r, 4, 3, 1.0f)), 1.0f, 1e-5);
    EXPECT_NEAR(std::fabs(Sample(*r, 4, 2, 0.5f)), std::sin(3.14159265f / 24), 1e-3);

    // Materials and textures.
    ASSERT_EQ(got.materials.size(), 2u);
    const SceneMaterial& red = got.materials[0];
    const SceneMaterial& glow = got.materials[1];
    EXPECT_EQ(red.name, "Red");
    ASSERT_GE(red.baseColorTexture(), 0);
    EXPECT_EQ(got.textures[red.baseColorTexture()].name, "wood");
    // A binary export embeds even the images it finds by path.
    if (binary) {
        const std::string png = "\x89PNG\r\n\x1a\nwood";
        EXPECT_EQ(got.textures[red.baseColorTexture()].bytes(), std::vector<uint8_t>(png.begin(), png.end()));
    } else {
        EXPECT_EQ(fs::path(got.textures[red.baseColorTexture()].path).filename(), "wood.png");
    }
    EXPECT_EQ(glow.name, "Glow");
    EXPECT_NEAR(glow.baseColor()[0], 0.2f, 1e-6f);
    EXPECT_NEAR(glow.baseColor()[1], 0.3f, 1e-6f);
    EXPECT_NEAR(glow.baseColor()[2], 0.4f, 1e-6f);
    EXPECT_NEAR(glow.baseColor()[3], 0.5f, 1e-6f);
    EXPECT_EQ(glow.alphaMode, 2);
    EXPECT_NEAR(glow.emissive[1], 0.5f, 1e-6f);
    EXPECT_NEAR(glow.emissiveStrength, 2.0f, 1e-6f);
    ASSERT_GE(glow.emissiveTexture, 0);
    const SceneTexture& gt = got.textures[glow.emissiveTexture];
    EXPECT_EQ(gt.name, "glow");
    if (binary) {
        EXPECT_EQ(gt.bytes(), src.textures[1].bytes());  // embedded in the file
    } else {
        EXPECT_TRUE(fs::exists(gt.path)) << gt.path;  // written beside the file
    }
    EXPECT_EQ(gt.mimeType(), "image/png");

    // Camera and light.
    ASSERT_EQ(got.cameras.size(), 1u);
    EXPECT_NEAR(got.cameras[0].yfov, 0.9f, 1e-5);
    EXPECT_NEAR(got.cameras[0].znear, 0.2f, 1e-6);
    EXPECT_NEAR(got.cameras[0].zfar, 200.0f, 1e-3);
    EXPECT_TRUE(got.lights.empty());
    EXPECT_NE(std::find(got.warnings().begin(), got.warnings().end(), "The file has 1 lights, which are left out."),
              got.warnings().end());
}

TEST(FbxImportRoundTrip, CharacterKeepsEverythingInBothEncodings) {
    fs::path dir = fs::temp_directory_path() / ("fbx_roundtrip_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Scene src = Character(dir);
    for (bool binary : {true, false})
        for (bool cm : {false, true}) {
            FbxWriteOptions opt;
            opt.binary = binary;
            opt.centimetres = cm;
            opt.frameRate = 30;
            std::string path = (dir / (std::string(binary ? "bin" : "ascii") + (cm ? "_cm" : "") + ".fbx")).string();
            std::string message;
            ASSERT_TRUE(WriteFbxFile(path, src, message, opt)) << message;
            Scene got;
            std::string error;
            FbxImportInfo info;
            ASSERT_TRUE(LoadFbx(path, got, error, FbxImportOptions(), &info)) << error;
            EXPECT_EQ(got.sourceKind(), "fbx");
            EXPECT_NEAR(info.unitMeters, cm ? 0.01 : 1.0, 1e-12);
            EXPECT_EQ(info.framesPerSecond, 30.0);
            EXPECT_EQ(info.posedBoneCount, 0);
            SCOPED_TRACE(cm ? "centimetres" : "metres");
            ExpectCharacterKept(src, got, binary);
        }
    fs::remove_all(dir);
}

// The exporter's files read into documents that encode back to the same bytes: nothing is lost.
TEST(FbxImportRoundTrip, ExportedFilesReadBackToTheSameBytes) {
    fs::path dir = fs::temp_directory_path() / ("fbx_bytes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Scene src = Character(dir);
    for (bool binary : {true, false}) {
        FbxWriteOptions opt;
        opt.binary = binary;
        std::string path = (dir / (binary ? "b.fbx" : "a.fbx")).string(), message;
        ASSERT_TRUE(WriteFbxFile(path, src, message, opt)) << message;
        std::ifstream in(path, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FbxDocument doc;
        std::string error, again;
        ASSERT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(file.data()), file.size(), doc, error)) << error;
        if (binary) ASSERT_TRUE(EncodeFbxBinary(doc.nodes, again));
        else ASSERT_TRUE(EncodeFbxAscii(doc.nodes, opt.creator, again));
        EXPECT_TRUE(again == file) << (binary ? "binary" : "ASCII") << " differs, " << again.size() << " vs " << file.size();
    }
    fs::remove_all(dir);
}

TEST(FbxImportRoundTrip, UnreadableFilesFail) {
    Scene got;
    std::string error;
    EXPECT_FALSE(LoadFbx("/nonexistent/x.fbx", got, error));
    EXPECT_EQ(error.rfind("The FBX file can't be read: ", 0), 0u) << error;
    EXPECT_EQ(got.sourceKind(), "fbx");
    EXPECT_TRUE(got.nodes.empty());
    const std::string junk("Kaydara FBX Binary  \x00\x1a\x00\xe8\x1c\x00\x00garbage-garbage", 42);
    EXPECT_FALSE(LoadFbxMemory(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), "j.fbx", got, error));
    EXPECT_EQ(error.rfind("The FBX file can't be read: The FBX file is damaged", 0), 0u) << error;
    const std::string notFbx = "Name: 1, 2\n";
    EXPECT_FALSE(LoadFbxMemory(reinterpret_cast<const uint8_t*>(notFbx.data()), notFbx.size(), "n.fbx", got, error));
    EXPECT_EQ(error, "The file is not an FBX file.");
}

}  // namespace
}  // namespace CppProject
