// FBX files as other programs write them: byte arrays of type 'c', "-0" in
// the ASCII form, and texture bytes in a Video record nothing connects.
#include "runtime/natives/export/fbx_ascii.h"
#include "runtime/natives/export/fbx_binary.h"
#include "runtime/natives/export/fbx_check.h"
#include "runtime/natives/export/fbx_export.h"
#include "runtime/natives/export/fbx_import.h"
#include "runtime/natives/export/fbx_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace CppProject {
namespace {

namespace fs = std::filesystem;
using namespace Import;

// Three textured triangles whose texture bytes are embedded.
Scene Quad() {
    Scene s;
    SceneNode n;
    n.name = "Quad";
    n.mesh = 0;
    s.nodes.push_back(n);
    SceneMesh m;
    m.name = "QuadMesh";
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 2, 0};
    for (int i = 0; i < 6; ++i) m.normals.insert(m.normals.end(), {0, 0, 1});
    m.uvs = {0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};
    m.indices = {0, 1, 2, 2, 1, 3, 4, 3, 5};
    m.parts() = {{0, 0, 9}};
    s.meshes.push_back(m);
    SceneTexture t;
    t.name = "skin";
    const std::string png = "\x89PNG\r\n\x1a\nskin-bytes";
    t.bytes().assign(png.begin(), png.end());
    t.mimeType() = "image/png";
    s.textures = {t};
    SceneMaterial mat;
    mat.name = "Skin";
    mat.baseColorTexture() = 0;
    s.materials = {mat};
    return s;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("fbx_other_" + std::to_string(::getpid()));
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string Export(const TempDir& dir, bool binary) {
    FbxWriteOptions opt;
    opt.binary = binary;
    const std::string path = (dir.path / (binary ? "b.fbx" : "a.fbx")).string();
    std::string message;
    EXPECT_TRUE(WriteFbxFile(path, Quad(), message, opt)) << message;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FbxDocument Read(const std::string& file) {
    FbxDocument doc;
    std::string error;
    EXPECT_TRUE(ReadFbxDocument(reinterpret_cast<const uint8_t*>(file.data()), file.size(), doc, error)) << error;
    return doc;
}

bool Import(const std::string& file, Scene& scene, std::string& error) {
    return LoadFbxMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "/nowhere/q.fbx", scene, error);
}

FbxNode* Child(FbxNode& parent, const std::string& name) {
    for (FbxNode& c : parent.children)
        if (c.name == name) return &c;
    return nullptr;
}

FbxNode* Top(FbxDocument& doc, const std::string& name) {
    for (FbxNode& c : doc.nodes)
        if (c.name == name) return &c;
    return nullptr;
}

TEST(FbxOtherWriters, ThumbnailByteArrayOfTypeCImports) {
    TempDir dir;
    const std::string plain = Export(dir, true);
    FbxDocument doc = Read(plain);
    FbxNode* header = Top(doc, "FBXHeaderExtension");
    ASSERT_NE(header, nullptr);
    // The writer makes a 'b' array of ones; its code byte is then turned into 'c'.
    FbxProperty bytes;
    bytes.type = 'b';
    bytes.ints.assign(123, 1);
    header->AddChild("SceneInfo").AddChild("Thumbnail").properties.push_back(bytes);
    std::string file;
    ASSERT_TRUE(EncodeFbxBinary(doc.nodes, file));
    std::string pattern = "b";
    const uint32_t words[3] = {123, 0, 123};
    pattern.append(reinterpret_cast<const char*>(words), 12);
    pattern.append(123, '\x01');
    const size_t at = file.find(pattern);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(file.find(pattern, at + 1), std::string::npos);
    file[at] = 'c';

    FbxCheckResult check;
    EXPECT_TRUE(CheckFbxBytes(file, check)) << check.message;
    Scene scene;
    std::string error;
    ASSERT_TRUE(Import(file, scene, error)) << error;
    Scene without;
    ASSERT_TRUE(Import(plain, without, error)) << error;
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].positions, without.meshes[0].positions);
    EXPECT_EQ(scene.meshes[0].indices, without.meshes[0].indices);
}

