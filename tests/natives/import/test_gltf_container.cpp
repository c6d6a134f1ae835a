// The glTF container: GLB chunks, version and extension checks, buffers and
// URIs, and the accessor decoding every later step relies on.
#include "runtime/natives/import/gltf.h"
#include "runtime/natives/import/gltf_document.h"
#include "tools/gen_gltf/gltf_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cmath>

using namespace CppProject;
using namespace CppProject::Import;
using GltfWriter::Builder;

namespace {

std::vector<uint8_t> Bytes(const QByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

std::string LoadError(const std::vector<uint8_t>& bytes) {
    Scene scene;
    std::string error;
    EXPECT_FALSE(LoadGltfBytes(bytes.data(), bytes.size(), "mem.glb", "", scene, error));
    return error;
}

// A document with one triangle, enough to import.
Builder Triangle() {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    b.AddNode({{"mesh", b.AddMesh({{"POSITION", pos}})}});
    return b;
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray Raw(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size())); }

}  // namespace

TEST(GltfContainer, RefusesWithTheFormatsSentences) {
    Builder draco = Triangle();
    draco.root["extensionsRequired"] = QJsonArray{"KHR_draco_mesh_compression"};
    Builder dracoAndMeshopt = Triangle();
    dracoAndMeshopt.root["extensionsRequired"] = QJsonArray{"KHR_draco_mesh_compression", "EXT_MeshOpt_Compression"};
    Builder oldVersion = Triangle();
    oldVersion.root["asset"] = QJsonObject{{"version", "1.0"}};
    Builder numberVersion = Triangle();
    numberVersion.root["asset"] = QJsonObject{{"version", 2}};

    std::vector<uint8_t> cutChunk = Triangle().Glb();
    cutChunk.resize(cutChunk.size() - 4);
    const std::vector<uint8_t> noJson = Builder::MakeGlb(QByteArray(), {1, 2, 3, 4});

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"GLB version 1", Triangle().Glb(1), "Only glTF 2.0 files can be imported (this binary file is version 1)."},
        {"GLB version above 2^31", Triangle().Glb(0xFFFFFFFFu),
         "Only glTF 2.0 files can be imported (this binary file is version 4294967295)."},
        {"draco", Bytes(draco.Embedded()),
         "The meshes are compressed (KHR_draco_mesh_compression), which is not supported. In Blender, export with "
         "Compression off."},
        {"draco and meshopt", Bytes(dracoAndMeshopt.Embedded()),
         "The meshes are compressed (KHR_draco_mesh_compression, EXT_MeshOpt_Compression), which is not supported. "
         "In Blender, export with Compression off."},
        {"asset version 1.0", Bytes(oldVersion.Embedded()),
         "Only glTF 2.0 files can be imported (this file is version 1.0). Export it again with Blender 2.8 or newer."},
        {"version as a number", Bytes(numberVersion.Embedded()),
         "Only glTF 2.0 files can be imported (this file is version unknown). Export it again with Blender 2.8 or newer."},
        {"chunk past the end", cutChunk, "The file is cut off (a chunk goes past its end)."},
        {"GLB without JSON", noJson, "The binary glTF file has no JSON chunk."},
        {"short file is text", {'g', 'l', 'T', 'F', 2, 0}, "The file is not a glTF file (illegal value)."},
        {"JSON array", Bytes("[1]"), "The file is not a glTF file (no error occurred)."},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(c.bytes), c.error) << c.what;
}

