// FBX export of scene nodes: world matrices, one Model per node, skeleton
// attributes of joints, and camera and light child models with attributes.
#include "runtime/natives/export/fbx_export_context.h"

#include <cmath>

namespace CppProject {

namespace {

constexpr double kPi = 3.141592653589793;

bool ValidIndex(int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// A quarter turn about one axis, rounded to float like the scene's own rotations.
Import::SceneTransform QuarterTurn(int axis) {
    Import::SceneTransform t;
    t.r = {0.0f, 0.0f, 0.0f, static_cast<float>(std::cos(kPi / 4))};
    t.r[axis] = static_cast<float>(std::sin(kPi / 4));
    return t;
}

void AddCamera(FbxExportContext& ctx, FbxModelWriter& models, const Import::SceneNode& node, int64_t nodeModel,
               const Import::SceneCamera& camera) {
    const int64_t modelId = ctx.NewId();
    const int64_t attributeId = ctx.NewId();
    const std::string name = node.name + "_camera";
    models.AddModel(modelId, name, "Camera", QuarterTurn(1), true);
    ctx.ConnectOO(modelId, nodeModel);
    const double s = ctx.unitScale;
    const double a = camera.aspectRatio > 0.0f ? static_cast<double>(camera.aspectRatio) : 1.7777777777777777;
    FbxNode& attribute = ctx.AddObject("NodeAttribute", attributeId, name, "NodeAttribute", "Camera");
    attribute.AddChild("Properties70")
        .AddPInt("ApertureMode", "enum", "", 2)
        .AddPDouble("FieldOfView", "FieldOfView", "", "A", camera.yfov * 180.0 / kPi)
        .AddPInt("AspectRatioMode", "enum", "", 0)
        .AddPDouble("AspectWidth", "double", "Number", "", a * 1000.0)
        .AddPDouble("AspectHeight", "double", "Number", "", 1000.0)
        .AddPDouble("FilmAspectRatio", "double", "Number", "", a)
        .AddPDouble("NearPlane", "double", "Number", "", camera.znear * s)
        .AddPDouble("FarPlane", "double", "Number", "", camera.zfar * s);
    attribute.AddChild("TypeFlags").AddString("Camera");
    attribute.AddChild("GeometryVersion").AddInt(124);
    ctx.ConnectOO(attributeId, modelId);
}

void AddLight(FbxExportContext& ctx, FbxModelWriter& models, const Import::SceneNode& node, int64_t nodeModel,
              const Import::SceneLight& light) {
    const int64_t modelId = ctx.NewId();
    const int64_t attributeId = ctx.NewId();
    const std::string name = node.name + "_light";
    models.AddModel(modelId, name, "Light", QuarterTurn(0), true);
    ctx.ConnectOO(modelId, nodeModel);
    const bool spot = light.type == 1;
    FbxNode& attribute = ctx.AddObject("NodeAttribute", attributeId, name, "NodeAttribute", "Light");
    FbxNode& props = attribute.AddChild("Properties70");
    props.AddPInt("LightType", "enum", "", spot ? 2 : (light.type == 2 ? 1 : 0))
        .AddPVector("Color", "Color", "", "A", light.color[0], light.color[1], light.color[2])
        .AddPDouble("Intensity", "Number", "", "A", light.intensity * 100.0);
    if (spot) {
        props.AddPDouble("InnerAngle", "Number", "", "A", light.innerConeAngle * 2.0 * 180.0 / kPi)
            .AddPDouble("OuterAngle", "Number", "", "A", light.outerConeAngle * 2.0 * 180.0 / kPi);
    }
    props.AddPInt("DecayType", "enum", "", 2).AddPInt("CastShadows", "bool", "", light.castShadows() ? 1 : 0);
    attribute.AddChild("TypeFlags").AddString("Light");
    attribute.AddChild("GeometryVersion").AddInt(124);
    ctx.ConnectOO(attributeId, modelId);
}

}  // namespace

FbxNode& FbxModelWriter::AddModel(int64_t id, std::string_view name, std::string_view subclass,
                                  const Import::SceneTransform& transform, bool defaultAttributeIndex) {
    const double s = unitScale_;
    FbxNode& model = ctx_.AddObject("Model", id, name, "Model", subclass);
    model.AddChild("Version").AddInt(232);
    FbxNode& props = model.AddChild("Properties70");
    props.AddPInt("RotationOrder", "enum", "", 0).AddPInt("InheritType", "enum", "", 1);
    if (defaultAttributeIndex) props.AddPInt("DefaultAttributeIndex", "int", "Integer", 0);
    const std::array<double, 3> euler = FbxQuatToEuler(transform.r[0], transform.r[1], transform.r[2], transform.r[3]);
    props.AddPVector("Lcl Translation", "Lcl Translation", "", "A", transform.t[0] * s, transform.t[1] * s,
                     transform.t[2] * s)
        .AddPVector("Lcl Rotation", "Lcl Rotation", "", "A", euler[0], euler[1], euler[2])
        .AddPVector("Lcl Scaling", "Lcl Scaling", "", "A", transform.s[0], transform.s[1], transform.s[2]);
    model.AddChild("Culling").AddString("CullingOff");
    ++ctx_.stats.models;
    return model;
}

void FbxBuildWorldMatrices(FbxExportContext& ctx, FbxBuildState& state) {
    const auto& nodes = ctx.scene.nodes;
    const size_t n = nodes.size();
    state.worldMatrices.assign(n, FbxMat4{});
    std::vector<char> done(n, 0);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < n; ++i) {
        if (done[i]) continue;
        chain.clear();
        for (int32_t at = static_cast<int32_t>(i); ValidIndex(at, n) && !done[at] && chain.size() <= n;
             at = nodes[at].parent)
            chain.push_back(at);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const int32_t k = *it;
            const FbxMat4 local = FbxMat4FromTrs(nodes[k].local);
            const int32_t parent = nodes[k].parent;
            state.worldMatrices[k] =
                ValidIndex(parent, n) && done[parent] ? FbxMat4Multiply(state.worldMatrices[parent], local) : local;
            done[k] = 1;
        }
    }
}

