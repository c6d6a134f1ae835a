// FBX export of deformers: skins with one cluster per joint, blend shapes
// with one channel and shape per morph target, and the single bind pose.
#include "runtime/natives/export/fbx_export_context.h"

namespace CppProject {

namespace {

bool ValidIndex(int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

std::vector<double> ScaledArray(const FbxMat4& m, double s) {
    std::vector<double> out = FbxMat4ToArray(m);
    out[12] *= s;
    out[13] *= s;
    out[14] *= s;
    return out;
}

}  // namespace

void FbxBindPoseWriter::AddPoseNode(int64_t modelId, const FbxMat4& matrix) {
    if (!pose_) {
        poseId_ = ctx_.NewId();
        pose_ = &ctx_.AddObject("Pose", poseId_, "BindPose", "Pose", "BindPose");
        pose_->AddChild("Type").AddString("BindPose");
        pose_->AddChild("Version").AddInt(100);
        pose_->AddChild("NbPoseNodes").AddInt(0);
    }
    FbxNode& entry = pose_->AddChild("PoseNode");
    entry.AddChild("Node").AddLong(modelId);
    entry.AddChild("Matrix").AddDoubleArray(ScaledArray(matrix, ctx_.unitScale));
    ++pose_->FindChild("NbPoseNodes")->properties[0].intValue;
}

void FbxBuildSkin(FbxExportContext& ctx, FbxBuildState& state, int32_t nodeIndex, const FbxMeshGeometry& geometry,
                  FbxBindPoseWriter& bindPose) {
    const Import::Scene& scene = ctx.scene;
    const Import::SceneNode& node = scene.nodes[nodeIndex];
    const Import::SceneMesh& mesh = scene.meshes[node.mesh];
    const int64_t k = mesh.influences;
    if (!ValidIndex(node.skin, scene.skins.size()) || k <= 0) return;
    const Import::SceneSkin& skin = scene.skins[node.skin];
    const size_t jointCount = skin.joints.size();
    const size_t nodeCount = scene.nodes.size();
    const double s = ctx.unitScale;

    const int64_t skinId = ctx.NewId();
    FbxNode& deformer = ctx.AddObject("Deformer", skinId, node.name + "_skin", "Deformer", "Skin");
    deformer.AddChild("Version").AddInt(101);
    deformer.AddChild("Link_DeformAcuracy").AddDouble(50.0);
    ctx.ConnectOO(skinId, geometry.geometryId);
    ++ctx.stats.skins;

    std::vector<std::vector<int32_t>> clusterIndexes(jointCount);
    std::vector<std::vector<double>> clusterWeights(jointCount);
    const auto& pointToVertex = geometry.points.pointToVertex;
    for (size_t c = 0; c < pointToVertex.size(); ++c) {
        const uint64_t v = static_cast<uint64_t>(pointToVertex[c]);
        const uint64_t need = static_cast<uint64_t>(k) * (v + 1);
        if (mesh.joints.size() < need || mesh.weights.size() < need) continue;
        for (int64_t i = 0; i < k; ++i) {
            const float w = mesh.weights[k * v + i];
            const uint16_t j = mesh.joints[k * v + i];
            if (!(w > 0.0f) || j >= jointCount) continue;
            if (clusterIndexes[j].empty() || clusterIndexes[j].back() != static_cast<int32_t>(c)) {
                clusterIndexes[j].push_back(static_cast<int32_t>(c));
                clusterWeights[j].push_back(w);
            } else {
                clusterWeights[j].back() += w;
            }
        }
    }

    const FbxMat4& meshWorld = state.worldMatrices[nodeIndex];
    if (!state.inBindPose[nodeIndex]) {
        bindPose.AddPoseNode(state.modelIds[nodeIndex], meshWorld);
        state.inBindPose[nodeIndex] = 1;
    }

    for (size_t j = 0; j < jointCount; ++j) {
        const int32_t joint = skin.joints[j];
        if (!ValidIndex(joint, nodeCount)) continue;
        FbxMat4 bind;
        if (skin.inverseBind.size() >= 16 * (j + 1)) {
            for (int e = 0; e < 16; ++e) bind[e] = skin.inverseBind[16 * j + e];
        } else {
            bind = FbxMat4Multiply(FbxMat4Inverse(state.worldMatrices[joint]), meshWorld);
        }
        const FbxMat4 link = FbxMat4Multiply(meshWorld, FbxMat4Inverse(bind));
        const FbxMat4 transform = FbxMat4Multiply(FbxMat4Inverse(link), meshWorld);

        const int64_t clusterId = ctx.NewId();
        FbxNode& cluster = ctx.AddObject("Deformer", clusterId, scene.nodes[joint].name, "SubDeformer", "Cluster");
        cluster.AddChild("Version").AddInt(100);
        cluster.AddChild("UserData").AddString("").AddString("");
        cluster.AddChild("Indexes").AddIntArray(std::move(clusterIndexes[j]));
        cluster.AddChild("Weights").AddDoubleArray(std::move(clusterWeights[j]));
        cluster.AddChild("Transform").AddDoubleArray(ScaledArray(transform, s));
        cluster.AddChild("TransformLink").AddDoubleArray(ScaledArray(link, s));
        ctx.ConnectOO(clusterId, skinId);
        ctx.ConnectOO(state.modelIds[joint], clusterId);
        ++ctx.stats.clusters;
        if (!state.inBindPose[joint]) {
            bindPose.AddPoseNode(state.modelIds[joint], link);
            state.inBindPose[joint] = 1;
        }
    }
}

void FbxBuildBlendShapes(FbxExportContext& ctx, FbxBuildState& state, int32_t nodeIndex,
                         const FbxMeshGeometry& geometry) {
    const Import::SceneNode& node = ctx.scene.nodes[nodeIndex];
    const Import::SceneMesh& mesh = ctx.scene.meshes[node.mesh];
    if (mesh.morphs.empty()) return;
    const double s = ctx.unitScale;

    const int64_t blendId = ctx.NewId();
    ctx.AddObject("Deformer", blendId, node.name + "_shapes", "Deformer", "BlendShape").AddChild("Version").AddInt(100);
    ctx.ConnectOO(blendId, geometry.geometryId);

    const auto& pointToVertex = geometry.points.pointToVertex;
    for (size_t t = 0; t < mesh.morphs.size(); ++t) {
        const Import::SceneMorphTarget& target = mesh.morphs[t];
        const std::vector<float>& deltas = geometry.targetDeltas[t];
        std::vector<int32_t> indexes;
        std::vector<double> vertices;
        for (size_t c = 0; c < pointToVertex.size(); ++c) {
            const size_t v = static_cast<size_t>(pointToVertex[c]);
            const float d[3] = {deltas[3 * v], deltas[3 * v + 1], deltas[3 * v + 2]};
            if (!(d[0] == 0.0f) || !(d[1] == 0.0f) || !(d[2] == 0.0f)) {
                indexes.push_back(static_cast<int32_t>(c));
                for (float component : d) vertices.push_back(component * s);
            }
        }
        const int64_t channelId = ctx.NewId();
        const int64_t shapeId = ctx.NewId();
        const double percent = static_cast<double>(target.weight) * 100.0;
        FbxNode& channel = ctx.AddObject("Deformer", channelId, target.name, "SubDeformer", "BlendShapeChannel");
        channel.AddChild("Version").AddInt(100);
        channel.AddChild("DeformPercent").AddDouble(percent);
        channel.AddChild("FullWeights").AddDoubleArray({100.0});
        channel.AddChild("Properties70").AddPDouble("DeformPercent", "Number", "", "A", percent);
        FbxNode& shape = ctx.AddObject("Geometry", shapeId, target.name, "Geometry", "Shape");
        shape.AddChild("Version").AddInt(100);
        shape.AddChild("Indexes").AddIntArray(std::move(indexes));
        shape.AddChild("Vertices").AddDoubleArray(std::move(vertices));
        ctx.ConnectOO(channelId, blendId);
        ctx.ConnectOO(shapeId, channelId);
        state.blendShapeChannels[{nodeIndex, target.name}] = channelId;
        ++ctx.stats.blendShapeChannels;
    }
}

void FbxBuildRemainingJointPoses(FbxExportContext& ctx, FbxBuildState& state, FbxBindPoseWriter& bindPose) {
    if (!bindPose.HasPose()) return;
    for (size_t i = 0; i < ctx.scene.nodes.size(); ++i) {
        if (!ctx.scene.nodes[i].isJoint() || state.inBindPose[i]) continue;
        bindPose.AddPoseNode(state.modelIds[i], state.worldMatrices[i]);
        state.inBindPose[i] = 1;
    }
}

}  // namespace CppProject
