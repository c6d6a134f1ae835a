// FBX export of animations: one stack and layer per animation, curve nodes
// for translation, rotation (continuous Euler degrees), scale and morph
// weights, with linear keys at the scene's own key times.
#include "runtime/natives/export/fbx_export_context.h"

#include <cstring>

namespace CppProject {

using FbxWrite::FbxCurve;

namespace {

bool ValidIndex(int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

// Component c of key j of an n-component channel; 0 past the end of values.
float KeyValue(const Import::AnimationChannel& channel, size_t j, int n, int c) {
    const size_t i = channel.interpolation == Import::AnimationChannel::CubicSpline ? 3 * j + 1 : j;
    const size_t at = static_cast<size_t>(n) * i + static_cast<size_t>(c);
    return at < channel.values.size() ? channel.values[at] : 0.0f;
}

float AttributeDataFloat() {
    const uint32_t bits = 0x0D050D05u;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

int64_t FbxExportContext::AddAnimationCurveNode(int64_t layerId, int64_t objectId, std::string_view property,
                                                std::string_view nodeName,
                                                const std::vector<std::string_view>& components,
                                                const std::vector<FbxCurve>& curves) {
    const int64_t id = NewId();
    FbxNode& curveNode = AddObject("AnimationCurveNode", id, nodeName, "AnimCurveNode", "");
    FbxNode& props = curveNode.AddChild("Properties70");
    for (size_t i = 0; i < components.size(); ++i) {
        const double first = curves[i].values.empty() ? 0.0 : static_cast<double>(curves[i].values[0]);
        props.AddPDouble(components[i], "Number", "", "A", first);
    }
    ConnectOO(id, layerId);
    ConnectOP(id, objectId, property);
    for (size_t i = 0; i < components.size(); ++i) AddAnimationCurve(id, components[i], curves[i]);
    return id;
}

void FbxExportContext::AddAnimationCurve(int64_t curveNodeId, std::string_view component, const FbxCurve& curve) {
    const size_t keys = curve.times.size();
    if (keys == 0) return;
    const int64_t id = NewId();
    FbxNode& node = AddObject("AnimationCurve", id, "", "AnimCurve", "");
    node.AddChild("Default").AddDouble(curve.values[0]);
    node.AddChild("KeyVer").AddInt(4008);
    node.AddChild("KeyTime").AddLongArray(curve.times);
    node.AddChild("KeyValueFloat").AddFloatArray(curve.values);
    node.AddChild("KeyAttrFlags").AddIntArray({4});
    node.AddChild("KeyAttrDataFloat").AddFloatArray({0.0f, 0.0f, AttributeDataFloat(), 0.0f});
    node.AddChild("KeyAttrRefCount").AddIntArray({static_cast<int32_t>(keys)});
    ConnectOP(id, curveNodeId, component);
    ++stats.animationCurves;
    stats.animationKeys += static_cast<int32_t>(keys);
}

void FbxBuildAnimation(FbxExportContext& ctx, FbxBuildState& state) {
    using Channel = Import::AnimationChannel;
    const Import::Scene& scene = ctx.scene;
    const size_t nodeCount = scene.nodes.size();
    const std::vector<std::string_view> xyz = {"d|X", "d|Y", "d|Z"};

    for (const Import::SceneAnimation& animation : scene.animations) {
        double start = 1e300, end = -1e300;
        for (const Channel& channel : animation.channels)
            for (float t : channel.times) {
                if (t < start) start = t;
                if (t > end) end = t;
            }
        if (end < start) continue;
        const double stop = animation.duration > 0.0f && animation.duration > end ? animation.duration : end;
        const std::string name = animation.name.empty() ? "Take 001" : animation.name;

        const int64_t stackId = ctx.NewId();
        const int64_t layerId = ctx.NewId();
        ctx.AddObject("AnimationStack", stackId, name, "AnimStack", "")
            .AddChild("Properties70")
            .AddPTime("LocalStart", FbxTicks(start))
            .AddPTime("LocalStop", FbxTicks(stop))
            .AddPTime("ReferenceStart", FbxTicks(start))
            .AddPTime("ReferenceStop", FbxTicks(stop));
        ctx.AddObject("AnimationLayer", layerId, "BaseLayer", "AnimLayer", "");
        ctx.ConnectOO(layerId, stackId);
        ++ctx.stats.animationStacks;
        if (state.currentTake.empty()) state.currentTake = name;
        state.takes.push_back({name, start, stop});

        // Per node: translation, rotation and scale already written.
        std::vector<std::array<bool, 3>> written(nodeCount, {false, false, false});
        for (const Channel& channel : animation.channels) {
            if (!ValidIndex(channel.node, nodeCount) || channel.times.empty()) continue;
            const size_t keys = channel.times.size();
            std::vector<int64_t> ticks(keys);
            for (size_t j = 0; j < keys; ++j) ticks[j] = FbxTicks(channel.times[j]);
            const int64_t modelId = state.modelIds[channel.node];

            if (channel.path == Channel::Rotation) {
                if (written[channel.node][1]) continue;
                written[channel.node][1] = true;
                const auto& rest = scene.nodes[channel.node].local.r;
                std::array<double, 3> prev = FbxQuatToEuler(rest[0], rest[1], rest[2], rest[3]);
                std::vector<FbxCurve> curves(3);
                for (FbxCurve& c : curves) {
                    c.times = ticks;
                    c.values.reserve(keys);
                }
                for (size_t j = 0; j < keys; ++j) {
                    std::array<double, 3> e = FbxQuatToEuler(KeyValue(channel, j, 4, 0), KeyValue(channel, j, 4, 1),
                                                             KeyValue(channel, j, 4, 2), KeyValue(channel, j, 4, 3));
                    FbxKeepEulerContinuous(e, prev);
                    prev = e;
                    for (int c = 0; c < 3; ++c) curves[c].values.push_back(static_cast<float>(e[c]));
                }
                ctx.AddAnimationCurveNode(layerId, modelId, "Lcl Rotation", "R", xyz, curves);
            } else if (channel.path == Channel::Translation || channel.path == Channel::Scale) {
                const bool translation = channel.path == Channel::Translation;
                const int flag = translation ? 0 : 2;
                if (written[channel.node][flag]) continue;
                written[channel.node][flag] = true;
                const double s = translation ? ctx.unitScale : 1.0;
                std::vector<FbxCurve> curves(3);
                for (int c = 0; c < 3; ++c) {
                    curves[c].times = ticks;
                    curves[c].values.reserve(keys);
                    for (size_t j = 0; j < keys; ++j)
                        curves[c].values.push_back(static_cast<float>(KeyValue(channel, j, 3, c) * s));
                }
                ctx.AddAnimationCurveNode(layerId, modelId, translation ? "Lcl Translation" : "Lcl Scaling",
                                          translation ? "T" : "S", xyz, curves);
            } else if (channel.path == Channel::MorphWeight) {
                auto found = state.blendShapeChannels.find({channel.node, channel.morph});
                if (found == state.blendShapeChannels.end()) continue;
                std::vector<FbxCurve> curves(1);
                curves[0].times = ticks;
                curves[0].values.reserve(keys);
                for (size_t j = 0; j < keys; ++j)
                    curves[0].values.push_back(static_cast<float>(KeyValue(channel, j, 1, 0) * 100.0));
                ctx.AddAnimationCurveNode(layerId, found->second, "DeformPercent", "DeformPercent",
                                          {"d|DeformPercent"}, curves);
            }
        }
    }
}

}  // namespace CppProject
