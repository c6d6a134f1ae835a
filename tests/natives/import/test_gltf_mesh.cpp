// glTF meshes: triangulation, merged vertex streams, skin influences,
// computed normals, colours, morph targets and dropped attributes.
#include "runtime/natives/import/gltf.h"
#include "tools/gen_gltf/gltf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace CppProject;
using namespace CppProject::Import;
using GltfWriter::Builder;

namespace {

const std::vector<float> kQuad = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0};  // 5 vertices

Scene Load(const Builder& b) {
    const QByteArray text = b.Embedded();
    Scene scene;
    std::string error;
    EXPECT_TRUE(LoadGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "m.gltf", "", scene, error)) << error;
    return scene;
}

// One node drawing one mesh whose primitives are given.
Builder WithPrimitives(Builder b, const QJsonArray& primitives, const QJsonObject& meshExtra = {}) {
    QJsonObject mesh = meshExtra;
    mesh["primitives"] = primitives;
    b.AddNode({{"mesh", b.Append("meshes", mesh)}});
    return b;
}

bool Has(const Scene& s, const std::string& note) { return std::find(s.notes.begin(), s.notes.end(), note) != s.notes.end(); }

}  // namespace

TEST(GltfMesh, TriangulatesListsStripsAndFans) {
    const struct {
        int mode;
        std::vector<uint32_t> indexList;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {5, {0, 1, 2, 3, 4}, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {6, {0, 1, 2, 3, 4}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {4, {0, 1, 2, 2, 1, 3, 4}, {0, 1, 2, 2, 1, 3}},  // the trailing incomplete group is ignored
        {4, {0, 1, 10, 4, 3, 2}, {0, 1, 0, 4, 3, 2}},    // an index past the vertices becomes 0
    };
    for (const auto& c : cases) {
        Builder b;
        const int pos = b.AddFloats(kQuad, "VEC3", 3);
        const int idx = b.AddData(c.indexList, 5125, "SCALAR", 1);
        const Scene s = Load(WithPrimitives(b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}}}, {"indices", idx}, {"mode", c.mode}}}));
        ASSERT_EQ(s.meshes.size(), 1u);
        EXPECT_EQ(s.meshes[0].indices, c.triangles) << "mode " << c.mode;
        EXPECT_EQ(s.meshes[0].primitives[0].count, c.triangles.size());
    }
}

// Every out-of-range index becomes vertex 0, which a primitive without
// vertices doesn't have: it gives no triangles instead of dangling ones.
TEST(GltfMesh, PrimitiveWithoutVerticesHasNoTriangles) {
    Builder b;
    const int pos = b.AddFloats({}, "VEC3", 3);
    const int idx = b.AddData(std::vector<uint16_t>{0, 1, 2, 3, 4}, 5123, "SCALAR", 1);
    const Scene s = Load(WithPrimitives(b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}}}, {"indices", idx}, {"mode", 5}}}));
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_TRUE(s.meshes[0].indices.empty());
    ASSERT_EQ(s.meshes[0].primitives.size(), 1u);
    EXPECT_EQ(s.meshes[0].primitives[0].count, 0u);
}