TEST(GltfContainer, ReadsGlbAndEmbeddedBuffersAlike) {
    for (bool glb : {true, false}) {
        const Builder b = Triangle();
        const std::vector<uint8_t> bytes = glb ? b.Glb() : Bytes(b.Embedded());
        Scene scene;
        std::string error;
        ASSERT_TRUE(LoadGltfBytes(bytes.data(), bytes.size(), "x", "", scene, error)) << error;
        ASSERT_EQ(scene.meshes.size(), 1u);
        EXPECT_EQ(scene.meshes[0].positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(scene.format, "gltf");
        EXPECT_EQ(scene.sourcePath, "x");
    }
}

TEST(GltfContainer, WarningsStandOnceAndCompressionIsCaseBlind) {
    Builder b = Triangle();
    b.root["extensionsRequired"] = QJsonArray{"KHR_lights_punctual", "KHR_lights_punctual", "KHR_materials_variants",
                                              "KHR_texture_transform"};
    b.root["extensionsUsed"] = QJsonArray{"KHR_texture_basisu"};
    const QByteArray text = b.Embedded();
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "x", "", scene, error)) << error;
    EXPECT_EQ(scene.notes, (std::vector<std::string>{
                               "Not supported, left out: KHR_lights_punctual",
                               "Textures in KHR_texture_basisu can't be read, use PNG or JPEG textures.",
                           }));

    Builder upper = Triangle();
    upper.root["extensionsRequired"] = QJsonArray{"VENDOR_MESH_COMPRESSION"};
    EXPECT_NE(LoadError(Bytes(upper.Embedded())).find("The meshes are compressed (VENDOR_MESH_COMPRESSION)"), std::string::npos);
}

TEST(GltfContainer, BufferLengthsAndDataUris) {
    std::vector<uint8_t> mime;
    QString type;
    EXPECT_EQ(DecodeDataUri("data:image/png;base64,AAEC", &type), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(type, "image/png");
    EXPECT_EQ(DecodeDataUri("data:text/plain,a%20b", &type), (std::vector<uint8_t>{'a', ' ', 'b'}));
    EXPECT_EQ(type, "text/plain");
    EXPECT_TRUE(DecodeDataUri("data:nothing", &type).empty());

    // A GLB's second buffer without a uri is empty: a byteLength above 0 fails.
    Builder b = Triangle();
    QJsonObject json = b.Json(QString());
    QJsonArray buffers = json["buffers"].toArray();
    buffers.append(QJsonObject{{"byteLength", 4}});
    json["buffers"] = buffers;
    EXPECT_EQ(LoadError(Builder::MakeGlb(QJsonDocument(json).toJson(), b.bin)),
              "Buffer 1 is shorter than the file says, it might be cut off.");
}

// Files are named only inside the glTF file's folder, and only regular files
// are read: an absolute or climbing URI and a FIFO are refused.
TEST(GltfContainer, ExternalBuffersStayInsideTheFolderAndAreRegularFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("inner"));
    const Builder b = Triangle();
    WriteFile(dir.filePath("outside.bin"), Raw(b.bin));
    WriteFile(dir.filePath("inner/mesh data.bin"), Raw(b.bin));
    ASSERT_EQ(mkfifo(dir.filePath("inner/fifo.bin").toUtf8().constData(), 0600), 0);

    const QString inside = dir.filePath("inner/in.gltf");
    WriteFile(inside, b.External("mesh%20data.bin"));
    Scene scene;
    std::string error;
    EXPECT_TRUE(LoadGltf(inside.toStdString(), scene, error)) << error;

    const struct {
        QString uri;
        std::string error;
    } refused[] = {
        {"../outside.bin", "The binary file \"../outside.bin\" isn't in the glTF file's folder, so it isn't read. Keep the "
                           ".bin file in the same folder, or export as .glb."},
        {"sub/..%2F../outside.bin", "The binary file \"sub/../../outside.bin\" isn't in the glTF file's folder, so it isn't "
                                    "read. Keep the .bin file in the same folder, or export as .glb."},
        {dir.filePath("outside.bin"), "The binary file \"" + dir.filePath("outside.bin").toStdString() +
                                          "\" isn't in the glTF file's folder, so it isn't read. Keep the .bin file in the "
                                          "same folder, or export as .glb."},
        {"file:///etc/hostname", "The binary file \"file:///etc/hostname\" isn't in the glTF file's folder, so it isn't "
                                 "read. Keep the .bin file in the same folder, or export as .glb."},
        {"fifo.bin", "The binary file \"fifo.bin\" next to the glTF file can't be found. Keep the .bin file in the same "
                     "folder, or export as .glb."},
        {"missing.bin", "The binary file \"missing.bin\" next to the glTF file can't be found. Keep the .bin file in the "
                        "same folder, or export as .glb."},
    };
    for (const auto& r : refused) {
        WriteFile(inside, b.External(r.uri));
        EXPECT_FALSE(LoadGltf(inside.toStdString(), scene, error)) << r.uri.toStdString();
        EXPECT_EQ(error, r.error);
    }
    EXPECT_FALSE(LoadGltf(dir.filePath("inner/fifo.bin").toStdString(), scene, error));
    EXPECT_EQ(error, "The file can't be opened.");
}

