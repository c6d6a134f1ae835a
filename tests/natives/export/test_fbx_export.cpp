// FBX export: object ids and connections, models and attributes, geometry,
// materials and textures, deformers, animation, document sections and the
// written file read back by the check reader.
#include "runtime/natives/export/fbx_check.h"
#include "runtime/natives/export/fbx_export.h"
#include "runtime/natives/export/fbx_export_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace CppProject {
namespace {

namespace fs = std::filesystem;
using Import::Scene;

constexpr int64_t kSecond = 46186158000LL;

class TempDir {
public:
    TempDir() {
        static int serial = 0;
        path_ = fs::temp_directory_path() / ("fbx_export_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Built {
    FbxNodeList top;
    FbxExportStats stats;

    const FbxNode& Section(const std::string& name) const {
        for (const FbxNode& n : top)
            if (n.name == name) return n;
        throw std::runtime_error("no section " + name);
    }
    std::vector<const FbxNode*> Objects(const std::string& record, const std::string& subclass = "*") const {
        std::vector<const FbxNode*> out;
        for (const FbxNode& n : Section("Objects").children)
            if (n.name == record && (subclass == "*" || n.properties.at(2).text == subclass)) out.push_back(&n);
        return out;
    }
    const FbxNode& Object(int64_t id) const {
        for (const FbxNode& n : Section("Objects").children)
            if (n.properties.at(0).intValue == id) return n;
        throw std::runtime_error("no object " + std::to_string(id));
    }
    // (kind, child, parent, property) of every connection.
    std::vector<std::tuple<std::string, int64_t, int64_t, std::string>> Connections() const {
        std::vector<std::tuple<std::string, int64_t, int64_t, std::string>> out;
        for (const FbxNode& c : Section("Connections").children)
            out.emplace_back(c.properties[0].text, c.properties[1].intValue, c.properties[2].intValue,
                             c.properties.size() > 3 ? c.properties[3].text : "");
        return out;
    }
    bool Connected(int64_t child, int64_t parent, const std::string& property = "") const {
        for (const auto& c : Connections())
            if (std::get<1>(c) == child && std::get<2>(c) == parent && std::get<3>(c) == property) return true;
        return false;
    }
};

Built Build(const Scene& scene, FbxWriteOptions options = {}, const std::string& path = "/nonexistent/out/hero.fbx") {
    Built b;
    FbxExportContext ctx(scene, options, b.stats);
    ctx.BuildDocument(path, b.top);
    return b;
}

const FbxNode& Child(const FbxNode& n, const std::string& name) {
    const FbxNode* c = n.FindChild(name);
    if (!c) throw std::runtime_error("no child " + name + " in " + n.name);
    return *c;
}

// The values after the four strings of a Properties70 entry.
std::vector<FbxProperty> P(const FbxNode& object, const std::string& name) {
    for (const FbxNode& p : Child(object, "Properties70").children)
        if (p.properties.at(0).text == name) return {p.properties.begin() + 4, p.properties.end()};
    throw std::runtime_error("no P " + name);
}
bool HasP(const FbxNode& object, const std::string& name) {
    for (const FbxNode& p : Child(object, "Properties70").children)
        if (p.properties.at(0).text == name) return true;
    return false;
}
double PD(const FbxNode& object, const std::string& name, size_t i = 0) { return P(object, name).at(i).doubleValue; }

Import::SceneNode Node(const std::string& name, int32_t parent = -1) {
    Import::SceneNode n;
    n.name = name;
    n.parent = parent;
    return n;
}

// Six vertices: 3 and 4 repeat the positions of 2 and 1 with other normals.
Import::SceneMesh SixVertexMesh() {
    Import::SceneMesh m;
    m.name = "quad";
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    m.uvs = {0, 0, 1, 0, 0.25f, 0.75f, 0, 1, 1, 0, 1, 1};
    m.indices = {0, 1, 2, 3, 4, 5};
    return m;
}

Scene MeshScene(Import::SceneMesh mesh) {
    Scene s;
    s.nodes.push_back(Node("body"));
    s.nodes[0].mesh = 0;
    s.meshes.push_back(std::move(mesh));
    return s;
}

TEST(FbxExport, RootModelsTakeTheFirstIdsAndConnectToTheSceneRoot) {
    Scene s;
    for (const char* name : {"a", "b", "c"}) s.nodes.push_back(Node(name));
    Import::SceneCamera camera;
    camera.node = 0;
    s.cameras.push_back(camera);
    const Built b = Build(s);
    ASSERT_EQ(b.Objects("Model").size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const FbxNode& model = b.Object(1000000 + i);
        EXPECT_EQ(model.name, "Model");
        EXPECT_EQ(model.properties[1].text, std::string(1, char('a' + i)));
        EXPECT_EQ(model.properties[2].text, "Null");
        EXPECT_TRUE(b.Connected(1000000 + i, 0));
    }
    const FbxNode& cameraModel = b.Object(1000003);  // the first id after the nodes' models
    EXPECT_EQ(cameraModel.properties[1].text, "a_camera");
    EXPECT_EQ(cameraModel.properties[2].text, "Camera");
    EXPECT_TRUE(b.Connected(1000003, 1000000));
    EXPECT_TRUE(b.Connected(1000004, 1000003));
    // The document id comes after every object.
    const FbxNode& document = Child(b.Section("Documents"), "Document");
    EXPECT_EQ(document.properties[0].intValue, 1000005);
    EXPECT_EQ(b.stats.models, 4);
}

TEST(FbxExport, ModelKindsTransformsAndUnits) {
    Scene s;
    s.nodes.push_back(Node("joint_with_mesh"));
    s.nodes[0].isBone = true;
    s.nodes[0].mesh = 0;
    s.meshes.push_back(Import::SceneMesh());  // no triangles: a Mesh model without geometry
    s.nodes.push_back(Node("bone", 0));
    s.nodes[1].isBone = true;
    s.nodes[1].mesh = 7;  // out of range
    s.nodes[1].local.t = {1, 2, 3};
    s.nodes[1].local.s = {2, 2, 2};
    s.nodes.push_back(Node("orphan", 42));
    FbxWriteOptions cm;
    cm.centimetres = true;
    const Built b = Build(s, cm);
    EXPECT_EQ(b.Object(1000000).properties[2].text, "Mesh");
    EXPECT_FALSE(HasP(b.Object(1000000), "DefaultAttributeIndex"));
    const FbxNode& bone = b.Object(1000001);
    EXPECT_EQ(bone.properties[2].text, "LimbNode");
    EXPECT_TRUE(HasP(bone, "DefaultAttributeIndex"));
    EXPECT_EQ(PD(bone, "Lcl Translation", 0), 100.0);
    EXPECT_EQ(PD(bone, "Lcl Translation", 2), 300.0);
    EXPECT_EQ(PD(bone, "Lcl Scaling", 1), 2.0);
    EXPECT_TRUE(b.Connected(1000001, 1000000));
    EXPECT_TRUE(b.Connected(1000002, 0));
    const auto attributes = b.Objects("NodeAttribute", "LimbNode");
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0]->properties[0].intValue, 1000003);
    EXPECT_EQ(PD(*attributes[0], "Size"), 5.0);
    EXPECT_TRUE(b.Connected(1000003, 1000001));
    EXPECT_TRUE(b.Objects("Geometry").empty());
    EXPECT_EQ(b.stats.skeletonAttributes, 1);
    EXPECT_EQ(PD(b.Section("GlobalSettings"), "UnitScaleFactor"), 1.0);
    EXPECT_EQ(PD(Build(s).Section("GlobalSettings"), "UnitScaleFactor"), 100.0);
}

TEST(FbxExport, ParentCyclesEndWithoutHanging) {
    Scene s;
    s.nodes.push_back(Node("a", 1));
    s.nodes.push_back(Node("b", 0));
    s.nodes[0].local.t = {1, 0, 0};
    s.nodes[1].local.t = {0, 1, 0};
    const Built b = Build(s);
    EXPECT_EQ(b.Objects("Model").size(), 2u);
}

TEST(FbxExport, CameraAndLightAttributes) {
    Scene s;
    s.nodes.push_back(Node("cam"));
    s.nodes.push_back(Node("lamp"));
    Import::SceneCamera camera;
    camera.node = 0;
    camera.yfov = 0.5f;
    camera.znear = 0.1f;
    s.cameras.push_back(camera);
    Import::SceneCamera ignored;
    ignored.node = 9;
    s.cameras.push_back(ignored);
    Import::SceneLight light;
    light.node = 1;
    light.type = 1;
    light.intensity = 2;
    light.innerConeAngle = 0.5f;
    light.outerConeAngle = 0.5f;
    light.lightFlag = false;
    s.lights.push_back(light);
    Import::SceneLight point = light;
    point.type = 0;
    FbxWriteOptions cm;
    cm.centimetres = true;
    Built b = Build(s, cm);

    const FbxNode& camModel = *b.Objects("Model", "Camera").at(0);
    EXPECT_NEAR(PD(camModel, "Lcl Rotation", 1), 90.0, 1e-4);
    const FbxNode& cam = *b.Objects("NodeAttribute", "Camera").at(0);
    EXPECT_EQ(P(cam, "ApertureMode")[0].intValue, 2);
    EXPECT_NEAR(PD(cam, "FieldOfView"), 0.5 * 180 / 3.141592653589793, 1e-5);
    EXPECT_EQ(PD(cam, "AspectWidth"), 1777.7777777777777);
    EXPECT_EQ(PD(cam, "AspectHeight"), 1000.0);
    EXPECT_EQ(PD(cam, "FilmAspectRatio"), 1.7777777777777777);
    EXPECT_NEAR(PD(cam, "NearPlane"), 10.0, 1e-5);
    EXPECT_EQ(Child(cam, "TypeFlags").properties[0].text, "Camera");
    EXPECT_EQ(b.Objects("NodeAttribute", "Camera").size(), 1u);

    const FbxNode& lampModel = *b.Objects("Model", "Light").at(0);
    EXPECT_NEAR(PD(lampModel, "Lcl Rotation", 0), 90.0, 1e-4);
    const FbxNode& lamp = *b.Objects("NodeAttribute", "Light").at(0);
    EXPECT_EQ(P(lamp, "LightType")[0].intValue, 2);
    EXPECT_EQ(PD(lamp, "Intensity"), 200.0);
    EXPECT_NEAR(PD(lamp, "InnerAngle"), 57.2958, 1e-4);
    EXPECT_NEAR(PD(lamp, "OuterAngle"), 57.2958, 1e-4);
    EXPECT_EQ(P(lamp, "CastShadows")[0].intValue, 0);

    s.lights[0] = point;
    b = Build(s);
    const FbxNode& pointLamp = *b.Objects("NodeAttribute", "Light").at(0);
    EXPECT_EQ(P(pointLamp, "LightType")[0].intValue, 0);
    EXPECT_FALSE(HasP(pointLamp, "InnerAngle"));
    EXPECT_EQ(b.stats.models, 4);
}

TEST(FbxExport, SixVertexMeshWeldsIntoFourControlPoints) {
    const Built b = Build(MeshScene(SixVertexMesh()));
    const FbxNode& g = *b.Objects("Geometry", "Mesh").at(0);
    EXPECT_EQ(g.properties[1].text, "quad");
    EXPECT_EQ(Child(g, "Vertices").properties[0].doubles.size(), 12u);
    EXPECT_EQ(Child(g, "PolygonVertexIndex").properties[0].ints, (std::vector<int32_t>{0, 1, -3, 2, 1, -4}));
    const FbxNode& normals = Child(g, "LayerElementNormal");
    EXPECT_EQ(Child(normals, "MappingInformationType").properties[0].text, "ByPolygonVertex");
    EXPECT_EQ(Child(normals, "ReferenceInformationType").properties[0].text, "Direct");
    EXPECT_EQ(Child(normals, "Normals").properties[0].doubles.size(), 18u);
    EXPECT_EQ(Child(normals, "Normals").properties[0].doubles[10], 1.0);  // vertex 3's normal (0, 1, 0)
    const FbxNode& uv = Child(g, "LayerElementUV");
    const auto& uvs = Child(uv, "UV").properties[0].doubles;
    ASSERT_EQ(uvs.size(), 12u);
    EXPECT_EQ(uvs[4], 0.25);
    EXPECT_EQ(uvs[5], 0.25);
    EXPECT_EQ(Child(uv, "UVIndex").properties[0].ints, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    const FbxNode& material = Child(g, "LayerElementMaterial");
    EXPECT_EQ(Child(material, "MappingInformationType").properties[0].text, "AllSame");
    EXPECT_EQ(Child(material, "Materials").properties[0].ints, (std::vector<int32_t>{0}));
    std::vector<std::string> layerTypes;
    for (const FbxNode& e : Child(g, "Layer").children)
        if (e.name == "LayerElement") layerTypes.push_back(Child(e, "Type").properties[0].text);
    EXPECT_EQ(layerTypes,
              (std::vector<std::string>{"LayerElementNormal", "LayerElementUV", "LayerElementMaterial"}));
    EXPECT_EQ(b.stats.controlPoints, 4);
    EXPECT_EQ(b.stats.polygons, 2);

    // No parts: the default material, connected to the model.
    const auto materials = b.Objects("Material");
    ASSERT_EQ(materials.size(), 1u);
    const FbxNode& m = *materials[0];
    EXPECT_EQ(m.properties[1].text, "default");
    EXPECT_EQ(PD(m, "DiffuseColor", 0), 1.0);
    EXPECT_EQ(PD(m, "EmissiveFactor"), 0.0);
    EXPECT_EQ(PD(m, "TransparencyFactor"), 0.0);
    EXPECT_EQ(PD(m, "Opacity"), 1.0);
    EXPECT_TRUE(b.Connected(m.properties[0].intValue, 1000000));
    EXPECT_TRUE(b.Connected(g.properties[0].intValue, 1000000));
}

TEST(FbxExport, GeometryEdgeCases) {
    Import::SceneMesh mesh = SixVertexMesh();
    mesh.normals.resize(15);  // 3 V - 3 floats: not written
    mesh.uvs.resize(10);
    mesh.indices = {0, 1, 9, 3, 4, 5, 2};  // an index past V reads vertex 0; the 7th is ignored
    FbxWriteOptions cm;
    cm.centimetres = true;
    Built b = Build(MeshScene(mesh), cm);
    const FbxNode& g = *b.Objects("Geometry").at(0);
    EXPECT_EQ(g.FindChild("LayerElementNormal"), nullptr);
    EXPECT_EQ(g.FindChild("LayerElementUV"), nullptr);
    EXPECT_EQ(Child(g, "PolygonVertexIndex").properties[0].ints, (std::vector<int32_t>{0, 1, -1, 2, 1, -4}));
    EXPECT_EQ(Child(g, "Vertices").properties[0].doubles[3], 100.0);
    EXPECT_EQ(Child(g, "Layer").children.size(), 2u);  // Version and the material element

    mesh.indices = {0, 1};
    b = Build(MeshScene(mesh));
    EXPECT_TRUE(b.Objects("Geometry").empty());
    EXPECT_TRUE(b.Objects("Material").empty());
    EXPECT_EQ(b.Objects("Model", "Mesh").size(), 1u);
}

TEST(FbxExport, MaterialSlotsAndSharedMaterials) {
    Scene s = MeshScene(SixVertexMesh());
    s.meshes[0].indices = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5};
    s.meshes[0].primitives = {{2, 0, 3}, {5, 3, 3}, {2, 6, 3}};  // the fourth triangle is uncovered
    for (int i = 0; i < 6; ++i) {
        Import::SceneMaterial m;
        m.name = i == 5 ? "" : "m" + std::to_string(i);
        s.materials.push_back(m);
    }
    s.materials[2].diffuse = {1, 0.5f, 0.25f, 0.25f};
    s.materials[2].emissive = {0.1f, 0, 0};
    s.materials[2].emissiveStrength = 5;
    s.materials[5].emissiveStrength = 5;
    s.nodes.push_back(Node("second"));
    s.nodes[1].mesh = 0;
    const Built b = Build(s);

    const FbxNode& g = *b.Objects("Geometry").at(0);
    const FbxNode& layer = Child(g, "LayerElementMaterial");
    EXPECT_EQ(Child(layer, "MappingInformationType").properties[0].text, "ByPolygon");
    EXPECT_EQ(Child(layer, "Materials").properties[0].ints, (std::vector<int32_t>{0, 1, 0, 2}));
    const auto materials = b.Objects("Material");
    ASSERT_EQ(materials.size(), 3u);  // m2, material (5), default; each once for two meshes
    EXPECT_EQ(materials[0]->properties[1].text, "m2");
    EXPECT_EQ(materials[1]->properties[1].text, "material");
    EXPECT_EQ(materials[2]->properties[1].text, "default");
    EXPECT_EQ(PD(*materials[0], "TransparencyFactor"), 0.75);
    EXPECT_EQ(PD(*materials[0], "Opacity"), 0.25);
    EXPECT_EQ(PD(*materials[0], "EmissiveFactor"), 5.0);
    EXPECT_EQ(PD(*materials[1], "EmissiveFactor"), 0.0);
    // Both models are connected to m2, in slot order after their geometry.
    const int64_t m2 = materials[0]->properties[0].intValue;
    EXPECT_TRUE(b.Connected(m2, 1000000));
    EXPECT_TRUE(b.Connected(m2, 1000001));
    std::vector<int64_t> firstModel;
    for (const auto& c : b.Connections())
        if (std::get<2>(c) == 1000000) firstModel.push_back(std::get<1>(c));
    EXPECT_EQ(firstModel, (std::vector<int64_t>{g.properties[0].intValue, m2, materials[1]->properties[0].intValue,
                                                 materials[2]->properties[0].intValue}));
    EXPECT_EQ(b.stats.materials, 3);
}

Scene SkinnedScene() {
    Scene s;
    s.nodes.push_back(Node("root"));
    s.nodes.push_back(Node("hip", 0));
    s.nodes[1].isBone = true;
    s.nodes[1].local.t = {0, 1, 0};
    s.nodes.push_back(Node("leg", 1));
    s.nodes[2].isBone = true;
    s.nodes[2].local.t = {0, -0.5f, 0};
    s.nodes.push_back(Node("spare", 1));
    s.nodes[3].isBone = true;
    s.nodes.push_back(Node("body", 0));
    s.nodes[4].mesh = 0;
    s.nodes[4].skin = 0;
    Import::SceneMesh mesh = SixVertexMesh();
    mesh.influences = 2;
    // Vertex 0 names slot 1 twice; vertex 5 has a zero weight and a slot past J.
    mesh.joints = {1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9};
    mesh.weights = {0.5f, 0.5f, 0.75f, 0.25f, 1, 0, 1, 0, 1, 0, 0, 1};
    s.meshes.push_back(mesh);
    Import::SceneSkin skin;
    skin.joints = {1, 2, -1};
    // Slot 0 has its own inverse bind (the joint one unit higher); slot 1 has none.
    skin.inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1};
    s.skins.push_back(skin);
    return s;
}

