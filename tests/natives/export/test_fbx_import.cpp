// FBX scene records and import on documents made here: transform stacks,
// units and axes, curves and layers, cameras, baking, meshes, skins, blend
// shapes, materials, textures and the import warnings.
#include "runtime/natives/export/fbx_import.h"
#include "runtime/natives/export/fbx_import_context.h"
#include "runtime/natives/export/fbx_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace CppProject {
namespace {

namespace fs = std::filesystem;
using Import::Scene;

constexpr int64_t kSecond = 46186158000LL;

// A small FBX document built record by record.
struct Fixture {
    FbxDocument doc;
    FbxNode* settings = nullptr;
    FbxNode* objects = nullptr;
    FbxNode* conns = nullptr;
    int64_t next = 100;

    Fixture() {
        doc.binary = true;
        doc.version = 7400;
        doc.nodes.Add("FBXHeaderExtension").AddChild("FBXVersion").AddInt(7400);
        settings = &doc.nodes.Add("GlobalSettings").AddChild("Properties70");
        settings->AddPDouble("UnitScaleFactor", "double", "Number", "", 100);
        objects = &doc.nodes.Add("Objects");
        conns = &doc.nodes.Add("Connections");
    }
    FbxNode& Obj(const char* rec, const std::string& name, const char* cls, const char* sub, int64_t& id) {
        id = next++;
        FbxNode& n = objects->AddChild(rec);
        n.AddLong(id).AddObjectName(name, cls).AddString(sub);
        return n;
    }
    static FbxNode& Props(FbxNode& obj) {
        FbxNode* p = obj.FindChild("Properties70");
        return p ? *p : obj.AddChild("Properties70");
    }
    void OO(int64_t a, int64_t b) { conns->AddChild("C").AddString("OO").AddLong(a).AddLong(b); }
    void OP(int64_t a, int64_t b, const char* p) { conns->AddChild("C").AddString("OP").AddLong(a).AddLong(b).AddString(p); }
    int64_t Model(const std::string& name, int64_t parent = 0, FbxVec3 t = {}, FbxVec3 r = {}, const char* sub = "Null") {
        int64_t id;
        FbxNode& m = Obj("Model", name, "Model", sub, id);
        FbxNode& p = Props(m);
        p.AddPVector("Lcl Translation", "Lcl Translation", "", "A", t.x, t.y, t.z);
        p.AddPVector("Lcl Rotation", "Lcl Rotation", "", "A", r.x, r.y, r.z);
        OO(id, parent);
        return id;
    }
    FbxNode* Record(int64_t id) {
        for (FbxNode& n : objects->children)
            if (n.properties[0].intValue == id) return &n;
        return nullptr;
    }
    int64_t Mesh(int64_t model, const std::string& name, std::vector<double> verts, std::vector<int32_t> pvi) {
        int64_t id;
        FbxNode& g = Obj("Geometry", name, "Geometry", "Mesh", id);
        g.AddChild("Vertices").AddDoubleArray(std::move(verts));
        g.AddChild("PolygonVertexIndex").AddIntArray(std::move(pvi));
        OO(id, model);
        return id;
    }
    static void Layer(FbxNode& geo, const char* rec, const char* mapping, const char* ref, const char* valuesName,
                      std::vector<double> values, const char* indexName = nullptr, std::vector<int32_t> index = {}) {
        FbxNode& l = geo.AddChild(rec);
        l.AddInt(0);
        l.AddChild("MappingInformationType").AddString(mapping);
        l.AddChild("ReferenceInformationType").AddString(ref);
        l.AddChild(valuesName).AddDoubleArray(std::move(values));
        if (indexName) l.AddChild(indexName).AddIntArray(std::move(index));
    }
    int64_t Triangle(const std::string& name, int64_t model) {
        return Mesh(model, name, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3});
    }
    FbxScene Records(FbxLoadOptions o = FbxLoadOptions()) {
        FbxScene s;
        std::string error;
        EXPECT_TRUE(BuildFbxScene(doc, o, s, error)) << error;
        return s;
    }
    Scene Imported(const FbxImportOptions& o = FbxImportOptions(), const std::string& path = "/tmp/none/x.fbx") {
        FbxScene s = Records();
        Scene out;
        std::string error;
        EXPECT_TRUE(Import::ConvertLoadedFbx(&s, "", path, out, error, o, nullptr)) << error;
        return out;
    }
};

bool HasWarning(const Scene& s, const std::string& text) {
    return std::find(s.warnings().begin(), s.warnings().end(), text) != s.warnings().end();
}

