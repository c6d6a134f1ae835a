// FBX scene records: animation curves (constant, linear and weighted cubic
// keys), layer blending, evaluation of the scene at a time and baking of a
// stack into plain keys.
#include "runtime/natives/export/fbx_records.h"

#include "runtime/natives/export/fbx_records_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace CppProject {

using namespace FbxRecordsDetail;

namespace {
constexpr uint32_t kConstant = 0x2, kCubic = 0x8, kConstantNext = 0x100;
constexpr uint32_t kWeightedRight = 0x1000000, kWeightedNextLeft = 0x2000000;
}  // namespace

bool FbxCurve::IsCurved(size_t i) const { return i < flags.size() && (flags[i] & kCubic) && !(flags[i] & kConstant); }

double FbxCurve::Evaluate(double t) const {
    size_t n = times.size();
    if (n == 0) return 0.0;
    if (!(t > times[0])) return values[0];
    if (t >= times[n - 1]) return values[n - 1];
    size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    double t0 = times[i], t1 = times[i + 1], v0 = values[i], v1 = values[i + 1];
    double dt = t1 - t0;
    if (!(dt > 0)) return v1;
    uint32_t f = flags[i];
    if (f & kConstant) return (f & kConstantNext) ? v1 : v0;
    double u = (t - t0) / dt;
    if (!(f & kCubic)) return v0 + (v1 - v0) * u;
    // A cubic segment is a Bezier curve in (time, value) whose inner points
    // follow the key slopes at the key weights (a third by default).
    double w0 = 1.0 / 3.0, w1 = 1.0 / 3.0;
    uint32_t bits;
    std::memcpy(&bits, &data[i][2], 4);
    if (f & kWeightedRight) w0 = std::clamp((bits & 0xFFFF) / 10000.0, 0.0, 1.0);
    if (f & kWeightedNextLeft) w1 = std::clamp((bits >> 16) / 10000.0, 0.0, 1.0);
    double s0 = data[i][0], s1 = data[i][1];
    double x1 = w0, y1 = v0 + s0 * w0 * dt;
    double x2 = 1.0 - w1, y2 = v1 - s1 * w1 * dt;
    auto bez = [](double a, double b, double c, double d, double s) {
        double r = 1 - s;
        return r * r * r * a + 3 * r * r * s * b + 3 * r * s * s * c + s * s * s * d;
    };
    double lo = 0, hi = 1, s = u;
    for (int k = 0; k < 40; ++k) {
        s = 0.5 * (lo + hi);
        if (bez(0, x1, x2, 1, s) < u) lo = s;
        else hi = s;
    }
    double v = bez(v0, y1, y2, v1, s);
    return std::isfinite(v) ? v : v0;
}

namespace {

// A property of an element at a time: the static value blended through the layers of the stack.
std::array<double, 3> AnimatedValue(const FbxScene& scene, const FbxAnimStack& stack, uint32_t element,
                                    const std::string& prop, std::array<double, 3> value, double time,
                                    bool multiplicative, bool* animated = nullptr) {
    for (size_t k = 0; k < stack.layers.size(); ++k) {
        const FbxAnimLayer& layer = scene.animLayers[stack.layers[k]];
        auto it = layer.byTarget.find({element, prop});
        if (it == layer.byTarget.end()) continue;
        if (animated) *animated = true;
        const FbxCurveNode& cn = scene.curveNodes[it->second];
        double w = std::isfinite(layer.weight) ? std::clamp(layer.weight, 0.0, 1.0) : 1.0;
        for (int c = 0; c < 3; ++c) {
            double lv = cn.curves[c] >= 0 && !scene.curves[cn.curves[c]].times.empty()
                            ? scene.curves[cn.curves[c]].Evaluate(time) : cn.defaults[c];
            if (k == 0 || layer.blendMode != 0) value[c] += (lv - value[c]) * w;
            else if (multiplicative) value[c] *= 1.0 + (lv - 1.0) * w;
            else value[c] += lv * w;
        }
    }
    return value;
}

FbxVec3 AnimatedVec3(const FbxScene& scene, const FbxAnimStack& stack, uint32_t element, const char* prop,
                     FbxVec3 v, double time, bool multiplicative) {
    auto r = AnimatedValue(scene, stack, element, prop, {v.x, v.y, v.z}, time, multiplicative);
    return {r[0], r[1], r[2]};
}

FbxMatrix LocalAt(const FbxScene& scene, const FbxAnimStack& stack, const FbxSceneNode& n, double time) {
    NodeStack s = ReadNodeStack(n.props);
    s.translation = AnimatedVec3(scene, stack, n.elementId, kTranslation, s.translation, time, false);
    s.rotation = AnimatedVec3(scene, stack, n.elementId, kRotation, s.rotation, time, false);
    s.scaling = AnimatedVec3(scene, stack, n.elementId, kScaling, s.scaling, time, true);
    if (s.inheritType == 2 && n.parent >= 0 && !scene.nodes[n.parent].isRoot) {
        const FbxSceneNode& p = scene.nodes[n.parent];
        s.parentScaling = AnimatedVec3(scene, stack, p.elementId, kScaling, p.props.Vec3(kScaling, {1, 1, 1}), time, true);
    }
    return ConvertMatrix(scene.settings, NodeStackMatrix(s));
}

void CurveTimes(const FbxScene& scene, const FbxAnimStack& stack, uint32_t element, const char* prop,
                std::vector<double>& out) {
    for (int32_t li : stack.layers) {
        const FbxAnimLayer& layer = scene.animLayers[li];
        auto it = layer.byTarget.find({element, prop});
        if (it == layer.byTarget.end()) continue;
        for (int32_t c : scene.curveNodes[it->second].curves)
            if (c >= 0) out.insert(out.end(), scene.curves[c].times.begin(), scene.curves[c].times.end());
    }
}

}  // namespace