TEST(FbxExport, SkinClustersAndBindPose) {
    FbxWriteOptions cm;
    cm.centimetres = true;
    const Built b = Build(SkinnedScene(), cm);
    const auto skins = b.Objects("Deformer", "Skin");
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0]->properties[1].text, "body_skin");
    const int64_t geometry = b.Objects("Geometry").at(0)->properties[0].intValue;
    EXPECT_TRUE(b.Connected(skins[0]->properties[0].intValue, geometry));

    const auto clusters = b.Objects("Deformer", "Cluster");
    ASSERT_EQ(clusters.size(), 2u);  // slot 2 names no node
    const FbxNode& hip = *clusters[0];
    EXPECT_EQ(hip.properties[1].text, "hip");
    // Control points: v0, v1, v2 (= v3), v4 (its weights differ from v1's), v5.
    EXPECT_EQ(Child(hip, "Indexes").properties[0].ints, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Child(hip, "Weights").properties[0].doubles, (std::vector<double>{0.75, 1.0, 1.0}));
    // Link = mesh world x inverse(bind): the joint at height 2 at bind time, in centimetres.
    const auto& link = Child(hip, "TransformLink").properties[0].doubles;
    EXPECT_NEAR(link[13], 200.0, 1e-9);
    EXPECT_EQ(link[0], 1.0);
    EXPECT_NEAR(Child(hip, "Transform").properties[0].doubles[13], -200.0, 1e-9);
    const FbxNode& leg = *clusters[1];
    // Vertex 0 names the leg twice: one entry with the summed weight.
    EXPECT_EQ(Child(leg, "Indexes").properties[0].ints, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Child(leg, "Weights").properties[0].doubles, (std::vector<double>{1.0, 0.25}));
    // Without an inverse bind the current pose is the bind pose: world y = 0.5.
    EXPECT_NEAR(Child(leg, "TransformLink").properties[0].doubles[13], 50.0, 1e-9);
    EXPECT_TRUE(b.Connected(hip.properties[0].intValue, skins[0]->properties[0].intValue));
    EXPECT_TRUE(b.Connected(1000001, hip.properties[0].intValue));

    const auto poses = b.Objects("Pose");
    ASSERT_EQ(poses.size(), 1u);
    std::vector<int64_t> poseNodes;
    for (const FbxNode& c : poses[0]->children)
        if (c.name == "PoseNode") poseNodes.push_back(Child(c, "Node").properties[0].intValue);
    // The mesh, the two cluster joints, then the remaining joint.
    EXPECT_EQ(poseNodes, (std::vector<int64_t>{1000004, 1000001, 1000002, 1000003}));
    EXPECT_EQ(Child(*poses[0], "NbPoseNodes").properties[0].intValue, 4);
    EXPECT_EQ(b.stats.skins, 1);
    EXPECT_EQ(b.stats.clusters, 2);
}

