// FBX import of the face poses of dynamic heads: each named frame of the
// first animation stack skinned onto the head mesh and kept as a morph
// target, with the face bones' rest pose set to the neutral frame.
#include "runtime/natives/export/fbx_import_context.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

struct FacePoseSampler {
    FbxImporter& im;
    int32_t stack = 0;
    double rate = 30.0;
    const Import::SceneSkin* skin = nullptr;
    const FbxSkin* fbxSkin = nullptr;
    std::vector<int32_t> reverseNodes;  // scene node -> loader node
    FbxMatrix restGeometryInverse;
    const Import::SceneMesh* mesh = nullptr;
    std::vector<uint8_t> faceSet;

    bool Sample(int32_t frame, std::vector<double>& positions, bool resetFace) {
        const FbxScene& fbx = im.fbx;
        double time = double(frame) / rate + fbx.animStacks[stack].timeBegin;
        std::vector<FbxEvaluatedNode> ev;
        if (!EvaluateFbxScene(fbx, stack, time, ev)) return false;
        std::vector<FbxMatrix> skinning(skin->joints.size());
        for (size_t j = 0; j < skin->joints.size(); ++j) {
            int32_t sn = skin->joints[j];
            int32_t fn = sn >= 0 && size_t(sn) < reverseNodes.size() ? reverseNodes[sn] : -1;
            if (fn < 0) continue;
            if (j < fbxSkin->clusters.size())
                skinning[j] = FbxMatrixMul(ev[fn].nodeToWorld, fbxSkin->clusters[j].geometryToBone);
            else
                skinning[j] = FbxMatrixMul(ev[fn].geometryToWorld, restGeometryInverse);
        }
        size_t nv = mesh->vertexCount();
        int slots = mesh->influencesPerVertex();
        positions.assign(nv * 3, 0.0);
        for (size_t v = 0; v < nv; ++v) {
            FbxVec3 p{mesh->positions[3 * v], mesh->positions[3 * v + 1], mesh->positions[3 * v + 2]};
            for (int k = 0; k < slots; ++k) {
                float w = mesh->weights[v * slots + k];
                uint16_t j = mesh->joints[v * slots + k];
                if (w == 0.0f || j >= skinning.size()) continue;
                FbxVec3 q = FbxTransformPosition(skinning[j], p);
                positions[3 * v] += w * q.x;
                positions[3 * v + 1] += w * q.y;
                positions[3 * v + 2] += w * q.z;
            }
        }
        if (resetFace) {
            for (size_t n = 0; n < fbx.nodes.size(); ++n) {
                if (!faceSet[n] || fbx.nodes[n].isRoot) continue;
                int32_t sn = im.nodeIndex[fbx.nodes[n].typedId];
                if (sn < 0) continue;
                const FbxTransform& t = ev[n].local;
                Import::SceneNode& node = im.scene.nodes[sn];
                node.translation() = {float(t.translation.x), float(t.translation.y), float(t.translation.z)};
                node.rotation() = {float(t.rotation.x), float(t.rotation.y), float(t.rotation.z), float(t.rotation.w)};
                node.scale() = {float(t.scale.x), float(t.scale.y), float(t.scale.z)};
                im.posedBones[n] = 0;
            }
        }
        return true;
    }
};

}  // namespace