void FbxBuildModels(FbxExportContext& ctx, FbxBuildState& state) {
    const Import::Scene& scene = ctx.scene;
    const size_t n = scene.nodes.size();
    state.cameraOfNode.assign(n, -1);
    state.lightOfNode.assign(n, -1);
    state.inBindPose.assign(n, 0);
    for (size_t c = 0; c < scene.cameras.size(); ++c)
        if (ValidIndex(scene.cameras[c].node, n)) state.cameraOfNode[scene.cameras[c].node] = static_cast<int32_t>(c);
    for (size_t l = 0; l < scene.lights.size(); ++l)
        if (ValidIndex(scene.lights[l].node, n)) state.lightOfNode[scene.lights[l].node] = static_cast<int32_t>(l);
    state.modelIds.resize(n);
    for (size_t i = 0; i < n; ++i) state.modelIds[i] = ctx.NewId();

    FbxModelWriter models(ctx);
    for (size_t i = 0; i < n; ++i) {
        const Import::SceneNode& node = scene.nodes[i];
        const bool hasMesh = ValidIndex(node.mesh, scene.meshes.size());
        const bool limb = !hasMesh && node.isJoint();
        models.AddModel(state.modelIds[i], node.name, hasMesh ? "Mesh" : (limb ? "LimbNode" : "Null"), node.local,
                        limb);
        ctx.ConnectOO(state.modelIds[i], ValidIndex(node.parent, n) ? state.modelIds[node.parent] : 0);
        if (limb) {
            const int64_t attributeId = ctx.NewId();
            FbxNode& attribute = ctx.AddObject("NodeAttribute", attributeId, node.name, "NodeAttribute", "LimbNode");
            attribute.AddChild("Properties70").AddPDouble("Size", "double", "Number", "", 0.05 * ctx.unitScale);
            attribute.AddChild("TypeFlags").AddString("Skeleton");
            ctx.ConnectOO(attributeId, state.modelIds[i]);
            ++ctx.stats.skeletonAttributes;
        }
        if (state.cameraOfNode[i] >= 0)
            AddCamera(ctx, models, node, state.modelIds[i], scene.cameras[state.cameraOfNode[i]]);
        if (state.lightOfNode[i] >= 0)
            AddLight(ctx, models, node, state.modelIds[i], scene.lights[state.lightOfNode[i]]);
    }
}

}  // namespace CppProject