TEST(FbxExport, NoPoseWithoutASkinnedMesh) {
    Scene s = SkinnedScene();
    s.meshes[0].influences = 0;
    s.meshes[0].joints.clear();
    s.meshes[0].weights.clear();
    const Built b = Build(s);
    EXPECT_TRUE(b.Objects("Deformer").empty());
    EXPECT_TRUE(b.Objects("Pose").empty());
}

TEST(FbxExport, BlendShapesAndTheirChannels) {
    Scene s = MeshScene(SixVertexMesh());
    Import::SceneMorphTarget smile;
    smile.name = "smile";
    smile.vertices = {5, 1, 40};  // vertex 40 is out of range
    smile.positions = {0, 0, 0.5f, 0.25f, 0, 0, 1, 1, 1};
    smile.weight = 0.25f;
    Import::SceneMorphTarget still;
    still.name = "still";
    s.meshes[0].morphs = {smile, still};
    FbxWriteOptions cm;
    cm.centimetres = true;
    const Built b = Build(s, cm);

    const auto blend = b.Objects("Deformer", "BlendShape");
    ASSERT_EQ(blend.size(), 1u);
    const auto channels = b.Objects("Deformer", "BlendShapeChannel");
    const auto shapes = b.Objects("Geometry", "Shape");
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->properties[0].intValue, channels[0]->properties[0].intValue + 1);
    EXPECT_EQ(channels[1]->properties[0].intValue, channels[0]->properties[0].intValue + 2);
    EXPECT_EQ(Child(*channels[0], "DeformPercent").properties[0].doubleValue, 25.0);
    EXPECT_EQ(PD(*channels[0], "DeformPercent"), 25.0);
    EXPECT_EQ(Child(*channels[0], "FullWeights").properties[0].doubles, (std::vector<double>{100.0}));
    // Vertex 1 moves, so it no longer welds with vertex 4: 5 control points.
    EXPECT_EQ(Child(*shapes[0], "Indexes").properties[0].ints, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(Child(*shapes[0], "Vertices").properties[0].doubles, (std::vector<double>{25, 0, 0, 0, 0, 50}));
    EXPECT_TRUE(Child(*shapes[1], "Indexes").properties[0].ints.empty());
    EXPECT_TRUE(b.Connected(channels[0]->properties[0].intValue, blend[0]->properties[0].intValue));
    EXPECT_TRUE(b.Connected(shapes[0]->properties[0].intValue, channels[0]->properties[0].intValue));
    EXPECT_EQ(b.stats.blendShapeChannels, 2);
    EXPECT_EQ(b.stats.controlPoints, 5);
}