TEST(GltfMesh, NormalisesWeightsAndClampsJoints) {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int joints = b.AddData(std::vector<uint32_t>{1, 2, 3, 4, 70000, 0, 0, 0, 5, 6, 7, 8}, 5125, "VEC4", 4);
    const int weights = b.AddFloats({0.2f, 0.2f, 0, 0, 1, -1, NAN, INFINITY, 0, 0, 0, 0}, "VEC4", 4);
    const Scene s = Load(WithPrimitives(b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}}}}));
    const SceneMesh& m = s.meshes[0];
    EXPECT_EQ(m.influences, 4);
    EXPECT_EQ(m.weights, (std::vector<float>{0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Joints of an unweighted vertex are kept.
    EXPECT_EQ(m.joints, (std::vector<uint16_t>{1, 2, 3, 4, 65535, 0, 0, 0, 5, 6, 7, 8}));
}

TEST(GltfMesh, MergesPrimitivesIntoOneStream) {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int uv = b.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2", 2);
    const int tangent = b.AddFloats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, "VEC4", 4);
    const int rgb = b.AddFloats({1.5f, -0.2f, 0.5f, 1, 1, 1, 0, 0, 0}, "VEC3", 3);
    const int j = b.AddData(std::vector<uint8_t>(12, 1), 5121, "VEC4", 4);
    const int w = b.AddFloats(std::vector<float>(12, 1.0f), "VEC4", 4);
    b.Append("materials", {{"name", "only"}});
    const QJsonObject first{{"attributes", QJsonObject{{"POSITION", pos}, {"TEXCOORD_0", uv}, {"TANGENT", tangent}, {"COLOR_0", rgb},
                                                       {"JOINTS_0", j}, {"WEIGHTS_0", w}, {"JOINTS_1", j}, {"WEIGHTS_1", w}}},
                            {"material", 0}};
    const QJsonObject second{{"attributes", QJsonObject{{"POSITION", pos}, {"JOINTS_0", j}, {"WEIGHTS_0", w}}}, {"material", 7}};
    const QJsonObject points{{"attributes", QJsonObject{{"POSITION", pos}}}, {"mode", 0}};
    const Scene s = Load(WithPrimitives(b, {first, second, points}, {{"name", "body"}}));
    const SceneMesh& m = s.meshes[0];
    ASSERT_EQ(m.vertexCount(), 6u);
    EXPECT_TRUE(m.tangents.empty());  // only one primitive has them
    EXPECT_EQ(m.uvs, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(m.colors.begin(), m.colors.begin() + 4), (std::vector<float>{1, 0, 0.5f, 1}));
    EXPECT_EQ(std::vector<float>(m.colors.end() - 4, m.colors.end()), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(m.influences, 8);
    // The second primitive has no set 1: joint 0, weight 0 in slots 4 to 7.
    EXPECT_EQ(std::vector<float>(m.weights.end() - 8, m.weights.end()), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint16_t>(m.joints.end() - 8, m.joints.end()), (std::vector<uint16_t>{1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(m.primitives.size(), 2u);
    EXPECT_EQ(m.primitives[0], (SceneMeshPart{0, 0, 3}));
    EXPECT_EQ(m.primitives[1], (SceneMeshPart{-1, 3, 3}));  // material 7 of 1 is none
    EXPECT_TRUE(Has(s, "Points and lines are left out (mesh \"body\")."));
}

TEST(GltfMesh, ComputesMissingNormalsWeightedByArea) {
    Builder b;
    // Two triangles sharing vertex 0: a large one facing +z, a small one facing +x.
    const int pos = b.AddFloats({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0.1f, 0, 0, 0, 0.1f}, "VEC3", 3);
    const int idx = b.AddData(std::vector<uint16_t>{0, 1, 2, 0, 3, 4}, 5123, "SCALAR", 1);
    const Scene s = Load(WithPrimitives(b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}}}, {"indices", idx}}}));
    const std::vector<float>& n = s.meshes[0].normals;
    ASSERT_EQ(n.size(), 15u);
    EXPECT_NEAR(n[0], 0.01 / std::sqrt(0.0001 + 16), 1e-6);  // vertex 0 leans to the larger face
    EXPECT_NEAR(n[2], 4 / std::sqrt(0.0001 + 16), 1e-6);
    EXPECT_EQ(std::vector<float>(n.begin() + 3, n.begin() + 6), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(std::vector<float>(n.begin() + 9, n.begin() + 12), (std::vector<float>{1, 0, 0}));
}

// An optional attribute with fewer elements than POSITION would make the merge
// read past its list: it is left out and the user told.
TEST(GltfMesh, DropsShortOptionalAttributesWithAWarning) {
    Builder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int shortUv = b.AddFloats({0, 0, 1, 0}, "VEC2", 2);
    const int shortTangent = b.AddFloats({1, 0, 0, 1}, "VEC4", 4);
    const int shortColor = b.AddFloats({1, 1, 1, 1}, "VEC4", 4);
    const int shortJoints = b.AddData(std::vector<uint8_t>(4, 0), 5121, "VEC4", 4);
    const int weights = b.AddFloats(std::vector<float>(12, 1.0f), "VEC4", 4);
    const int shortDelta = b.AddFloats({1, 1, 1}, "VEC3", 3);
    const Scene s = Load(WithPrimitives(
        b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}, {"TEXCOORD_0", shortUv}, {"TEXCOORD_1", shortUv},
                                                   {"TANGENT", shortTangent}, {"COLOR_0", shortColor},
                                                   {"JOINTS_0", shortJoints}, {"WEIGHTS_0", weights}}},
                        {"targets", QJsonArray{QJsonObject{{"POSITION", shortDelta}}}}}},
        {{"name", "m"}}));
    const SceneMesh& m = s.meshes[0];
    EXPECT_TRUE(m.uvs.empty());
    EXPECT_TRUE(m.uvSets.empty());
    EXPECT_TRUE(m.tangents.empty());
    EXPECT_TRUE(m.colors.empty());
    EXPECT_EQ(m.influences, 0);
    EXPECT_TRUE(m.joints.empty() && m.weights.empty());
    ASSERT_EQ(m.morphs.size(), 1u);
    EXPECT_TRUE(m.morphs[0].vertices.empty());
    for (const char* attribute : {"TEXCOORD_0", "TEXCOORD_1", "TANGENT", "COLOR_0", "JOINTS_0/WEIGHTS_0", "morph POSITION"}) {
        EXPECT_TRUE(Has(s, std::string("The ") + attribute + " values of mesh \"m\" don't match its vertices, they are left out."))
            << attribute;
    }
}