// Accessor decoding, one component type at a time.
TEST(GltfAccessors, DecodeEveryComponentType) {
    const struct {
        int componentType;
        bool normalized;
        std::vector<uint8_t> bytes;
        std::vector<double> expected;
    } cases[] = {
        {5120, true, {0x80, 0x81, 0x7F, 0x00}, {-1.0, -1.0, 1.0, 0.0}},
        {5120, false, {0x80, 0xFF, 0x7F, 0x00}, {-128, -1, 127, 0}},
        {5121, true, {0xFF, 0x00, 0x33, 0x01}, {1.0, 0.0, 0x33 / 255.0, 1 / 255.0}},
        {5122, true, {0x00, 0x80, 0xFF, 0x7F}, {-1.0, 1.0}},
        {5123, true, {0xFF, 0xFF, 0x00, 0x00}, {1.0, 0.0}},
        {5123, false, {0x34, 0x12, 0x00, 0x00}, {0x1234, 0}},
        {5125, true, {0x70, 0x11, 0x01, 0x00}, {70000}},  // never normalised
        {5126, false, {0x00, 0x00, 0xC0, 0x3F}, {1.5}},
    };
    for (const auto& c : cases) {
        Builder b;
        const int view = b.AddView(c.bytes.data(), c.bytes.size());
        const int size = GltfComponentSize(c.componentType);
        const int acc = b.AddAccessor(view, c.componentType, static_cast<int64_t>(c.bytes.size() / size), "SCALAR", c.normalized);
        Scene scene;
        GltfDocument doc;
        doc.scene = &scene;
        const QByteArray text = b.Embedded();
        ASSERT_TRUE(OpenGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), doc)) << doc.error.toStdString();
        std::vector<double> values;
        int comps = 0;
        ASSERT_TRUE(ReadGltfAccessor(doc, acc, values, comps)) << doc.error.toStdString();
        EXPECT_EQ(values, c.expected) << "componentType " << c.componentType << " normalized " << c.normalized;
    }
}