TEST(FbxExport, TexturesAreWrittenReferencedAndEmbedded) {
    TempDir dir;
    fs::create_directories(dir.path() / "tex");
    { std::ofstream(dir / "tex/a.png", std::ios::binary) << "PNGA"; }
    fs::create_directories(dir.path() / "other");
    { std::ofstream(dir / "other/b.png", std::ios::binary) << "PNGB"; }
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);

    Scene s = MeshScene(SixVertexMesh());
    s.meshes[0].primitives = {{0, 0, 3}, {1, 3, 3}};
    s.textures.resize(5);
    s.textures[2].data = {'P', 'N', 'G', '2'};
    s.textures[2].mime = "image/png";
    s.textures[3].name = "skin:main";
    s.textures[3].data = {'J'};
    s.textures[3].mime = "image/jpeg";
    s.textures[0].path = dir / "tex/a.png";
    s.textures[1].path = dir / "other/../other/b.png";
    s.textures[4].path = dir / "pipe.png";  // not a regular file: referenced, never read
    Import::SceneMaterial a, c;
    a.texture = 2;
    a.emissiveTexture = 0;
    a.alphaMode = 1;
    c.texture = 3;
    c.emissiveTexture = 4;
    s.materials = {a, c};
    const std::string path = dir / "hero.fbx";
    const Built b = Build(s, {}, path);

    EXPECT_TRUE(fs::exists(dir.path() / "hero_2.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "hero_skin_main.jpg"));
    EXPECT_EQ(b.stats.writtenFiles, (std::vector<std::string>{dir / "hero_2.png", dir / "hero_skin_main.jpg"}));
    const auto videos = b.Objects("Video");
    const auto textures = b.Objects("Texture");
    ASSERT_EQ(videos.size(), 4u);
    ASSERT_EQ(textures.size(), 4u);
    std::vector<std::string> references;
    for (const FbxNode* t : textures) references.push_back(Child(*t, "FileName").properties[0].text);
    EXPECT_EQ(references, (std::vector<std::string>{"hero_2.png", "tex/a.png", "hero_skin_main.jpg", "pipe.png"}));
    EXPECT_EQ(textures[0]->properties[1].text, "hero_2");
    EXPECT_EQ(textures[2]->properties[1].text, "skin:main");
    EXPECT_EQ(Child(*videos[1], "Content").properties[0].text, "PNGA");
    EXPECT_EQ(Child(*videos[0], "Content").properties[0].text, "PNG2");
    EXPECT_EQ(videos[3]->FindChild("Content"), nullptr);
    EXPECT_EQ(b.stats.embeddedMedia, 3);
    // Material, base video and texture, emissive video and texture.
    const int64_t m0 = b.Objects("Material")[0]->properties[0].intValue;
    EXPECT_EQ(videos[0]->properties[0].intValue, m0 + 1);
    EXPECT_EQ(textures[0]->properties[0].intValue, m0 + 2);
    EXPECT_TRUE(b.Connected(m0 + 2, m0, "DiffuseColor"));
    EXPECT_TRUE(b.Connected(m0 + 2, m0, "TransparentColor"));
    EXPECT_TRUE(b.Connected(m0 + 4, m0, "EmissiveColor"));
    EXPECT_TRUE(b.Connected(m0 + 1, m0 + 2));

    // A texture outside the FBX folder is referenced by its file name.
    s.textures[0].path = (dir.path() / "other/b.png").string();
    const Built outside = Build(s, {}, dir / "tex/hero.fbx");
    EXPECT_EQ(Child(*outside.Objects("Texture")[1], "RelativeFilename").properties[0].text, "b.png");

    // ASCII never embeds.
    FbxWriteOptions ascii;
    ascii.binary = false;
    const Built text = Build(s, ascii, path);
    for (const FbxNode* v : text.Objects("Video")) EXPECT_EQ(v->FindChild("Content"), nullptr);
    EXPECT_EQ(text.stats.embeddedMedia, 0);
}

TEST(FbxExport, OnlyRegularImageFilesOfBoundedSizeAreEmbedded) {
    TempDir dir;
    const std::string huge = dir / "huge.png";
    { std::ofstream(huge, std::ios::binary) << "x"; }
    fs::resize_file(huge, kFbxMaxEmbeddedImageBytes + 1);  // sparse: takes no disk space
    const std::string small = dir / "small.png";
    { std::ofstream(small, std::ios::binary) << std::string(1000, 's'); }
    fs::create_directories(dir.path() / "folder.png");
    ASSERT_EQ(::mkfifo((dir / "out_3.png").c_str(), 0600), 0);  // where an embedded image would go

    Scene s = MeshScene(SixVertexMesh());
    s.meshes[0].primitives = {{0, 0, 3}, {1, 3, 3}};
    s.textures.resize(4);
    s.textures[3].data = {'P'};
    s.textures[0].path = huge;
    s.textures[1].path = small;
    s.textures[2].path = dir / "folder.png";
    Import::SceneMaterial a, b;
    a.texture = 0;
    a.emissiveTexture = 1;
    b.texture = 2;
    b.emissiveTexture = 3;
    s.materials = {a, b};
    const Built built = Build(s, {}, dir / "out.fbx");
    const auto videos = built.Objects("Video");
    ASSERT_EQ(videos.size(), 4u);
    // The pipe in the way is neither opened nor listed; the bytes are still embedded.
    EXPECT_TRUE(built.stats.writtenFiles.empty());
    EXPECT_EQ(Child(*videos[3], "RelativeFilename").properties[0].text, "out_3.png");
    EXPECT_EQ(Child(*videos[3], "Content").properties[0].text, "P");
    EXPECT_EQ(videos[0]->FindChild("Content"), nullptr);
    EXPECT_EQ(Child(*videos[0], "Filename").properties[0].text, "huge.png");
    EXPECT_EQ(Child(*videos[1], "Content").properties[0].text.size(), 1000u);
    EXPECT_EQ(videos[2]->FindChild("Content"), nullptr);
    EXPECT_EQ(built.stats.embeddedMedia, 2);
}

Scene AnimatedScene() {
    Scene s = MeshScene(SixVertexMesh());
    Import::SceneMorphTarget smile;
    smile.name = "smile";
    smile.vertices = {0};
    smile.positions = {0, 0, 1};
    s.meshes[0].morphs = {smile};
    s.nodes.push_back(Node("arm", 0));
    Import::SceneAnimation walk;
    walk.name = "walk";
    walk.duration = 2.0f;
    Import::AnimationChannel t;
    t.node = 1;
    t.path = Import::AnimationChannel::Translation;
    t.interpolation = Import::AnimationChannel::CubicSpline;
    t.times = {1.0f / 30.0f, 1.5f};
    t.values = {9, 9, 9, 1, 0, 0, 9, 9, 9, 9, 9, 9, 2, 0, 0};  // the second key's out-tangent is missing
    Import::AnimationChannel r;
    r.node = 1;
    r.path = Import::AnimationChannel::Rotation;
    r.times = {0.0f, 0.5f, 1.0f};
    const float c = 0.9998477f, sn = 0.0174524f;  // 178 degrees about X, then its negation, then 182
    r.values = {c, 0, 0, sn, -c, 0, 0, -sn, c, 0, 0, -sn};
    Import::AnimationChannel r2 = r;
    r2.values.assign(12, 0.0f);
    Import::AnimationChannel w;
    w.node = 0;
    w.path = Import::AnimationChannel::MorphWeight;
    w.morph = "smile";
    w.times = {0.0f, 1.0f};
    w.values = {0.5f};  // the second key's value is missing
    Import::AnimationChannel missing = w;
    missing.morph = "frown";
    Import::AnimationChannel scale;
    scale.node = 1;
    scale.path = Import::AnimationChannel::Scale;
    scale.times = {0.0f};
    scale.values = {2, 2, 2};
    walk.channels = {t, r, r2, w, missing, scale};
    Import::SceneAnimation empty;
    empty.channels.push_back(Import::AnimationChannel());
    empty.channels[0].node = 1;
    Import::SceneAnimation unnamed;
    unnamed.channels = {scale};
    s.animations = {empty, walk, unnamed};
    return s;
}

const FbxNode& CurveOf(const Built& b, int64_t curveNode, const std::string& component) {
    for (const auto& c : b.Connections())
        if (std::get<2>(c) == curveNode && std::get<3>(c) == component) return b.Object(std::get<1>(c));
    throw std::runtime_error("no curve " + component);
}

TEST(FbxExport, AnimationStacksCurvesAndKeys) {
    FbxWriteOptions cm;
    cm.centimetres = true;
    const Built b = Build(AnimatedScene(), cm);
    const auto stacks = b.Objects("AnimationStack");
    ASSERT_EQ(stacks.size(), 2u);  // the animation without keys is no take
    EXPECT_EQ(stacks[0]->properties[1].text, "walk");
    EXPECT_EQ(stacks[1]->properties[1].text, "Take 001");
    EXPECT_EQ(P(*stacks[0], "LocalStart")[0].intValue, 0);
    EXPECT_EQ(P(*stacks[0], "LocalStop")[0].intValue, 2 * kSecond);
    EXPECT_EQ(P(*stacks[0], "ReferenceStop")[0].intValue, 2 * kSecond);
    const int64_t layer = b.Objects("AnimationLayer")[0]->properties[0].intValue;
    EXPECT_EQ(layer, stacks[0]->properties[0].intValue + 1);
    EXPECT_TRUE(b.Connected(layer, stacks[0]->properties[0].intValue));

    std::vector<const FbxNode*> nodes = b.Objects("AnimationCurveNode");
    std::vector<std::string> names;
    for (const FbxNode* n : nodes) names.push_back(n->properties[1].text);
    // T, R (once for two rotation channels), DeformPercent, S; then the second take's S.
    EXPECT_EQ(names, (std::vector<std::string>{"T", "R", "DeformPercent", "S", "S"}));

    const FbxNode& tNode = *nodes[0];
    EXPECT_TRUE(b.Connected(tNode.properties[0].intValue, layer));
    EXPECT_TRUE(b.Connected(tNode.properties[0].intValue, 1000001, "Lcl Translation"));
    EXPECT_EQ(PD(tNode, "d|X"), 100.0);
    const FbxNode& tx = CurveOf(b, tNode.properties[0].intValue, "d|X");
    EXPECT_EQ(tx.properties[0].intValue, tNode.properties[0].intValue + 1);
    // Key times are floats: 1/30 s arrives as the float nearest to it.
    EXPECT_EQ(Child(tx, "KeyTime").properties[0].longs,
              (std::vector<int64_t>{FbxTicks(static_cast<double>(1.0f / 30.0f)), 69279237000}));
    EXPECT_EQ(Child(tx, "KeyValueFloat").properties[0].floats, (std::vector<float>{100, 200}));
    EXPECT_EQ(Child(tx, "KeyAttrFlags").properties[0].ints, (std::vector<int32_t>{4}));
    EXPECT_EQ(Child(tx, "KeyAttrRefCount").properties[0].ints, (std::vector<int32_t>{2}));
    const auto& data = Child(tx, "KeyAttrDataFloat").properties[0].floats;
    ASSERT_EQ(data.size(), 4u);
    uint32_t bits;
    std::memcpy(&bits, &data[2], 4);
    EXPECT_EQ(bits, 0x0D050D05u);
    EXPECT_EQ(Child(tx, "Default").properties[0].doubleValue, 100.0);

    // q, -q and a further turn: continuous degrees about X.
    const auto& rx = Child(CurveOf(b, nodes[1]->properties[0].intValue, "d|X"), "KeyValueFloat").properties[0].floats;
    ASSERT_EQ(rx.size(), 3u);
    EXPECT_NEAR(rx[0], 178.0, 1e-3);
    EXPECT_NEAR(rx[1], 178.0, 1e-3);
    EXPECT_NEAR(rx[2], 182.0, 1e-3);

    const FbxNode& weight = *nodes[2];
    const int64_t channel = b.Objects("Deformer", "BlendShapeChannel")[0]->properties[0].intValue;
    EXPECT_TRUE(b.Connected(weight.properties[0].intValue, channel, "DeformPercent"));
    EXPECT_EQ(Child(CurveOf(b, weight.properties[0].intValue, "d|DeformPercent"), "KeyValueFloat").properties[0].floats,
              (std::vector<float>{50, 0}));
    EXPECT_EQ(Child(CurveOf(b, nodes[3]->properties[0].intValue, "d|Y"), "KeyValueFloat").properties[0].floats,
              (std::vector<float>{2}));

    EXPECT_EQ(b.stats.animationStacks, 2);
    EXPECT_EQ(b.stats.animationCurves, 3 + 3 + 1 + 3 + 3);
    EXPECT_EQ(b.stats.animationKeys, 6 + 9 + 2 + 3 + 3);

    const FbxNode& takes = b.Section("Takes");
    EXPECT_EQ(Child(takes, "Current").properties[0].text, "walk");
    const FbxNode& take = Child(takes, "Take");
    EXPECT_EQ(Child(take, "FileName").properties[0].text, "walk.tak");
    EXPECT_EQ(Child(take, "LocalTime").properties[1].intValue, 2 * kSecond);
    EXPECT_EQ(P(b.Section("GlobalSettings"), "TimeSpanStop")[0].intValue, 2 * kSecond);
    const FbxNode& document = Child(b.Section("Documents"), "Document");
    EXPECT_EQ(P(document, "ActiveAnimStackName")[0].text, "walk");
}

TEST(FbxExport, StopIsTheLastKeyWhenTheDurationIsShorter) {
    Scene s = AnimatedScene();
    s.animations[1].duration = 1.0f;
    s.animations[1].name = "a/b:c";
    const Built b = Build(s);
    EXPECT_EQ(P(*b.Objects("AnimationStack")[0], "LocalStop")[0].intValue, 69279237000);
    EXPECT_EQ(Child(Child(b.Section("Takes"), "Take"), "FileName").properties[0].text, "a_b_c.tak");
}

TEST(FbxExport, SectionsOfASceneWithoutAnimation) {
    Scene s;
    s.nodes.push_back(Node("only"));
    FbxWriteOptions options;
    options.frameRate = 29.97;
    const Built b = Build(s, options);
    std::vector<std::string> names;
    for (const FbxNode& n : b.top) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"FBXHeaderExtension", "FileId", "CreationTime", "Creator",
                                               "GlobalSettings", "Documents", "References", "Definitions", "Objects",
                                               "Connections", "Takes"}));
    const FbxNode& settings = b.Section("GlobalSettings");
    EXPECT_EQ(P(settings, "TimeMode")[0].intValue, 14);
    EXPECT_EQ(PD(settings, "CustomFrameRate"), 29.97);
    EXPECT_EQ(P(settings, "TimeSpanStart")[0].intValue, 0);
    EXPECT_EQ(P(settings, "TimeSpanStop")[0].intValue, kSecond);
    const FbxNode& takes = b.Section("Takes");
    ASSERT_EQ(takes.children.size(), 1u);
    EXPECT_EQ(Child(takes, "Current").properties[0].text, "");
    options.frameRate = 24;
    EXPECT_EQ(P(Build(s, options).Section("GlobalSettings"), "TimeMode")[0].intValue, 11);
}