void ExpectNear(FbxVec3 a, FbxVec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

int32_t NodeNamed(const FbxScene& s, const std::string& name) {
    for (size_t i = 0; i < s.nodes.size(); ++i)
        if (s.nodes[i].name == name) return int32_t(i);
    return -1;
}

// ------------------------------------------------------------------ records

TEST(FbxRecords, TransformStackWithPivotsAndExtraRotations) {
    struct Case {
        const char* what;
        std::function<void(FbxNode&)> props;
        FbxVec3 point, expected;
    };
    const std::vector<Case> cases = {
        {"rotation about a pivot",
         [](FbxNode& p) {
             p.AddPVector("Lcl Translation", "", "", "A", 1, 0, 0);
             p.AddPVector("Lcl Rotation", "", "", "A", 0, 0, 90);
             p.AddPVector("RotationPivot", "", "", "", 1, 0, 0);
         },
         {2, 0, 0}, {2, 1, 0}},
        {"pre-rotation before the rotation",
         [](FbxNode& p) {
             p.AddPVector("PreRotation", "", "", "", 0, 0, 90);
             p.AddPVector("Lcl Rotation", "", "", "A", 90, 0, 0);
         },
         {0, 1, 0}, {0, 0, 1}},
        {"post-rotation undone after the rotation",
         [](FbxNode& p) { p.AddPVector("PostRotation", "", "", "", 0, 0, 90); }, {1, 0, 0}, {0, -1, 0}},
        {"XYZ order applies X first",
         [](FbxNode& p) { p.AddPVector("Lcl Rotation", "", "", "A", 90, 90, 0); }, {0, 1, 0}, {1, 0, 0}},
        {"ZYX order applies Z first",
         [](FbxNode& p) {
             p.AddPVector("Lcl Rotation", "", "", "A", 90, 90, 0);
             p.AddPInt("RotationOrder", "enum", "", 5);
         },
         {0, 1, 0}, {0, 0, 1}},
        {"a parent's scale left out of the inheritance",
         [](FbxNode& p) {
             p.AddPVector("Lcl Translation", "", "", "A", 1, 0, 0);
             p.AddPInt("InheritType", "enum", "", 2);
         },
         {1, 0, 0}, {1.5, 0, 0}},
        {"scaling about a pivot with an offset",
         [](FbxNode& p) {
             p.AddPVector("Lcl Scaling", "", "", "A", 2, 2, 2);
             p.AddPVector("ScalingPivot", "", "", "", 1, 0, 0);
             p.AddPVector("ScalingOffset", "", "", "", 0, 3, 0);
         },
         {2, 0, 0}, {3, 3, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        int64_t id;
        FbxNode& m = f.Obj("Model", "N", "Model", "Null", id);
        c.props(Fixture::Props(m));
        // Under a parent scaled by 2, which the world matrix takes off again.
        int64_t parent = f.Model("Parent");
        Fixture::Props(*f.Record(parent)).AddPVector("Lcl Scaling", "", "", "A", 2, 2, 2);
        f.OO(id, parent);
        FbxScene s = f.Records();
        int32_t n = NodeNamed(s, "N");
        ASSERT_GE(n, 0);
        SCOPED_TRACE(c.what);
        FbxMatrix world = FbxMatrixMul(FbxMatrixInvert(s.nodes[NodeNamed(s, "Parent")].nodeToWorld), s.nodes[n].nodeToWorld);
        ExpectNear(FbxTransformPosition(world, c.point), c.expected);
        // The rest transform reproduces the matrix (inheriting the parent's scale, as usual).
        ExpectNear(FbxTransformPosition(FbxMatrixFromTransform(s.nodes[n].localTransform), c.point),
                   FbxTransformPosition(s.nodes[n].nodeToParent, c.point));
        if (std::string(c.what).find("parent's scale") != std::string::npos) {
            // World: the parent's scale 2 applies to the translation only.
            ExpectNear(FbxTransformPosition(s.nodes[n].nodeToWorld, {1, 0, 0}), {3, 0, 0});
        }
    }
}

TEST(FbxRecords, UnitsAxesAndGeometryTransformsReachTheGeometry) {
    Fixture f;
    f.settings->children.clear();
    f.settings->AddPDouble("UnitScaleFactor", "double", "Number", "", 1);  // centimetres
    f.settings->AddPInt("UpAxis", "int", "Integer", 2);
    f.settings->AddPInt("FrontAxis", "int", "Integer", 1);
    f.settings->AddPInt("FrontAxisSign", "int", "Integer", -1);
    int64_t model = f.Model("Box", 0, {0, 0, 100});
    Fixture::Props(*f.Record(model)).AddPVector("GeometricTranslation", "", "", "", 0, 0, 50);
    f.Mesh(model, "Box", {0, 0, 100, 100, 0, 0, 0, 100, 0}, {0, 1, -3});
    FbxScene s = f.Records();
    EXPECT_DOUBLE_EQ(s.settings.unitMeters, 0.01);
    int32_t n = NodeNamed(s, "Box");
    // Z up in the file is Y up here; centimetres become metres.
    ExpectNear(s.nodes[n].localTransform.translation, {0, 1, 0});
    ASSERT_EQ(s.meshes.size(), 1u);
    ExpectNear(s.meshes[0].vertices[0], {0, 1.5, 0});
    ExpectNear(s.meshes[0].vertices[1], {1, 0.5, 0});
    ExpectNear(s.meshes[0].vertices[2], {0, 0.5, -1});  // the file's front is -Y
}

FbxCurve MakeCurve(std::vector<double> t, std::vector<float> v, std::vector<uint32_t> flags,
                   std::vector<std::array<float, 4>> data = {}) {
    FbxCurve c;
    c.times = std::move(t);
    c.values = std::move(v);
    c.flags = std::move(flags);
    c.data = data.empty() ? std::vector<std::array<float, 4>>(c.times.size(), {0, 0, 0.3333f, 0}) : data;
    return c;
}

TEST(FbxRecords, CurvesEvaluateConstantLinearAndCubicKeys) {
    float weights;
    uint32_t bits = 2000u | (2000u << 16);  // both weights 0.2
    std::memcpy(&weights, &bits, 4);
    struct Case {
        const char* what;
        FbxCurve curve;
        double time, expected, tolerance;
    };
    const std::vector<Case> cases = {
        {"before the first key", MakeCurve({1, 2}, {5, 7}, {4, 4}), 0, 5, 0},
        {"after the last key", MakeCurve({1, 2}, {5, 7}, {4, 4}), 3, 7, 0},
        {"linear", MakeCurve({0, 2}, {0, 10}, {4, 4}), 0.5, 2.5, 1e-12},
        {"constant", MakeCurve({0, 2}, {1, 10}, {2, 2}), 1.9, 1, 0},
        {"constant next", MakeCurve({0, 2}, {1, 10}, {0x102, 2}), 0.1, 10, 0},
        {"flat cubic is symmetric", MakeCurve({0, 1}, {0, 1}, {8, 8}), 0.5, 0.5, 1e-6},
        {"flat cubic eases in", MakeCurve({0, 1}, {0, 1}, {8, 8}), 0.1, 0.028, 1e-3},
        {"cubic following its slopes", MakeCurve({0, 1}, {0, 1}, {8, 8}, {{{1, 1, 0.3333f, 0}}, {{0, 0, 0.3333f, 0}}}),
         0.3, 0.3, 1e-3},
        {"weighted cubic", MakeCurve({0, 1}, {0, 1}, {8 | 0x3000000, 8}, {{{0, 0, weights, 0}}, {{0, 0, 0, 0}}}), 0.5,
         0.5, 1e-6},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, c.tolerance) << c.what;
}

// A stack with one layer per entry; each layer animates the node's X translation with one linear curve.
struct LayerSpec {
    double weight;
    int blendMode;
    std::vector<int64_t> times;
    std::vector<float> values;
};
int64_t AnimateX(Fixture& f, int64_t model, const char* prop, std::vector<LayerSpec> layers, int64_t start = 0,
                 int64_t stop = kSecond) {
    int64_t stack;
    FbxNode& st = f.Obj("AnimationStack", "Take", "AnimStack", "", stack);
    Fixture::Props(st).AddPTime("LocalStart", start).AddPTime("LocalStop", stop);
    for (const LayerSpec& l : layers) {
        int64_t layer, cn, curve;
        FbxNode& ln = f.Obj("AnimationLayer", "L", "AnimLayer", "", layer);
        Fixture::Props(ln).AddPDouble("Weight", "Number", "", "A", l.weight * 100);
        Fixture::Props(ln).AddPInt("BlendMode", "enum", "", l.blendMode);
        f.OO(layer, stack);
        FbxNode& cnn = f.Obj("AnimationCurveNode", "T", "AnimCurveNode", "", cn);
        Fixture::Props(cnn).AddPDouble("d|X", "Number", "", "A", 0);
        f.OO(cn, layer);
        f.OP(cn, model, prop);
        FbxNode& c = f.Obj("AnimationCurve", "", "AnimCurve", "", curve);
        c.AddChild("KeyTime").AddLongArray(l.times);
        c.AddChild("KeyValueFloat").AddFloatArray(l.values);
        c.AddChild("KeyAttrFlags").AddIntArray({4});
        c.AddChild("KeyAttrDataFloat").AddFloatArray({0, 0, 0, 0});
        c.AddChild("KeyAttrRefCount").AddIntArray({int32_t(l.times.size())});
        f.OP(curve, cn, "d|X");
    }
    return stack;
}

TEST(FbxRecords, LayersBlendAndEvaluationFollowsTheHierarchy) {
    Fixture f;
    int64_t parent = f.Model("P", 0, {0, 0, 0});
    f.Model("C", parent, {0, 1, 0});
    AnimateX(f, parent, "Lcl Translation",
             {{1.0, 1, {0, kSecond}, {0, 10}}, {0.5, 0, {0, kSecond}, {4, 4}}, {0.5, 1, {0, kSecond}, {20, 20}}});
    FbxScene s = f.Records();
    std::vector<FbxEvaluatedNode> ev;
    ASSERT_TRUE(EvaluateFbxScene(s, 0, 0.5, ev));
    // Base 5, plus half of the additive 4, then halfway to the override 20.
    int32_t p = NodeNamed(s, "P"), c = NodeNamed(s, "C");
    EXPECT_NEAR(ev[p].local.translation.x, (5 + 2 + 20) / 2.0, 1e-9);
    ExpectNear(ev[c].nodeToWorld.cols[3], {13.5, 1, 0});
    EXPECT_FALSE(EvaluateFbxScene(s, 1, 0.0, ev));
}

TEST(FbxRecords, CameraApertureModes) {
    struct Case {
        const char* what;
        std::function<void(FbxNode&)> props;
        double fovY;
        bool ortho;
    };
    const double r2d = 180.0 / 3.141592653589793;
    const std::vector<Case> cases = {
        {"vertical", [](FbxNode& p) { p.AddPInt("ApertureMode", "enum", "", 2); p.AddPDouble("FieldOfView", "", "", "A", 50); }, 50, false},
        {"horizontal with aspect 2",
         [](FbxNode& p) {
             p.AddPInt("ApertureMode", "enum", "", 1);
             p.AddPDouble("FieldOfView", "", "", "A", 90);
             p.AddPDouble("AspectWidth", "", "", "", 2);
             p.AddPDouble("AspectHeight", "", "", "", 1);
         },
         2 * std::atan(0.5) * r2d, false},
        {"horizontal and vertical",
         [](FbxNode& p) { p.AddPInt("ApertureMode", "enum", "", 0); p.AddPDouble("FieldOfViewY", "", "", "A", 40); }, 40, false},
        {"focal length",
         [](FbxNode& p) {
             p.AddPInt("ApertureMode", "enum", "", 3);
             p.AddPDouble("FocalLength", "", "", "A", 35);
             p.AddPDouble("FilmHeight", "", "", "", 24 / 25.4);
             p.AddPInt("CameraProjectionType", "enum", "", 1);
         },
         2 * std::atan(12.0 / 35) * r2d, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        int64_t model = f.Model("Cam"), attr;
        c.props(Fixture::Props(f.Obj("NodeAttribute", "Cam", "NodeAttribute", "Camera", attr)));
        f.OO(attr, model);
        FbxScene s = f.Records();
        ASSERT_EQ(s.cameras.size(), 1u) << c.what;
        EXPECT_NEAR(s.cameras[0].fovY, c.fovY, 1e-9) << c.what;
        EXPECT_EQ(s.cameras[0].orthographic, c.ortho) << c.what;
    }
}

TEST(FbxRecords, BakingStartsAtZeroAndRefusesEndlessStacks) {
    Fixture f;
    int64_t m = f.Model("N");
    AnimateX(f, m, "Lcl Translation", {{1, 1, {30 * kSecond / 30, 2 * kSecond}, {1, 3}}}, kSecond, 2 * kSecond);
    FbxScene s = f.Records();
    FbxBakedAnimation baked;
    std::string error;
    ASSERT_TRUE(BakeFbxAnimation(s, 0, FbxBakeOptions(), baked, error)) << error;
    ASSERT_EQ(baked.nodes.size(), 1u);
    const auto& keys = baked.nodes[0].translationKeys;
    ASSERT_EQ(keys.size(), 31u);  // one a frame at 30 a second over one second
    EXPECT_DOUBLE_EQ(keys.front().time, 0.0);
    EXPECT_NEAR(keys.back().value.x, 3.0, 1e-9);
    EXPECT_NEAR(keys[15].value.x, 2.0, 1e-6);
    EXPECT_TRUE(baked.nodes[0].constantRotation);
    EXPECT_DOUBLE_EQ(baked.playbackDuration, 1.0);
    FbxBakeOptions tight;
    tight.maxKeys = 10;
    EXPECT_FALSE(BakeFbxAnimation(s, 0, tight, baked, error));
    EXPECT_EQ(error, "The animation is too long to bake at 30 frames a second.");
}

// ------------------------------------------------------------------- import

TEST(FbxImport, NodeOrderParentsAndRootOnlyScene) {
    EXPECT_TRUE(Fixture().Imported().nodes.empty());
    Fixture f;
    int64_t a = f.Model("A");
    int64_t b = f.Model("B");
    f.Model("A1", a);
    f.Model("A2", a);
    (void)b;
    Scene s = f.Imported();
    ASSERT_EQ(s.nodes.size(), 4u);
    const char* order[] = {"A", "A1", "A2", "B"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.nodes[i].name, order[i]);
    EXPECT_EQ(s.nodes[0].parent, -1);
    EXPECT_EQ(s.nodes[1].parent, 0);
    EXPECT_EQ(s.nodes[3].parent, -1);
}

TEST(FbxImport, MeshVerticesMergeWhereAttributesAgree) {
    // A cube: six quads over eight corners.
    std::vector<double> v = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    std::vector<int32_t> quads = {0, 3, 2, ~1, 4, 5, 6, ~7, 0, 1, 5, ~4, 2, 3, 7, ~6, 1, 2, 6, ~5, 0, 4, 7, ~3};
    {
        Fixture f;
        f.Mesh(f.Model("Cube"), "Cube", v, quads);
        Scene s = f.Imported();
        ASSERT_EQ(s.meshes.size(), 1u);
        EXPECT_EQ(s.meshes[0].vertexCount(), 8u);  // generated smooth normals
        EXPECT_EQ(s.meshes[0].indices.size(), 36u);
        EXPECT_EQ(s.meshes[0].normals.size(), 24u);
    }
    {
        Fixture f;
        int64_t geo = f.Mesh(f.Model("Cube"), "Cube", v, quads);
        std::vector<double> faceNormals = {0, 0, -1, 0, 0, 1, 0, -1, 0, 0, 1, 0, 1, 0, 0, -1, 0, 0};
        Fixture::Layer(*f.Record(geo), "LayerElementNormal", "ByPolygon", "Direct", "Normals", faceNormals);
        Fixture::Layer(*f.Record(geo), "LayerElementUV", "ByPolygonVertex", "IndexToDirect", "UV", {0.25, 0.75},
                       "UVIndex", std::vector<int32_t>(24, 0));
        Scene s = f.Imported();
        EXPECT_EQ(s.meshes[0].vertexCount(), 24u);
        EXPECT_FLOAT_EQ(s.meshes[0].uvs[0], 0.25f);
        EXPECT_FLOAT_EQ(s.meshes[0].uvs[1], 0.25f);
    }
    {
        // Two corners at one position stay apart when they are different control points.
        Fixture f;
        f.Mesh(f.Model("Twins"), "Twins", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 1, ~2, 3, 1, ~2});
        EXPECT_EQ(f.Imported().meshes[0].vertexCount(), 4u);
    }
}

// A skinned triangle: clusters with the given weights per vertex (cluster c weights wc[v]).
struct SkinSpec {
    std::vector<std::vector<double>> weights;  // per cluster, per vertex
    const char* type = "Linear";
};
int64_t AddSkin(Fixture& f, int64_t geo, const SkinSpec& spec, int64_t parent = 0) {
    int64_t skin;
    FbxNode& sk = f.Obj("Deformer", "Skin", "Deformer", "Skin", skin);
    sk.AddChild("SkinningType").AddString(spec.type);
    f.OO(skin, geo);
    for (size_t c = 0; c < spec.weights.size(); ++c) {
        int64_t bone = f.Model("Bone" + std::to_string(c), parent, {}, {}, "LimbNode");
        int64_t cl;
        FbxNode& cn = f.Obj("Deformer", "Cluster" + std::to_string(c), "SubDeformer", "Cluster", cl);
        std::vector<int32_t> idx;
        std::vector<double> w;
        for (size_t v = 0; v < spec.weights[c].size(); ++v)
            if (spec.weights[c][v] != 0) {
                idx.push_back(int32_t(v));
                w.push_back(spec.weights[c][v]);
            }
        cn.AddChild("Indexes").AddIntArray(idx);
        cn.AddChild("Weights").AddDoubleArray(w);
        std::vector<double> id16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        cn.AddChild("Transform").AddDoubleArray(id16);
        cn.AddChild("TransformLink").AddDoubleArray(id16);
        f.OO(cl, skin);
        f.OO(bone, cl);
    }
    return skin;
}

TEST(FbxImport, SkinWeightsAreCutToTheSlotsAndRenormalised) {
    Fixture f;
    int64_t geo = f.Triangle("Tri", f.Model("Tri"));
    // Vertex 0: five weights; vertex 1: none; vertex 2: one.
    AddSkin(f, geo, {{{0.4, 0, 1}, {0.3, 0, 0}, {0.2, 0, 0}, {0.05, 0, 0}, {0.05, 0, 0}}});
    FbxImportOptions four;
    four.maxBoneWeights = 4;
    Scene s = f.Imported(four);
    const auto& m = s.meshes[0];
    ASSERT_EQ(m.influencesPerVertex(), 4);
    const auto& skin = s.skins[s.nodes[0].skin];
    ASSERT_EQ(skin.joints.size(), 6u);  // five clusters and the mesh's own node
    for (size_t v = 0; v < m.vertexCount(); ++v) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += m.weights[4 * v + k];
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
        if (m.positions[3 * v] == 0 && m.positions[3 * v + 1] == 0) {
            EXPECT_NEAR(m.weights[4 * v], 0.4f / 0.95f, 1e-6f);
            EXPECT_NEAR(m.weights[4 * v + 3], 0.05f / 0.95f, 1e-6f);
        }
        if (m.positions[3 * v] == 1) {
            EXPECT_EQ(skin.joints[m.joints[4 * v]], 0);  // the unweighted vertex follows "Tri"
            EXPECT_EQ(m.weights[4 * v], 1.0f);
        }
    }
    EXPECT_TRUE(HasWarning(s, "The mesh \"Tri\" has 1 vertices with more than 4 bone weights, the smallest are left out."));
    EXPECT_TRUE(HasWarning(s, "The mesh \"Tri\" has 1 vertices without bone weights, they follow the mesh's object."));
    // With eight slots allowed, five weights need eight slots.
    EXPECT_EQ(f.Imported().meshes[0].influencesPerVertex(), 8);
}

int64_t AddBlendChannel(Fixture& f, int64_t blend, const std::string& name, std::vector<std::pair<double, double>> shapes,
                        double percent = 0) {
    int64_t ch;
    FbxNode& c = f.Obj("Deformer", name, "SubDeformer", "BlendShapeChannel", ch);
    c.AddChild("DeformPercent").AddDouble(percent);
    std::vector<double> full;
    for (auto& s : shapes) full.push_back(s.first);
    c.AddChild("FullWeights").AddDoubleArray(full);
    f.OO(ch, blend);
    for (auto& s : shapes) {
        int64_t shape;
        FbxNode& g = f.Obj("Geometry", name + "Shape", "Geometry", "Shape", shape);
        g.AddChild("Indexes").AddIntArray({2});
        g.AddChild("Vertices").AddDoubleArray({0, s.second, 0});
        f.OO(shape, ch);
    }
    return ch;
}

TEST(FbxImport, BlendShapesBecomeUniquelyNamedMorphTargetsWithAnimatedWeights) {
    Fixture f;
    int64_t a = f.Model("A"), b = f.Model("B");
    int64_t geo = f.Triangle("Face", a);
    f.OO(geo, b);  // one mesh, two nodes
    int64_t blend;
    f.Obj("Deformer", "Blend", "Deformer", "BlendShape", blend);
    f.OO(blend, geo);
    int64_t smile = AddBlendChannel(f, blend, "Smile", {{100, 0.5}}, 25);
    AddBlendChannel(f, blend, "Smile", {{100, 0.0}});
    AddBlendChannel(f, blend, "Wide", {{50, 0.1}, {100, 0.3}});
    AnimateX(f, smile, "DeformPercent", {{1, 1, {0, kSecond}, {0, 100}}});
    Scene s = f.Imported();
    const auto& m = s.meshes[0];
    ASSERT_EQ(m.morphTargets().size(), 3u);
    EXPECT_EQ(m.morphTargets()[0].name, "Smile");
    EXPECT_EQ(m.morphTargets()[1].name, "Smile.2");
    EXPECT_FLOAT_EQ(m.morphTargets()[0].defaultWeight(), 0.25f);
    EXPECT_TRUE(m.morphTargets()[1].indices().empty());  // all offsets zero
    ASSERT_EQ(m.morphTargets()[2].positionDeltas().size(), 3u);
    EXPECT_FLOAT_EQ(m.morphTargets()[2].positionDeltas()[1], 0.3f);  // the full shape
    ASSERT_EQ(s.animations.size(), 1u);
    int weightChannels = 0;
    for (const auto& ch : s.animations[0].channels) {
        if (ch.pathKind() != Import::AnimationChannel::MorphWeight) continue;
        ++weightChannels;
        EXPECT_EQ(ch.target(), "Smile");
        EXPECT_NEAR(ch.values[15], 0.5f, 1e-6f);  // half a second in
    }
    EXPECT_EQ(weightChannels, 2);  // one per node using the mesh
}

TEST(FbxImport, AnimationsAtRestLeaveNoTrace) {
    Fixture f;
    int64_t m = f.Model("N", 0, {1, 0, 0});
    AnimateX(f, m, "Lcl Translation", {{1, 1, {0, kSecond}, {1.000000001f, 1.000000001f}}});
    EXPECT_TRUE(f.Imported().animations.empty());
    FbxImportOptions none;
    none.importAnimations = 0;
    Fixture g;
    int64_t n = g.Model("N");
    AnimateX(g, n, "Lcl Translation", {{1, 1, {0, kSecond}, {0, 5}}});
    EXPECT_EQ(g.Imported().animations.size(), 1u);
    EXPECT_TRUE(g.Imported(none).animations.empty());
}

int64_t AddMaterial(Fixture& f, int64_t model, const std::string& name, std::function<void(FbxNode&)> props,
                    const char* shading = "phong") {
    int64_t id;
    FbxNode& m = f.Obj("Material", name, "Material", "", id);
    m.AddChild("ShadingModel").AddString(shading);
    props(Fixture::Props(m));
    f.OO(id, model);
    return id;
}

int64_t AddTexture(Fixture& f, const std::string& name, const std::string& file, int64_t material, const char* prop,
                   const char* record = "Texture") {
    int64_t id;
    FbxNode& t = f.Obj(record, name, "Texture", "", id);
    if (!file.empty()) t.AddChild("FileName").AddString(file);
    if (material) f.OP(id, material, prop);
    return id;
}

TEST(FbxImport, MaterialsMapClassicAndPhysicallyBasedValues) {
    fs::path dir = fs::temp_directory_path() / ("fbx_mat_" + std::to_string(::getpid()));
    fs::create_directories(dir / "textures");
    std::ofstream(dir / "textures" / "wooddiffuse.png") << "x";
    std::ofstream(dir / "packed.png") << "x";
    Fixture f;
    int64_t model = f.Model("M");
    f.Triangle("M", model);
    AddMaterial(f, model, "Half", [](FbxNode& p) {
        p.AddPVector("DiffuseColor", "Color", "", "A", 0.8, 0.2, 0.2);
        p.AddPDouble("Opacity", "double", "Number", "", 0.5);
        p.AddPDouble("TransparencyFactor", "Number", "", "A", 0.9);
    });
    AddMaterial(f, model, "Glass", [](FbxNode& p) {
        p.AddPDouble("TransparencyFactor", "Number", "", "A", 0.25);
        p.AddPVector("TransparentColor", "Color", "", "A", 1, 1, 1);
    });
    int64_t wood = AddMaterial(f, model, "Wood", [](FbxNode& p) { p.AddPDouble("DiffuseFactor", "Number", "", "A", 0.5); });
    AddTexture(f, "WoodTex", "C:\\Art\\Wood Diffuse.PNG", wood, "DiffuseColor");
    int64_t bump = AddMaterial(f, model, "Bumpy", [](FbxNode&) {});
    AddTexture(f, "B", "bump.png", bump, "Bump");
    int64_t pbr = AddMaterial(f, model, "Metal", [](FbxNode& p) {
        p.AddPVector("Maya|baseColor", "Color", "", "A", 1, 1, 1);
        p.AddPDouble("Maya|specularRoughness", "Number", "", "A", 0.3);
        p.AddPDouble("Maya|metalness", "Number", "", "A", 1);
    });
    int64_t packed = AddTexture(f, "Packed", "packed.png", pbr, "Maya|metalness");
    f.OP(packed, pbr, "Maya|specularRoughness");
    Scene s = f.Imported(FbxImportOptions(), (dir / "scene.fbx").string());
    ASSERT_EQ(s.materials.size(), 5u);
    const auto& half = s.materials[0];
    EXPECT_FLOAT_EQ(half.baseColor()[0], 0.8f);
    EXPECT_FLOAT_EQ(half.baseColor()[3], 0.5f);
    EXPECT_EQ(half.alphaMode, 2);
    EXPECT_TRUE(half.noBaseColorTexture());
    EXPECT_FLOAT_EQ(half.roughness, 1.0f);
    EXPECT_FLOAT_EQ(s.materials[1].baseColor()[3], 0.75f);
    const auto& w = s.materials[2];
    ASSERT_GE(w.baseColorTexture(), 0);
    EXPECT_FLOAT_EQ(w.baseColor()[0], 0.5f);  // the image is not tinted
    EXPECT_EQ(fs::path(s.textures[w.baseColorTexture()].path), dir / "textures" / "wooddiffuse.png");
    EXPECT_EQ(s.materials[3].normalTexture, -1);
    EXPECT_TRUE(HasWarning(s, "The material \"Bumpy\" has a bump (height) map, which is left out."));
    const auto& metal = s.materials[4];
    EXPECT_FLOAT_EQ(metal.metallic, 1.0f);
    EXPECT_FLOAT_EQ(metal.roughness, 0.3f);
    ASSERT_GE(metal.metallicRoughnessTexture, 0);
    EXPECT_EQ(s.textures[metal.metallicRoughnessTexture].name, "Packed");
    fs::remove_all(dir);
}

TEST(FbxImport, TexturesResolveShareAndExplainWhatIsLeftOut) {
    fs::path dir = fs::temp_directory_path() / ("fbx_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    Fixture f;
    int64_t model = f.Model("M");
    f.Triangle("M", model);
    int64_t m1 = AddMaterial(f, model, "One", [](FbxNode&) {});
    int64_t m2 = AddMaterial(f, model, "Two", [](FbxNode&) {});
    int64_t t1 = AddTexture(f, "Missing", "", m1, "DiffuseColor");
    f.Record(t1)->AddChild("RelativeFilename").AddString("..\\tex\\a.png");
    AddTexture(f, "Again", "", m2, "DiffuseColor");  // no name at all
    int64_t m3 = AddMaterial(f, model, "Three", [](FbxNode&) {});
    AddTexture(f, "Folder", "C:\\Art\\", m3, "DiffuseColor");
    // Two embedded images with the same bytes share one texture; the content decides the kind.
    std::string jpeg = "\xFF\xD8\xFF\xE0 jpeg";
    for (const char* name : {"E1", "E2"}) {
        int64_t m = AddMaterial(f, model, name, [](FbxNode&) {});
        int64_t t = AddTexture(f, name, "e.png", m, "DiffuseColor");
        int64_t video;
        f.Obj("Video", name, "Video", "Clip", video).AddChild("Content").AddRaw(jpeg);
        f.OO(video, t);
    }
    int64_t m6 = AddMaterial(f, model, "Layers", [](FbxNode&) {});
    int64_t layered = AddTexture(f, "Stack", "", m6, "DiffuseColor", "LayeredTexture");
    f.OO(AddTexture(f, "Base", "", 0, ""), layered);
    Scene s = f.Imported(FbxImportOptions(), (dir / "sub" / "scene.fbx").string());
    ASSERT_EQ(s.materials.size(), 6u);
    ASSERT_GE(s.materials[0].baseColorTexture(), 0);
    EXPECT_EQ(s.textures[s.materials[0].baseColorTexture()].path, (dir / "tex" / "a.png").string());
    EXPECT_TRUE(HasWarning(s, "The texture \"a.png\" can't be found next to the FBX file."));
    EXPECT_EQ(s.materials[1].baseColorTexture(), -1);
    EXPECT_TRUE(HasWarning(s, "The texture \"Again\" has no file name and is left out."));
    EXPECT_EQ(s.materials[2].baseColorTexture(), -1);
    EXPECT_TRUE(HasWarning(s, "The texture \"Folder\" names no image file (only a folder) and is left out."));
    EXPECT_EQ(s.materials[3].baseColorTexture(), s.materials[4].baseColorTexture());
    const auto& e = s.textures[s.materials[3].baseColorTexture()];
    EXPECT_EQ(e.mimeType(), "image/jpeg");
    EXPECT_EQ(e.name, "E1");
    EXPECT_TRUE(e.path.empty());
    EXPECT_EQ(s.materials[5].baseColorTexture(), -1);  // its only layer has no file
    EXPECT_TRUE(HasWarning(s, "The layered or procedural texture \"Stack\" uses its first image only."));
    fs::remove_all(dir);
}

TEST(FbxImport, ImageKindsByContentThenExtension) {
    const std::string png = "\x89PNG\r\n\x1a\n";
    struct Case {
        std::string bytes, name, mime;
    } cases[] = {{png, "a.jpg", "image/png"}, {"BM..", "a.png", "image/bmp"}, {"RIFF....WEBP", "", "image/webp"},
                 {"zz", "A.TGA", "image/x-tga"}, {"zz", "a.tiff", "image/tiff"}, {"zz", "a.gif", ""},
                 {"", "dir.d/a", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ImageMimeType(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.name), c.mime)
            << c.name;
}

// Files made to show each warning of the import.
TEST(FbxImport, WarningsForWhatCannotBeCarriedOver) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, int64_t model, int64_t geo)> make;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"orthographic camera",
         [](Fixture& f, int64_t, int64_t) {
             int64_t cam = f.Model("Cam"), attr;
             Fixture::Props(f.Obj("NodeAttribute", "Cam", "NodeAttribute", "Camera", attr))
                 .AddPInt("CameraProjectionType", "enum", "", 1);
             f.OO(attr, cam);
         },
         "The camera \"Cam\" is orthographic, it is imported as a perspective camera."},
        {"NURBS",
         [](Fixture& f, int64_t, int64_t) {
             int64_t id;
             f.Obj("Geometry", "Curve", "Geometry", "NurbsCurve", id);
         },
         "NURBS curves and surfaces are left out."},
        {"dual-quaternion skinning",
         [](Fixture& f, int64_t, int64_t geo) { AddSkin(f, geo, {{{1, 1, 1}}, "DualQuaternion"}); },
         "The mesh \"M\" uses dual quaternion skinning, it is imported with linear skinning."},
        {"several skins",
         [](Fixture& f, int64_t, int64_t geo) {
             AddSkin(f, geo, {{{1, 1, 1}}});
             AddSkin(f, geo, {{{1, 1, 1}}});
         },
         "The mesh \"M\" has several skins, the first is used."},
        {"shared mesh with other materials",
         [](Fixture& f, int64_t model, int64_t geo) {
             AddMaterial(f, model, "A", [](FbxNode&) {});
             int64_t other = f.Model("Other");
             f.OO(geo, other);
             AddMaterial(f, other, "B", [](FbxNode&) {});
         },
         "The mesh \"M\" is used by several objects with different materials, the first object's are used."},
        {"procedural texture",
         [](Fixture& f, int64_t model, int64_t) {
             int64_t m = AddMaterial(f, model, "A", [](FbxNode&) {});
             AddTexture(f, "Noise", "", m, "DiffuseColor", "ProceduralTexture");
         },
         "The procedural texture \"Noise\" has no image and is left out."},
        {"UV set",
         [](Fixture& f, int64_t model, int64_t) {
             int64_t m = AddMaterial(f, model, "A", [](FbxNode&) {});
             int64_t t = AddTexture(f, "T", "t.png", m, "DiffuseColor");
             Fixture::Props(*f.Record(t)).AddPString("UVSet", "KString", "", "Second");
         },
         "The texture \"T\" uses the UV set \"Second\", the first UV set is used instead."},
        {"in-between shapes",
         [](Fixture& f, int64_t, int64_t geo) {
             int64_t blend;
             f.Obj("Deformer", "Blend", "Deformer", "BlendShape", blend);
             f.OO(blend, geo);
             AddBlendChannel(f, blend, "Smile", {{50, 0.1}, {100, 0.2}});
         },
         "The blend shape \"Smile\" has in-between shapes, only its full shape is used."},
        {"lights",
         [](Fixture& f, int64_t, int64_t) {
             for (int i = 0; i < 3; ++i) {
                 int64_t l = f.Model("L"), attr;
                 f.Obj("NodeAttribute", "L", "NodeAttribute", "Light", attr);
                 f.OO(attr, l);
             }
         },
         "The file has 3 lights, which are left out."},
        {"lines and points",
         [](Fixture& f, int64_t model, int64_t) { f.Mesh(f.Model("Wire"), "Wire", {0, 0, 0, 1, 0, 0}, {0, ~1}); },
         "The mesh \"Wire\" has lines or points, which are left out."},
        {"posed bones",
         [](Fixture& f, int64_t, int64_t geo) {
             AddSkin(f, geo, {{{1, 1, 1}}});
             // The cluster says the bone was bound one unit higher than it stands.
             f.Record(f.next - 1)->FindChild("TransformLink")->properties[0].doubles[13] = 1;
         },
         "1 bones are not at the pose their meshes were bound in (the file was saved posed), the meshes show that "
         "pose."},
    };
    for (const Case& c : cases) {
        Fixture f;
        int64_t model = f.Model("M");
        int64_t geo = f.Triangle("M", model);
        c.make(f, model, geo);
        Scene s = f.Imported();
        EXPECT_TRUE(HasWarning(s, c.warning)) << c.what;
        // Each text is listed once.
        EXPECT_EQ(std::count(s.warnings().begin(), s.warnings().end(), c.warning), 1) << c.what;
        // The plain file gives none of them.
        Fixture plain;
        plain.Triangle("M", plain.Model("M"));
        EXPECT_TRUE(plain.Imported().warnings().empty());
    }
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

TEST(FbxImport, FacePosesOfADynamicHeadBecomeMorphTargets) {
    Fixture f;
    int64_t head = f.Model("Head");
    FbxNode& hp = Fixture::Props(*f.Record(head));
    hp.AddPString("RootFaceJoint", "KString", "", "FaceRoot");
    hp.AddPString("Frame0", "KString", "", "Neutral");
    hp.AddPString("Frame1", "KString", "", "JawDrop");
    hp.AddPString("Frame2x", "KString", "", "Bad");
    hp.AddPString("Frame3", "KString", "", "JawDrop");
    int64_t geo = f.Triangle("HeadMesh", head);
    int64_t faceRoot = f.Model("FaceRoot", 0, {}, {}, "LimbNode");
    int64_t jawParent = faceRoot;
    // The skin's one bone is "Bone0" under the face root.
    AddSkin(f, geo, {{{1, 1, 1}}}, jawParent);
    int64_t jaw = f.next - 2;
    AnimateX(f, jaw, "Lcl Translation", {{1, 1, {0, kSecond / 30, 3 * kSecond / 30}, {0.1f, 0.6f, 0.1f}}});
    FbxScene records = f.Records();
    FbxImportOptions options;
    options.robloxMode = 2;
    Scene s;
    std::string error;
    FbxImportInfo info;
    ASSERT_TRUE(Import::ConvertLoadedFbx(&records, "", "/tmp/none/h.fbx", s, error, options, &info)) << error;
    int32_t headNode = -1;
    for (size_t i = 0; i < s.nodes.size(); ++i)
        if (s.nodes[i].name == "Head") headNode = int32_t(i);
    ASSERT_GE(headNode, 0);
    ASSERT_GE(s.nodes[headNode].mesh, 0);
    const auto& morphs = s.meshes[s.nodes[headNode].mesh].morphTargets();
    ASSERT_EQ(morphs.size(), 2u);
    EXPECT_EQ(morphs[0].name, "JawDrop");
    ASSERT_EQ(morphs[0].indices().size(), 3u);
    // The clean-up of a Roblox rig scales the whole scene afterwards.
    const float scale = float(info.rig.scale);
    EXPECT_NEAR(morphs[0].positionDeltas()[0], 0.5f * scale, 1e-5f);
    EXPECT_EQ(morphs[1].name, "JawDrop.2");
    EXPECT_TRUE(morphs[1].indices().empty());  // frame 3 is the neutral pose again
    EXPECT_EQ(info.rig.facePoseCount, 2);
    ASSERT_FALSE(info.rig.notes.empty());
    EXPECT_EQ(info.rig.notes[0],
              "Dynamic head \"Head\": 2 FACS poses as morph targets (face root \"FaceRoot\", frames at 30 fps).");
    EXPECT_TRUE(s.animations.empty());
    EXPECT_TRUE(HasWarning(s, "The animation \"Take\" holds the face poses of a dynamic head; they are imported as "
                              "morph targets, not as an animation."));
    // The face bone rests at the neutral frame and is not reported as posed.
    for (const auto& n : s.nodes) {
        if (n.name == "Bone0") {
            EXPECT_NEAR(n.translation()[0], 0.1f * scale, 1e-6f);
        }
    }
    EXPECT_EQ(info.posedBoneCount, 0);
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

TEST(FbxRecords, TemplatesFillWhatObjectsLeaveOutAndShapesFollowTheGeometryTransform) {
    Fixture f;
    FbxNode& defs = f.doc.nodes.Add("Definitions");
    FbxNode& type = defs.AddChild("ObjectType");
    type.AddString("Model");
    FbxNode& tmpl = type.AddChild("PropertyTemplate");
    tmpl.AddString("FbxNode");
    tmpl.AddChild("Properties70").AddPVector("Lcl Translation", "Lcl Translation", "", "A", 0, 5, 0);
    int64_t id;
    f.Obj("Model", "Bare", "Model", "Null", id);
    f.OO(id, 0);
    int64_t own = f.Model("Own", 0, {1, 0, 0});
    Fixture::Props(*f.Record(own)).AddPVector("GeometricScaling", "", "", "", 2, 2, 2);
    int64_t geo = f.Triangle("Tri", own);
    int64_t blend;
    f.Obj("Deformer", "Blend", "Deformer", "BlendShape", blend);
    f.OO(blend, geo);
    AddBlendChannel(f, blend, "Up", {{100, 0.25}});
    FbxScene s = f.Records();
    ExpectNear(s.nodes[NodeNamed(s, "Bare")].localTransform.translation, {0, 5, 0});
    ExpectNear(s.nodes[NodeNamed(s, "Own")].localTransform.translation, {1, 0, 0});
    ExpectNear(s.meshes[0].vertices[1], {2, 0, 0});
    ASSERT_EQ(s.blendShapes.size(), 1u);
    ExpectNear(s.blendShapes[0].positionOffsets[0], {0, 0.5, 0});
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

TEST(FbxRecords, TextureContentFromRawBytesOrBase64Text) {
    for (bool raw : {true, false}) {
        Fixture f;
        int64_t t, v;
        FbxNode& tex = f.Obj("Texture", "T", "Texture", "", t);
        tex.AddChild("RelativeFilename").AddString("a\\b.png");
        FbxNode& content = f.Obj("Video", "V", "Video", "Clip", v).AddChild("Content");
        if (raw) content.AddRaw(std::string("hello"));
        else content.AddString("aGVs").AddString("bG8=");
        f.OO(v, t);
        FbxScene s = f.Records();
        ASSERT_EQ(s.textures.size(), 1u);
        EXPECT_EQ(std::string(s.textures[0].content.begin(), s.textures[0].content.end()), "hello") << raw;
        EXPECT_EQ(s.textures[0].relativeFilename, "a\\b.png");
        FbxLoadOptions skip;
        skip.ignoreEmbedded = true;
        EXPECT_TRUE(f.Records(skip).textures[0].content.empty());
    }
}

}  // namespace
}  // namespace CppProject

namespace CppProject {
namespace {

TEST(FbxRecords, ConcavePolygonsTriangulateInsideTheirOutline) {
    // An L-shaped hexagon in the XZ plane, wound either way.
    std::vector<FbxVec3> outline = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
    for (bool reversed : {false, true}) {
        FbxMesh mesh;
        mesh.vertices = outline;
        for (uint32_t k = 0; k < 6; ++k) mesh.vertexIndices.push_back(reversed ? 5 - k : k);
        std::vector<uint32_t> tris;
        ASSERT_EQ(FbxTriangulateFace(mesh, {0, 6}, tris), 4u);
        double area = 0, firstSign = 0;
        for (size_t t = 0; t < tris.size(); t += 3) {
            const FbxVec3 &a = mesh.vertices[mesh.vertexIndices[tris[t]]], &b = mesh.vertices[mesh.vertexIndices[tris[t + 1]]],
                          &c = mesh.vertices[mesh.vertexIndices[tris[t + 2]]];
            // Every triangle faces the same way, and their areas add up to the L's
            // three unit squares: none overlaps or pokes out of the outline.
            double y = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
            if (t == 0) firstSign = y > 0 ? 1 : -1;
            EXPECT_GT(y * firstSign, 0) << t;
            area += std::fabs(y) / 2;
        }
        EXPECT_NEAR(area, 3.0, 1e-12);
        EXPECT_EQ(firstSign, reversed ? 1 : -1);
    }
    // An arrowhead quad whose shorter diagonal runs outside it.
    for (uint32_t start = 0; start < 4; ++start) {
        FbxMesh dart;
        dart.vertices = {{-1, 0, 0}, {0, 0, 0.1}, {1, 0, 0}, {0, 0, 10}};
        for (uint32_t k = 0; k < 4; ++k) dart.vertexIndices.push_back((start + k) % 4);
        std::vector<uint32_t> tris;
        ASSERT_EQ(FbxTriangulateFace(dart, {0, 4}, tris), 2u);
        double area = 0;
        for (size_t t = 0; t < 6; t += 3) {
            const FbxVec3 &a = dart.vertices[dart.vertexIndices[tris[t]]], &b = dart.vertices[dart.vertexIndices[tris[t + 1]]],
                          &c = dart.vertices[dart.vertexIndices[tris[t + 2]]];
            area += std::fabs((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z)) / 2;
        }
        EXPECT_NEAR(area, 9.9, 1e-9) << start;  // the outside split would cover 10.1
    }
}

}  // namespace
}  // namespace CppProject
