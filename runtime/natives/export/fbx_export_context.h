// The state of one FBX export and the object builders that fill it: models
// and attributes, geometry, deformers and bind pose, materials and textures,
// animation. Every object id comes from FbxExportContext::NewId in build order.
#pragma once

#include "runtime/natives/export/fbx_document.h"
#include "runtime/natives/export/fbx_export.h"
#include "runtime/natives/export/fbx_export_support.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CppProject {

// The reader's records have their own FbxCurve in CppProject; the writer's
// lives in a namespace of its own so the two never meet in one program.
namespace FbxWrite {
// One animation component's keys: ticks and values of the same length.
struct FbxCurve {
    std::vector<int64_t> times;
    std::vector<float> values;
};
}  // namespace FbxWrite

struct FbxExportContext {
    FbxExportContext(const Import::Scene& scene, const FbxWriteOptions& options, FbxExportStats& stats);

    const Import::Scene& scene;
    const FbxWriteOptions& options;
    FbxExportStats& stats;
    double unitScale = 1.0;  // 100 with centimetres
    int64_t nextId = 1000000;
    FbxNode objects{"Objects"};
    FbxNode connections{"Connections"};
    std::map<std::string, int32_t> typeCounts;  // record name -> objects made, byte order

    int64_t NewId() { return nextId++; }
    // Counts the record under its name and appends it to Objects with
    // L id, the pair (name, class) and S subclass; returns it.
    FbxNode& AddObject(std::string_view record, int64_t id, std::string_view name, std::string_view objectClass,
                       std::string_view subclass);
    void ConnectOO(int64_t child, int64_t parent);
    void ConnectOP(int64_t child, int64_t parent, std::string_view property);

    // Builds every object and connection, then places the eleven top-level
    // records into topLevel. outputPath names the FBX file (texture images go
    // beside it). Never fails on scene content.
    void BuildDocument(std::string_view outputPath, FbxNodeList& topLevel);

    // An AnimationCurveNode under layerId driving property of objectId, with
    // one curve per component; returns its id.
    int64_t AddAnimationCurveNode(int64_t layerId, int64_t objectId, std::string_view property,
                                  std::string_view nodeName, const std::vector<std::string_view>& components,
                                  const std::vector<FbxWrite::FbxCurve>& curves);
    // One AnimationCurve under curveNodeId, when the curve has keys.
    void AddAnimationCurve(int64_t curveNodeId, std::string_view component, const FbxWrite::FbxCurve& curve);
};

// Makes every Model record.
class FbxModelWriter {
public:
    explicit FbxModelWriter(FbxExportContext& context) : ctx_(context), unitScale_(context.unitScale) {}
    FbxNode& AddModel(int64_t id, std::string_view name, std::string_view subclass,
                      const Import::SceneTransform& transform, bool defaultAttributeIndex);

private:
    FbxExportContext& ctx_;
    const double& unitScale_;
};

// The single BindPose of a file, made on its first entry.
class FbxBindPoseWriter {
public:
    explicit FbxBindPoseWriter(FbxExportContext& context) : ctx_(context) {}
    // matrix in scene units; its translation is scaled here.
    void AddPoseNode(int64_t modelId, const FbxMat4& matrix);
    bool HasPose() const { return pose_ != nullptr; }

private:
    FbxExportContext& ctx_;
    FbxNode* pose_ = nullptr;
    int64_t poseId_ = 0;
};

// Texture and Video objects, each scene texture at most once.
class FbxTextureWriter {
public:
    FbxTextureWriter(FbxExportContext& context, std::string folder, std::string stem);
    // The Texture id, 0 for an index out of range or a texture without path and bytes.
    int64_t AddTexture(int32_t index);

private:
    FbxExportContext& ctx_;
    std::vector<int64_t> cache_;
    std::string folder_;  // the FBX file's folder, UTF-8
    std::string stem_;    // the FBX file name without folder and extension
};

// Material objects, each scene material (and the default one) at most once.
class FbxMaterialWriter {
public:
    FbxMaterialWriter(FbxExportContext& context, FbxTextureWriter& textures);
    // The Material id of slot; any index out of range means the default material.
    int64_t AddMaterial(int32_t slot);

private:
    FbxExportContext& ctx_;
    FbxTextureWriter& textures_;
    std::vector<int64_t> cache_;  // one per scene material, then the default one
};

struct FbxTake {
    std::string name;
    double start = 0.0;  // seconds
    double stop = 0.0;
};

// Working state of one BuildDocument call.
struct FbxBuildState {
    std::vector<FbxMat4> worldMatrices;  // rest world matrices, scene units
    std::vector<int64_t> modelIds;
    std::vector<int32_t> cameraOfNode;
    std::vector<int32_t> lightOfNode;
    std::vector<char> inBindPose;
    // (mesh node, target name) -> BlendShapeChannel id.
    std::map<std::pair<int32_t, std::string>, int64_t> blendShapeChannels;
    std::vector<FbxTake> takes;
    std::string currentTake;
    std::string folder;
    std::string stem;
};

// What the geometry step leaves to the deformer steps of the same node.
struct FbxMeshGeometry {
    int64_t geometryId = 0;
    ControlPointMap points;
    std::vector<std::vector<float>> targetDeltas;  // per morph target, 3 per vertex
};

// Steps of BuildDocument, in the order it runs them.
void FbxBuildWorldMatrices(FbxExportContext& ctx, FbxBuildState& state);
void FbxBuildModels(FbxExportContext& ctx, FbxBuildState& state);
// False (and nothing written) when the node's mesh has no triangles to write.
bool FbxBuildGeometry(FbxExportContext& ctx, FbxBuildState& state, int32_t node, FbxMaterialWriter& materials,
                      FbxMeshGeometry& out);
void FbxBuildSkin(FbxExportContext& ctx, FbxBuildState& state, int32_t node, const FbxMeshGeometry& geometry,
                  FbxBindPoseWriter& bindPose);
void FbxBuildBlendShapes(FbxExportContext& ctx, FbxBuildState& state, int32_t node, const FbxMeshGeometry& geometry);
void FbxBuildRemainingJointPoses(FbxExportContext& ctx, FbxBuildState& state, FbxBindPoseWriter& bindPose);
void FbxBuildAnimation(FbxExportContext& ctx, FbxBuildState& state);

// Largest image file embedded as a Video's Content; larger ones are only referenced.
constexpr uint64_t kFbxMaxEmbeddedImageBytes = 256ull << 20;

}  // namespace CppProject