TEST(GltfAccessors, StridesSparseAndRefusals) {
    Builder b;
    // Two VEC2 floats per 12-byte element: the stride skips 4 bytes each.
    const std::vector<float> strided = {1, 2, 99, 3, 4, 99};
    const int stridedView = b.AddView(strided.data(), strided.size() * 4, 12);
    const int stridedAcc = b.AddAccessor(stridedView, 5126, 2, "VEC2");
    // Sparse over zeros: index 9 is outside count 3 and skipped, index 1 written twice (the later wins).
    const std::vector<uint16_t> sparseIdx = {1, 9, 1};
    const std::vector<float> sparseVal = {5, 6, 7};
    const int idxView = b.AddView(sparseIdx.data(), 6);
    const int valView = b.AddView(sparseVal.data(), 12);
    QJsonObject sparse{{"count", 3},
                       {"indices", QJsonObject{{"bufferView", idxView}, {"componentType", 5123}}},
                       {"values", QJsonObject{{"bufferView", valView}}}};
    const int sparseAcc = b.Append("accessors", {{"componentType", 5126}, {"count", 3}, {"type", "SCALAR"}, {"sparse", sparse}});
    const int signedInt = b.AddAccessor(valView, 5124, 1, "SCALAR");
    const int badType = b.AddAccessor(valView, 5126, 1, "VEC5");
    // Counts and offsets far beyond the data never reach an allocation or a cast.
    const int hugeCount = b.Append("accessors", {{"bufferView", valView}, {"componentType", 5126}, {"count", 1e300}, {"type", "MAT4"}});
    const int hugeZeros = b.Append("accessors", {{"componentType", 5126}, {"count", 4e9}, {"type", "MAT4"}});
    const int hugeOffset = b.Append("accessors", {{"bufferView", valView}, {"byteOffset", 1e300}, {"componentType", 5126}, {"count", 1}, {"type", "SCALAR"}});
    const int hugeStride = b.AddView(sparseVal.data(), 12, 0);
    QJsonArray views = b.root["bufferViews"].toArray();
    QJsonObject v = views[hugeStride].toObject();
    v["byteStride"] = 9.2e18;
    views[hugeStride] = v;
    b.root["bufferViews"] = views;
    const int strideAcc = b.AddAccessor(hugeStride, 5126, 3, "SCALAR");
    // The last element may end exactly at the buffer's end; one more byte fails
    // (a view's own byteLength is not what bounds the read, the buffer is).
    const int tailView = b.AddView(sparseVal.data(), 12);
    const int exactAcc = b.AddAccessor(tailView, 5126, 3, "SCALAR");
    const int pastAcc = b.AddAccessor(tailView, 5126, 3, "SCALAR", false, 1);
    const int hugeSparse = b.Append("accessors", {{"componentType", 5126}, {"count", 3}, {"type", "SCALAR"},
                                                  {"sparse", QJsonObject{{"count", 1e18}, {"indices", sparse["indices"]}, {"values", sparse["values"]}}}});

    Scene scene;
    GltfDocument doc;
    doc.scene = &scene;
    const QByteArray text = b.Embedded();
    ASSERT_TRUE(OpenGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), doc));
    std::vector<double> values;
    int comps = 0;
    ASSERT_TRUE(ReadGltfAccessor(doc, stridedAcc, values, comps));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(comps, 2);
    ASSERT_TRUE(ReadGltfAccessor(doc, sparseAcc, values, comps));
    EXPECT_EQ(values, (std::vector<double>{0, 7, 0}));
    ASSERT_TRUE(ReadGltfAccessor(doc, exactAcc, values, comps));
    EXPECT_EQ(values, (std::vector<double>{5, 6, 7}));

    const struct {
        int accessor;
        std::string error;
    } failures[] = {
        {pastAcc, "Accessor " + std::to_string(pastAcc) + " reads past the end of its buffer."},
        {signedInt, "Accessor " + std::to_string(signedInt) + " has a type that can't be read."},
        {badType, "Accessor " + std::to_string(badType) + " has a type that can't be read."},
        {hugeCount, "Accessor " + std::to_string(hugeCount) + " reads past the end of its buffer."},
        {hugeZeros, "Accessor " + std::to_string(hugeZeros) + " is larger than the data in the file."},
        {hugeOffset, "Accessor " + std::to_string(hugeOffset) + " reads past the end of its buffer."},
        {strideAcc, "Accessor " + std::to_string(strideAcc) + " reads past the end of its buffer."},
        {hugeSparse, "The sparse values of accessor " + std::to_string(hugeSparse) + " can't be read."},
        {-1, "Accessor -1 doesn't exist."},
        {1000, "Accessor 1000 doesn't exist."},
    };
    for (const auto& f : failures) {
        doc.error.clear();
        EXPECT_FALSE(ReadGltfAccessor(doc, f.accessor, values, comps));
        EXPECT_EQ(doc.error.toStdString(), f.error);
        EXPECT_TRUE(values.empty());
    }
}

TEST(GltfAccessors, IntegersFromJsonNeverOverflow) {
    const struct {
        QJsonValue v;
        int64_t expected;
    } cases[] = {
        {2.9, 2}, {-2.9, -2}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {QJsonValue("3"), -7}, {QJsonValue(), -7},
    };
    for (const auto& c : cases) EXPECT_EQ(GltfInt(c.v, -7), c.expected);
}