TEST(FbxExport, DefinitionsCountEveryObjectInByteOrder) {
    const Built b = Build(AnimatedScene());
    const FbxNode& definitions = b.Section("Definitions");
    EXPECT_EQ(Child(definitions, "Count").properties[0].intValue,
              1 + static_cast<int32_t>(b.Section("Objects").children.size()));
    std::vector<std::string> types;
    for (const FbxNode& c : definitions.children)
        if (c.name == "ObjectType") types.push_back(c.properties[0].text);
    EXPECT_EQ(types, (std::vector<std::string>{"GlobalSettings", "AnimationCurve", "AnimationCurveNode",
                                               "AnimationLayer", "AnimationStack", "Deformer", "Geometry", "Material",
                                               "Model"}));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FbxExport, WrittenFilesPassTheCheckAndRepeatByteForByte) {
    TempDir dir;
    Scene s = AnimatedScene();
    s.textures.resize(1);
    s.textures[0].data = {'P', 'N', 'G'};
    s.materials.resize(1);
    s.materials[0].texture = 0;
    s.meshes[0].primitives = {{0, 0, 6}};
    for (bool binary : {true, false}) {
        FbxWriteOptions options;
        options.binary = binary;
        const std::string path = dir / (binary ? "a.fbx" : "a_ascii.fbx");
        std::string message;
        FbxExportStats stats;
        ASSERT_TRUE(WriteFbxFile(path, s, message, options, &stats)) << message;
        const std::string first = ReadFile(path);
        ASSERT_TRUE(WriteFbxFile(path, s, message, options, nullptr)) << message;
        EXPECT_EQ(ReadFile(path), first);

        FbxCheckResult check;
        EXPECT_TRUE(CheckFbxFile(path, check)) << check.message;
        EXPECT_EQ(check.binary, binary);
        EXPECT_EQ(check.version, 7400);
        const std::string image = binary ? "a_0.png" : "a_ascii_0.png";
        EXPECT_EQ(check.fileNames, (std::vector<std::string>{image, image, image, image, image}));
        EXPECT_EQ(check.embeddedContents, binary ? 1 : 0);
        EXPECT_EQ(stats.writtenFiles, (std::vector<std::string>{dir / image}));
        EXPECT_EQ(stats.geometries, 1);
    }
}