bool EvaluateFbxScene(const FbxScene& scene, int32_t stackIndex, double time, std::vector<FbxEvaluatedNode>& out) {
    if (stackIndex < 0 || size_t(stackIndex) >= scene.animStacks.size() || scene.nodes.empty()) return false;
    const FbxAnimStack& stack = scene.animStacks[stackIndex];
    out.assign(scene.nodes.size(), FbxEvaluatedNode());
    std::vector<int32_t> order{scene.rootNode};
    for (size_t k = 0; k < order.size(); ++k)
        for (int32_t c : scene.nodes[order[k]].children) order.push_back(c);
    for (int32_t i : order) {
        const FbxSceneNode& n = scene.nodes[i];
        if (n.isRoot) continue;
        FbxMatrix local = LocalAt(scene, stack, n, time);
        out[i].local = FbxMatrixToTransform(local);
        out[i].nodeToWorld = FbxMatrixMul(out[n.parent].nodeToWorld, local);
        out[i].geometryToWorld = FbxMatrixMul(out[i].nodeToWorld, n.geometryToNode);
    }
    return true;
}

bool BakeFbxAnimation(const FbxScene& scene, int32_t stackIndex, const FbxBakeOptions& options, FbxBakedAnimation& out,
                      std::string& error) {
    out = FbxBakedAnimation();
    if (stackIndex < 0 || size_t(stackIndex) >= scene.animStacks.size()) {
        error = "The animation stack doesn't exist.";
        return false;
    }
    const FbxAnimStack& stack = scene.animStacks[stackIndex];
    double begin = stack.timeBegin, end = stack.timeEnd;
    // Every animated object and property of the stack.
    std::set<int32_t> nodes;
    std::set<std::pair<uint32_t, std::string>> elementProps;
    double keyMin = 1e300, keyMax = -1e300;
    for (int32_t li : stack.layers) {
        for (int32_t cni : scene.animLayers[li].curveNodes) {
            const FbxCurveNode& cn = scene.curveNodes[cni];
            if (cn.target >= scene.elements.size()) continue;
            for (int32_t c : cn.curves)
                if (c >= 0 && !scene.curves[c].times.empty()) {
                    keyMin = std::min(keyMin, scene.curves[c].times.front());
                    keyMax = std::max(keyMax, scene.curves[c].times.back());
                }
            const FbxElementRef& r = scene.elements[cn.target];
            if (r.kind == FbxElementKind::Node) {
                if (cn.property == kTranslation || cn.property == kRotation || cn.property == kScaling)
                    nodes.insert(r.index);
            } else {
                elementProps.insert({cn.target, cn.property});
            }
        }
    }
    if (!(end > begin) && keyMax >= keyMin) {
        begin = keyMin;
        end = keyMax;
    }
    double rate = options.resampleRate > 0 && std::isfinite(options.resampleRate) ? options.resampleRate : 30.0;
    double span = end - begin;
    if (!std::isfinite(span) || span * rate + 2 > double(options.maxKeys)) {
        error = "The animation is too long to bake at " + std::to_string(int(std::min(rate, 1e9))) + " frames a second.";
        return false;
    }
    if ((span * rate + 2) * double(nodes.size() + elementProps.size()) > double(options.maxTotalKeys)) {
        error = "The animation animates too many objects for too long to bake.";
        return false;
    }
    out.playbackDuration = span;
    double shift = options.trimStartTime ? begin : 0.0;
    // Sample times: the stack's frames plus every key time inside the stack.
    auto timesFor = [&](std::vector<double> keys) {
        size_t frames = size_t(std::floor(span * rate + 1e-9));
        for (size_t k = 0; k <= frames; ++k) keys.push_back(begin + double(k) / rate);
        keys.push_back(end);
        std::vector<double> t;
        for (double x : keys)
            if (x >= begin && x <= end) t.push_back(x);
        std::sort(t.begin(), t.end());
        std::vector<double> unique;
        for (double x : t)
            if (unique.empty() || x - unique.back() > 1e-9) unique.push_back(x);
        return unique;
    };
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); };
    for (int32_t ni : nodes) {
        const FbxSceneNode& n = scene.nodes[ni];
        if (n.isRoot) continue;
        std::vector<double> keys;
        for (const char* p : {kTranslation, kRotation, kScaling}) CurveTimes(scene, stack, n.elementId, p, keys);
        std::vector<double> times = timesFor(std::move(keys));
        FbxBakedNode bn;
        bn.typedId = ni;
        FbxQuat prev;
        for (size_t k = 0; k < times.size(); ++k) {
            FbxTransform t = FbxMatrixToTransform(LocalAt(scene, stack, n, times[k]));
            double tt = times[k] - shift;
            if (k > 0 && prev.x * t.rotation.x + prev.y * t.rotation.y + prev.z * t.rotation.z + prev.w * t.rotation.w < 0)
                t.rotation = {-t.rotation.x, -t.rotation.y, -t.rotation.z, -t.rotation.w};
            prev = t.rotation;
            bn.translationKeys.push_back({tt, t.translation});
            bn.rotationKeys.push_back({tt, t.rotation});
            bn.scaleKeys.push_back({tt, t.scale});
        }
        auto constVec = [&](std::vector<FbxBakedVec3>& keys) {
            for (const auto& k : keys)
                if (!same(k.value.x, keys[0].value.x) || !same(k.value.y, keys[0].value.y) || !same(k.value.z, keys[0].value.z))
                    return false;
            if (keys.size() > 1) keys.resize(1);
            return !keys.empty();
        };
        bn.constantTranslation = constVec(bn.translationKeys);
        bn.constantScale = constVec(bn.scaleKeys);
        bool constRot = !bn.rotationKeys.empty();
        for (const auto& k : bn.rotationKeys) {
            const FbxQuat &a = k.value, &b = bn.rotationKeys[0].value;
            constRot = constRot && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
        }
        if (constRot) bn.rotationKeys.resize(1);
        bn.constantRotation = constRot;
        out.nodes.push_back(std::move(bn));
    }
    for (const auto& entry : elementProps) {
        const uint32_t element = entry.first;
        const std::string& prop = entry.second;
        std::vector<double> keys;
        CurveTimes(scene, stack, element, prop.c_str(), keys);
        std::vector<double> times = timesFor(std::move(keys));
        double base = 0.0;
        if (scene.elements[element].kind == FbxElementKind::BlendChannel && prop == "DeformPercent")
            base = scene.blendChannels[scene.elements[element].index].weight * 100.0;
        else if (const FbxProps* props = scene.PropsOf(element))
            base = props->Real(prop, 0.0);
        FbxBakedProp bp;
        bp.name = prop;
        for (double t : times)
            bp.keys.push_back({t - shift, AnimatedValue(scene, stack, element, prop, {base, base, base}, t, false)[0]});
        bp.constant = !bp.keys.empty();
        for (const FbxBakedKey& k : bp.keys) bp.constant = bp.constant && same(k.value, bp.keys[0].value);
        if (bp.constant) bp.keys.resize(1);
        auto it = std::find_if(out.elements.begin(), out.elements.end(),
                               [&](const FbxBakedElement& e) { return e.elementId == element; });
        if (it == out.elements.end()) {
            out.elements.push_back({element, {}});
            it = out.elements.end() - 1;
        }
        it->props.push_back(std::move(bp));
    }
    return true;
}

}  // namespace CppProject