void FbxImporter::ImportFacePoses(std::vector<uint8_t>& stackFlags, RobloxRig& rig) {
    if (fbx.animStacks.empty()) return;
    double rate = fbx.settings.framesPerSecond > 0 ? fbx.settings.framesPerSecond : 30.0;
    std::vector<int32_t> reverse(scene.nodes.size(), -1);
    for (size_t i = 0; i < nodeIndex.size(); ++i)
        if (nodeIndex[i] >= 0) reverse[nodeIndex[i]] = int32_t(i);
    for (size_t ni = 0; ni < fbx.nodes.size(); ++ni) {
        const FbxSceneNode& node = fbx.nodes[ni];
        if (node.isRoot || node.mesh < 0 || fbx.meshes[node.mesh].skins.empty()) continue;
        const FbxProp* rootProp = node.props.Find("RootFaceJoint");
        if (!rootProp) continue;
        std::string faceRoot = rootProp->text;
        std::vector<std::pair<int32_t, std::string>> poses;
        for (const FbxProp& p : node.props.own) {
            if (p.name.size() <= 5 || p.name.compare(0, 5, "Frame") != 0 || p.text.empty()) continue;
            bool digits = true;
            int64_t frame = 0;
            for (size_t k = 5; k < p.name.size(); ++k) {
                char c = p.name[k];
                digits = digits && c >= '0' && c <= '9';
                if (digits && frame < 100000000) frame = frame * 10 + (c - '0');
            }
            if (digits) poses.push_back({int32_t(frame), p.text});
        }
        if (poses.empty()) continue;
        int32_t meshIdx = meshIndex[node.mesh], skinIdx = skinIndex[node.mesh];
        if (meshIdx < 0 || skinIdx < 0) continue;
        std::stable_sort(poses.begin(), poses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        FacePoseSampler sampler{*this};
        sampler.stack = 0;
        sampler.rate = rate;
        sampler.skin = &scene.skins[skinIdx];
        sampler.fbxSkin = &fbx.skins[fbx.meshes[node.mesh].skins[0]];
        sampler.reverseNodes = reverse;
        sampler.restGeometryInverse = FbxMatrixInvert(node.geometryToWorld);
        sampler.mesh = &scene.meshes[meshIdx];
        sampler.faceSet.assign(fbx.nodes.size(), 0);
        for (size_t k = 0; k < fbx.nodes.size(); ++k) {
            size_t steps = 0;
            for (int32_t a = int32_t(k); a >= 0 && !fbx.nodes[a].isRoot && steps <= fbx.nodes.size();
                 a = fbx.nodes[a].parent, ++steps)
                if (fbx.nodes[a].name == faceRoot) {
                    sampler.faceSet[k] = 1;
                    break;
                }
        }
        std::vector<double> neutral, pose;
        if (!sampler.Sample(0, neutral, true)) {
            AddWarning("The face poses of \"" + node.name + "\" can't be read.");
            continue;
        }
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (size_t i = 0; i < neutral.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], neutral[i]);
            hi[i % 3] = std::max(hi[i % 3], neutral[i]);
        }
        double size = 1e-9;
        for (int k = 0; k < 3; ++k)
            if (hi[k] >= lo[k]) size = std::max(size, hi[k] - lo[k]);
        int32_t made = 0;
        Import::SceneMesh& head = scene.meshes[meshIdx];
        for (const auto& [frame, poseName] : poses) {
            if (frame == 0) continue;
            if (!sampler.Sample(frame, pose, false)) continue;
            Import::SceneMorphTarget mt;
            mt.name = MakeUniqueMorphName(head, poseName);
            mt.defaultWeight() = 0.0f;
            for (size_t v = 0; v < neutral.size() / 3; ++v) {
                FbxVec3 d{pose[3 * v] - neutral[3 * v], pose[3 * v + 1] - neutral[3 * v + 1], pose[3 * v + 2] - neutral[3 * v + 2]};
                if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) <= size * 1e-5) continue;
                FbxVec3 local = FbxTransformDirection(sampler.restGeometryInverse, d);
                mt.indices().push_back(uint32_t(v));
                mt.positionDeltas().insert(mt.positionDeltas().end(), {float(local.x), float(local.y), float(local.z)});
            }
            head.morphTargets().push_back(std::move(mt));
            ++made;
        }
        rig.facePoseCount += made;
        stackFlags[0] = 1;
        rig.notes.push_back("Dynamic head \"" + node.name + "\": " + std::to_string(made) +
                            " FACS poses as morph targets (face root \"" + faceRoot + "\", frames at " +
                            std::to_string(int(std::min(rate, 1e9))) + " fps).");
    }
    if (stackFlags[0])
        AddWarning("The animation \"" + fbx.animStacks[0].name +
                   "\" holds the face poses of a dynamic head; they are imported as morph targets, not as an animation.");
}

}  // namespace CppProject
