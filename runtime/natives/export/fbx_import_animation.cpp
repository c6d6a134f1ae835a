// FBX import of animations: each stack baked into linear keys and turned into
// translation, rotation, scale and morph-weight channels.
#include "runtime/natives/export/fbx_import_context.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

void FbxImporter::AddVectorChannel(Import::SceneAnimation& anim, int32_t node, const std::vector<FbxBakedVec3>& keys,
                                   bool constant, int32_t path, const Import::Vec3& rest, float& maxTime) {
    if (keys.empty()) return;
    if (constant && std::fabs(keys[0].value.x - rest[0]) < 1e-5 && std::fabs(keys[0].value.y - rest[1]) < 1e-5 &&
        std::fabs(keys[0].value.z - rest[2]) < 1e-5)
        return;
    Import::AnimationChannel ch;
    ch.node = node;
    ch.pathKind() = path;
    ch.interpolation = Import::AnimationChannel::Linear;
    size_t n = constant ? 1 : keys.size();
    for (size_t i = 0; i < n; ++i) {
        ch.times.push_back(float(keys[i].time));
        ch.values.insert(ch.values.end(), {float(keys[i].value.x), float(keys[i].value.y), float(keys[i].value.z)});
        maxTime = std::max(maxTime, float(keys[i].time));
    }
    anim.channels.push_back(std::move(ch));
}

void FbxImporter::ImportAnimation(int32_t stackIndex) {
    const FbxAnimStack& stack = fbx.animStacks[stackIndex];
    double rate = fbx.settings.framesPerSecond > 0 ? fbx.settings.framesPerSecond : 30.0;
    FbxBakeOptions bake;
    bake.trimStartTime = true;
    bake.resampleRate = rate;
    FbxBakedAnimation baked;
    std::string error;
    if (!BakeFbxAnimation(fbx, stackIndex, bake, baked, error)) {
        AddWarning("The animation \"" + stack.name + "\" can't be read: " + error);
        return;
    }
    Import::SceneAnimation anim;
    anim.name = stack.name;
    float maxTime = 0.0f;
    for (const FbxBakedNode& bn : baked.nodes) {
        if (bn.typedId < 0 || size_t(bn.typedId) >= nodeIndex.size()) continue;
        int32_t node = nodeIndex[bn.typedId];
        if (node < 0) continue;
        const Import::SceneNode& sn = scene.nodes[node];
        AddVectorChannel(anim, node, bn.translationKeys, bn.constantTranslation, Import::AnimationChannel::Translation,
                         sn.translation(), maxTime);
        if (!bn.rotationKeys.empty()) {
            const FbxQuat& q = bn.rotationKeys[0].value;
            const Import::Vec4& r = sn.rotation();
            double dot = q.x * r[0] + q.y * r[1] + q.z * r[2] + q.w * r[3];
            if (!(bn.constantRotation && std::fabs(std::fabs(dot) - 1.0) < 1e-6)) {
                Import::AnimationChannel ch;
                ch.node = node;
                ch.pathKind() = Import::AnimationChannel::Rotation;
                ch.interpolation = Import::AnimationChannel::Linear;
                size_t n = bn.constantRotation ? 1 : bn.rotationKeys.size();
                for (size_t i = 0; i < n; ++i) {
                    const FbxBakedQuat& k = bn.rotationKeys[i];
                    ch.times.push_back(float(k.time));
                    ch.values.insert(ch.values.end(),
                                     {float(k.value.x), float(k.value.y), float(k.value.z), float(k.value.w)});
                    maxTime = std::max(maxTime, float(k.time));
                }
                anim.channels.push_back(std::move(ch));
            }
        }
        AddVectorChannel(anim, node, bn.scaleKeys, bn.constantScale, Import::AnimationChannel::Scale, sn.scale(),
                         maxTime);
    }
    for (const FbxBakedElement& be : baked.elements) {
        auto targets = blendChannelTargets.find(be.elementId);
        if (targets == blendChannelTargets.end()) continue;
        for (const FbxBakedProp& prop : be.props) {
            if (prop.name != "DeformPercent" || prop.keys.empty()) continue;
            for (const auto& [meshIdx, morph] : targets->second) {
                for (size_t ni = 0; ni < scene.nodes.size(); ++ni) {
                    if (scene.nodes[ni].mesh != meshIdx) continue;
                    Import::AnimationChannel ch;
                    ch.node = int32_t(ni);
                    ch.target() = morph;
                    ch.pathKind() = Import::AnimationChannel::MorphWeight;
                    ch.interpolation = Import::AnimationChannel::Linear;
                    size_t n = prop.constant ? 1 : prop.keys.size();
                    for (size_t i = 0; i < n; ++i) {
                        ch.times.push_back(float(prop.keys[i].time));
                        ch.values.push_back(float(prop.keys[i].value / 100.0));
                        maxTime = std::max(maxTime, float(prop.keys[i].time));
                    }
                    anim.channels.push_back(std::move(ch));
                }
            }
        }
    }
    anim.duration = std::max(maxTime, float(baked.playbackDuration));
    anim.framesPerSecond() = float(rate);
    if (!anim.channels.empty()) scene.animations.push_back(std::move(anim));
}

}  // namespace CppProject
