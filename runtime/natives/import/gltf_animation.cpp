// glTF animations into scene animations: keys taken over as stored (seconds,
// cubic-spline tangents beside the values), morph weights split per target,
// keys put in ascending time order.
#include "runtime/natives/import/gltf_document.h"
#include "runtime/natives/import/scene_ops.h"

#include <cmath>

namespace CppProject {
namespace Import {

namespace {

// Scene channels promise ascending times; a file may not keep that promise.
// Keys without a time (NaN) are dropped, the rest sorted with their values.
void MakeTimesAscending(GltfDocument& doc, AnimationChannel& channel, const QString& animationName) {
    const size_t keys = channel.times.size();
    const size_t perKey = keys ? channel.values.size() / keys : 0;
    bool hasNan = false, ascending = true;
    const float* previous = nullptr;  // the last key with a time; a NaN between two keys hides no disorder
    for (size_t k = 0; k < keys; ++k) {
        if (std::isnan(channel.times[k])) {
            hasNan = true;
            continue;
        }
        if (previous && channel.times[k] < *previous) ascending = false;
        previous = &channel.times[k];
    }
    if (hasNan) {
        size_t out = 0;
        for (size_t k = 0; k < keys; ++k) {
            if (std::isnan(channel.times[k])) continue;
            channel.times[out] = channel.times[k];
            std::copy_n(channel.values.begin() + static_cast<std::ptrdiff_t>(k * perKey), perKey,
                        channel.values.begin() + static_cast<std::ptrdiff_t>(out * perKey));
            ++out;
        }
        channel.times.resize(out);
        channel.values.resize(out * perKey);
        AddGltfWarning(doc, QStringLiteral("Keys of animation \"") + animationName +
                                QStringLiteral("\" without a valid time are left out."));
    }
    if (!ascending) {
        SortAnimationKeys(channel);
        AddGltfWarning(doc, QStringLiteral("Keys of animation \"") + animationName +
                                QStringLiteral("\" were not in time order and have been sorted."));
    }
}

}  // namespace

void ReadGltfAnimations(GltfDocument& doc, const std::vector<int32_t>& sceneIndex) {
    Scene& scene = *doc.scene;
    const QJsonArray animations = doc.root.value(QStringLiteral("animations")).toArray();
    for (int i = 0; i < animations.size(); ++i) {
        const QJsonObject a = animations.at(i).toObject();
        SceneAnimation anim;
        QString name = a.value(QStringLiteral("name")).toString();
        if (name.isEmpty()) name = QStringLiteral("Animation ") + QString::number(i + 1);
        anim.name = name.toUtf8().toStdString();
        const QJsonArray samplers = a.value(QStringLiteral("samplers")).toArray();

        for (const QJsonValue& cv : a.value(QStringLiteral("channels")).toArray()) {
            const QJsonObject channel = cv.toObject();
            const QJsonObject target = channel.value(QStringLiteral("target")).toObject();
            const int64_t node = GltfInt(target.value(QStringLiteral("node")), -1);
            const int64_t samplerIndex = GltfInt(channel.value(QStringLiteral("sampler")), -1);
            if (!GltfInRange(node, sceneIndex.size()) || sceneIndex[static_cast<size_t>(node)] < 0) continue;
            if (!GltfInRange(samplerIndex, static_cast<size_t>(samplers.size()))) continue;
            const int32_t sceneNode = sceneIndex[static_cast<size_t>(node)];
            const QJsonObject sampler = samplers.at(static_cast<int>(samplerIndex)).toObject();

            const QString interpolationName = sampler.value(QStringLiteral("interpolation")).toString(QStringLiteral("LINEAR"));
            const int32_t interpolation = interpolationName == QLatin1String("STEP")          ? AnimationChannel::Step
                                          : interpolationName == QLatin1String("CUBICSPLINE") ? AnimationChannel::CubicSpline
                                                                                              : AnimationChannel::Linear;

            std::vector<double> input, output;
            int inComps = 0, outComps = 0;
            bool ok = ReadGltfAccessor(doc, GltfInt(sampler.value(QStringLiteral("input")), -1), input, inComps) &&
                      inComps == 1;
            ok = ok && ReadGltfAccessor(doc, GltfInt(sampler.value(QStringLiteral("output")), -1), output, outComps);
            if (!ok) {
                doc.error.clear();
                AddGltfWarning(doc, QStringLiteral("A channel of animation \"") + name +
                                        QStringLiteral("\" can't be read, it is left out."));
                continue;
            }
            const size_t K = input.size();
            if (K == 0) continue;
            const size_t M = interpolation == AnimationChannel::CubicSpline ? 3 : 1;
            const QString path = target.value(QStringLiteral("path")).toString();

            if (path == QLatin1String("weights")) {
                const int32_t meshIndex = scene.nodes[static_cast<size_t>(sceneNode)].mesh;
                if (meshIndex < 0) continue;
                const std::vector<SceneMorphTarget>& morphs = scene.meshes[static_cast<size_t>(meshIndex)].morphs;
                const size_t T = morphs.size();
                if (T == 0 || output.size() / T / M < K) continue;
                for (size_t j = 0; j < T; ++j) {
                    AnimationChannel ch;
                    ch.node = sceneNode;
                    ch.morph = morphs[j].name;
                    ch.path = AnimationChannel::MorphWeight;
                    ch.interpolation = interpolation;
                    ch.times.reserve(K);
                    for (double t : input) ch.times.push_back(static_cast<float>(t));
                    ch.values.reserve(K * M);
                    for (size_t k = 0; k < K; ++k)
                        for (size_t l = 0; l < M; ++l) ch.values.push_back(static_cast<float>(output[j + T * (M * k + l)]));
                    MakeTimesAscending(doc, ch, name);
                    if (!ch.times.empty()) {
                        anim.duration = std::max(anim.duration, ch.times.back());
                        anim.channels.push_back(std::move(ch));
                    }
                }
                continue;
            }

            int32_t kind;
            size_t C;
            if (path == QLatin1String("translation")) kind = AnimationChannel::Translation, C = 3;
            else if (path == QLatin1String("rotation")) kind = AnimationChannel::Rotation, C = 4;
            else if (path == QLatin1String("scale")) kind = AnimationChannel::Scale, C = 3;
            else {
                AddGltfWarning(doc, QStringLiteral("Animations of \"") + path + QStringLiteral("\" are left out."));
                continue;
            }
            if (static_cast<size_t>(outComps) != C || output.size() / C / M < K) continue;
            AnimationChannel ch;
            ch.node = sceneNode;
            ch.path = kind;
            ch.interpolation = interpolation;
            ch.times.reserve(K);
            for (double t : input) ch.times.push_back(static_cast<float>(t));
            ch.values.reserve(K * C * M);
            for (size_t v = 0; v < K * C * M; ++v) ch.values.push_back(static_cast<float>(output[v]));
            MakeTimesAscending(doc, ch, name);
            if (!ch.times.empty()) {
                anim.duration = std::max(anim.duration, ch.times.back());
                anim.channels.push_back(std::move(ch));
            }
        }
        if (!anim.channels.empty()) scene.animations.push_back(std::move(anim));
    }
}

}  // namespace Import
}  // namespace CppProject