TEST(GltfMesh, MorphTargetsAreSparseAndNamed) {
    Builder b;
    std::vector<float> many(100 * 3, 0.0f);
    const int pos100 = b.AddFloats(many, "VEC3", 3);
    const int pos8 = b.AddFloats(std::vector<float>(8 * 3, 0.0f), "VEC3", 3);
    std::vector<float> delta(8 * 3, 0.0f);
    delta[5 * 3 + 1] = 0.5f;
    const int moveFive = b.AddFloats(delta, "VEC3", 3);
    std::vector<float> uvDelta(8 * 2, 0.0f);
    uvDelta[2 * 2] = 0.25f;
    const int uvFive = b.AddFloats(uvDelta, "VEC2", 2);
    const int none = b.AddFloats(std::vector<float>(100 * 3, 0.0f), "VEC3", 3);
    const QJsonObject first{{"attributes", QJsonObject{{"POSITION", pos100}}},
                            {"targets", QJsonArray{QJsonObject{{"POSITION", none}}, QJsonObject{{"POSITION", none}}}}};
    const QJsonObject second{{"attributes", QJsonObject{{"POSITION", pos8}}},
                             {"targets", QJsonArray{QJsonObject{{"POSITION", moveFive}}, QJsonObject{},
                                                    QJsonObject{{"TEXCOORD_0", uvFive}}}}};
    Builder withNode = WithPrimitives(b, {first, second},
                                      {{"extras", QJsonObject{{"targetNames", QJsonArray{"smile"}}}}, {"weights", QJsonArray{1, 1}}});
    QJsonArray nodes = withNode.root["nodes"].toArray();
    QJsonObject node = nodes[0].toObject();
    node["weights"] = QJsonArray{0.5};
    nodes[0] = node;
    withNode.root["nodes"] = nodes;
    const Scene s = Load(withNode);
    const SceneMesh& m = s.meshes[0];
    ASSERT_EQ(m.morphs.size(), 3u);
    EXPECT_EQ(m.morphs[0].name, "smile");
    EXPECT_EQ(m.morphs[1].name, "Morph 2");
    EXPECT_EQ(m.morphs[0].weight, 0.5f);  // the node's weights win over the mesh's
    EXPECT_EQ(m.morphs[1].weight, 0.0f);
    EXPECT_EQ(m.morphs[0].vertices, (std::vector<uint32_t>{105}));
    EXPECT_EQ(m.morphs[0].positions, (std::vector<float>{0, 0.5f, 0}));
    EXPECT_EQ(m.morphs[0].uvs, (std::vector<float>{0, 0}));  // the mesh has UV deltas, so every listed vertex has two
    EXPECT_TRUE(m.morphs[1].vertices.empty());
    EXPECT_EQ(m.morphs[2].vertices, (std::vector<uint32_t>{102}));
    EXPECT_EQ(m.morphs[2].uvs, (std::vector<float>{0.25f, 0}));
    EXPECT_TRUE(m.morphs[2].normals.empty());
}

TEST(GltfMesh, FailuresNameTheMesh) {
    Builder b;
    const int flat = b.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2", 2);
    Builder twoD = WithPrimitives(b, {QJsonObject{{"attributes", QJsonObject{{"POSITION", flat}}}}}, {{"name", "flat"}});
    const QByteArray text = twoD.Embedded();
    Scene scene;
    std::string error;
    EXPECT_FALSE(LoadGltfBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "x", "", scene, error));
    EXPECT_EQ(error, "Mesh \"flat\" has positions that aren't 3D.");

    Builder c;
    const int pos = c.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    c = WithPrimitives(c, {QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}, {"NORMAL", 99}}}}});
    const QByteArray text2 = c.Embedded();
    EXPECT_FALSE(LoadGltfBytes(reinterpret_cast<const uint8_t*>(text2.data()), text2.size(), "x", "", scene, error));
    EXPECT_EQ(error, "Accessor 99 doesn't exist.");
}

// A compression extension listed as used but not required: a primitive that
// also has plain data imports from it, one with only compressed data (its
// accessors have no buffer view) is left out with a warning, not collapsed
// to one point.
TEST(GltfMesh, CompressedPrimitiveWithoutPlainDataIsLeftOut) {
    Builder b;
    b.root["extensionsUsed"] = QJsonArray{"KHR_draco_mesh_compression"};
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    const int bare = b.AddAccessor(-1, 5126, 3, "VEC3");
    const QJsonObject draco{{"KHR_draco_mesh_compression", QJsonObject{{"bufferView", 0}, {"attributes", QJsonObject{{"POSITION", 0}}}}}};
    const QJsonObject plain{{"attributes", QJsonObject{{"POSITION", pos}}}, {"extensions", draco}};
    const QJsonObject onlyCompressed{{"attributes", QJsonObject{{"POSITION", bare}}}, {"extensions", draco}};
    const Scene s = Load(WithPrimitives(b, {plain, onlyCompressed}, {{"name", "packed"}}));
    ASSERT_EQ(s.meshes.size(), 1u);
    const SceneMesh& m = s.meshes[0];
    EXPECT_EQ(m.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(m.primitives.size(), 1u);
    EXPECT_TRUE(Has(s, "Mesh \"packed\" has a part compressed with KHR_draco_mesh_compression and no uncompressed data; "
                       "the part is left out."));
}