TEST(FbxExport, EntryFailures) {
    TempDir dir;
    std::string message;
    FbxExportStats stats;
    stats.models = 9;
    EXPECT_FALSE(WriteFbxFile(dir / "empty.fbx", Scene(), message, {}, &stats));
    EXPECT_EQ(message, "There is nothing to export.");
    EXPECT_EQ(stats.models, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "empty.fbx"));

    const Scene s = MeshScene(SixVertexMesh());
    const std::string missing = dir / "no/such/folder/x.fbx";
    EXPECT_FALSE(WriteFbxFile(missing, s, message, {}));
    EXPECT_EQ(message, "The file can't be written: " + missing);

    // An output of the size limit or more is refused, and an existing file stays.
    const std::string kept = dir / "kept.fbx";
    { std::ofstream(kept) << "old"; }
    for (bool binary : {true, false}) {
        FbxWriteOptions options;
        options.binary = binary;
        EXPECT_FALSE(WriteFbxFileLimited(kept, s, message, options, nullptr, 1000));
        EXPECT_NE(message.find("4 GiB"), std::string::npos);
        EXPECT_EQ(ReadFile(kept), "old");
    }
    EXPECT_TRUE(WriteFbxFile(kept, s, message, {}));
    EXPECT_NE(ReadFile(kept), "old");
}

}  // namespace
}  // namespace CppProject