// Vertices merge by their exact bits, so the ASCII copy must keep the sign of
// "-0" for both copies of a scene to import alike.
TEST(FbxOtherWriters, AsciiNegativeZeroKeepsItsSign) {
    TempDir dir;
    FbxDocument doc = Read(Export(dir, true));
    FbxNode* geometry = Child(*Top(doc, "Objects"), "Geometry");
    ASSERT_NE(geometry, nullptr);
    std::vector<double>& points = Child(*geometry, "Vertices")->properties.at(0).doubles;
    std::vector<int32_t>& polygons = Child(*geometry, "PolygonVertexIndex")->properties.at(0).ints;
    // A second point at (-0, 1, 0) beside (0, 1, 0), used by the first triangle.
    int32_t same = -1;
    for (size_t p = 0; p * 3 < points.size(); ++p)
        if (points[p * 3] == 0 && points[p * 3 + 1] == 1 && points[p * 3 + 2] == 0) same = int32_t(p);
    ASSERT_GE(same, 0);
    const int32_t added = int32_t(points.size() / 3);
    points.insert(points.end(), {-0.0, 1, 0});
    bool used = false;
    for (size_t k = 0; k < 3 && !used; ++k)
        if (polygons[k] == same || polygons[k] == ~same) {
            polygons[k] = polygons[k] == same ? added : ~added;
            used = true;
        }
    ASSERT_TRUE(used);
    std::string binary, ascii;
    ASSERT_TRUE(EncodeFbxBinary(doc.nodes, binary));
    ASSERT_TRUE(EncodeFbxAscii(doc.nodes, "test", ascii));
    ASSERT_NE(ascii.find(",-0,"), std::string::npos);
    Scene a, b;
    std::string error;
    ASSERT_TRUE(Import(ascii, a, error)) << error;
    ASSERT_TRUE(Import(binary, b, error)) << error;
    ASSERT_EQ(a.meshes.size(), 1u);
    ASSERT_EQ(b.meshes.size(), 1u);
    ASSERT_EQ(a.meshes[0].positions.size(), b.meshes[0].positions.size());
    for (size_t i = 0; i < a.meshes[0].positions.size(); ++i)
        EXPECT_EQ(std::signbit(a.meshes[0].positions[i]), std::signbit(b.meshes[0].positions[i])) << "coordinate " << i;

    // The reader itself: a scalar "-0" and "-0" in real and integer arrays.
    const std::string text =
        "Objects:  {\n\tValue: -0\n\tReals: *3 {\n\t\ta: -0,1,2.5\n\t}\n\tInts: *2 {\n\t\ta: -0,4\n\t}\n}\n";
    FbxDocument parsed = Read(text);
    const FbxNode* objects = parsed.Find("Objects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->children.size(), 3u);
    const FbxProperty& scalar = objects->children[0].properties.at(0);
    EXPECT_EQ(scalar.type, 'D');
    EXPECT_TRUE(scalar.doubleValue == 0 && std::signbit(scalar.doubleValue));
    const FbxProperty& reals = objects->children[1].properties.at(0);
    ASSERT_EQ(reals.doubles.size(), 3u);
    EXPECT_TRUE(std::signbit(reals.doubles[0]));
    const FbxProperty& ints = objects->children[2].properties.at(0);
    EXPECT_EQ(ints.type, 'i');
    EXPECT_EQ(ints.ints, (std::vector<int32_t>{0, 4}));
}

TEST(FbxOtherWriters, TextureBytesInAnUnconnectedVideoOfTheSameFileAreUsed) {
    TempDir dir;
    FbxDocument doc = Read(Export(dir, true));
    FbxNode* objects = Top(doc, "Objects");
    ASSERT_NE(objects, nullptr);
    FbxNode* video = Child(*objects, "Video");
    ASSERT_NE(video, nullptr);
    FbxNode* content = Child(*video, "Content");
    ASSERT_NE(content, nullptr);
    // A second Video of the same file name holds the bytes; nothing connects it.
    FbxNode orphan = *video;
    orphan.properties.at(0).intValue = 987654321;
    objects->children.Append(orphan);
    content->name = "Unread";
    std::string file;
    ASSERT_TRUE(EncodeFbxBinary(doc.nodes, file));

    Scene scene;
    std::string error;
    ASSERT_TRUE(Import(file, scene, error)) << error;
    ASSERT_EQ(scene.textures.size(), 1u);
    const std::string png = "\x89PNG\r\n\x1a\nskin-bytes";
    EXPECT_EQ(std::string(scene.textures[0].bytes().begin(), scene.textures[0].bytes().end()), png);
    for (const std::string& note : scene.notes) EXPECT_EQ(note.find("can't be found"), std::string::npos) << note;

    // Without any Video holding bytes the texture is still looked for as a file.
    for (FbxNode& c : objects->children)
        if (c.name == "Video")
            if (FbxNode* bytes = Child(c, "Content")) bytes->name = "Unread";
    ASSERT_TRUE(EncodeFbxBinary(doc.nodes, file));
    Scene missing;
    ASSERT_TRUE(Import(file, missing, error)) << error;
    bool warned = false;
    for (const std::string& note : missing.notes) warned = warned || note.find("can't be found") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace CppProject
