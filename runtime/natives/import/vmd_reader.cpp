// Reading VMD motions and laying them onto an imported scene as one new
// animation: bone, morph and camera keys as channels with MMD's own bezier
// curves, IK keys and the raw camera keys in the MMD side record.
#include "runtime/natives/import/mmd_import.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace CppProject::Import {

namespace {

struct BoneKey {
    uint32_t frame = 0;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    uint8_t curves[64] = {};
};
struct MorphKey {
    uint32_t frame = 0;
    float weight = 0;
};
struct IkEntry {
    std::string name;
    bool enabled = false;
};
struct IkKey {
    uint32_t frame = 0;
    bool show = false;
    std::vector<IkEntry> entries;
};

// Keys grouped by their raw name bytes, names in order of first appearance.
template <typename Key>
struct Tracks {
    std::vector<std::string> names;
    std::vector<std::vector<Key>> keys;
    std::unordered_map<std::string, size_t> index;

    void Add(const std::string& name, const Key& key)
    {
        auto [it, added] = index.emplace(name, names.size());
        if (added) {
            names.push_back(name);
            keys.emplace_back();
        }
        keys[it->second].push_back(key);
    }
};

// Sorted by frame; of keys on one frame, and of keys whose times come out
// equal in seconds, only the last in file order stays, so times ascend.
template <typename Key>
std::vector<Key> SortedKeys(const std::vector<Key>& keys)
{
    std::vector<Key> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
    std::vector<Key> out;
    out.reserve(sorted.size());
    for (const Key& key : sorted) {
        if (!out.empty() && float(out.back().frame) / 30.0f == float(key.frame) / 30.0f)
            out.back() = key;
        else
            out.push_back(key);
    }
    return out;
}

float KeyTime(uint32_t frame) { return float(frame) / 30.0f; }

std::string CutTo(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

void AddDefaultCurve(std::vector<float>& bezier, int times)
{
    for (int k = 0; k < times; ++k)
        bezier.insert(bezier.end(), {20.0f / 127.0f, 20.0f / 127.0f, 107.0f / 127.0f, 107.0f / 127.0f});
}

}  // namespace

bool LoadVmd(const std::string& path, Scene& scene, MmdExtras& extras, std::string& error, const MmdImportOptions& options)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    return LoadVmdBytes(bytes, path, scene, extras, error, options);
}

bool LoadVmdBytes(const std::vector<uint8_t>& bytes, const std::string& path, Scene& scene, MmdExtras& extras,
                  std::string& error, const MmdImportOptions& options)
{
    MmdReader r(bytes.data(), bytes.size());
    char signature[30];
    r.ReadBytes(signature, 30);
    const bool newFormat = std::memcmp(signature, "Vocaloid Motion Data 0002", 25) == 0;
    const bool oldFormat = std::memcmp(signature, "Vocaloid Motion Data file", 25) == 0;
    if (r.failed() || (!newFormat && !oldFormat)) {
        error = "Not a VMD file.";
        return false;
    }
    extras.motionModelName = ShiftJisToUtf8(r.ReadFixedText(newFormat ? 20 : 10));

    Tracks<BoneKey> bones;
    Tracks<MorphKey> morphs;
    std::vector<MmdCameraKey> cameraKeys;
    std::vector<IkKey> ikKeys;
    int32_t lightCount = 0, shadowCount = 0;
    uint32_t lastFrame = 0;

    int32_t count = r.CheckCount(r.ReadI32(), 111);
    for (int32_t i = 0; i < count && !r.failed(); ++i) {
        const std::string name = r.ReadFixedText(15);
        BoneKey key;
        key.frame = uint32_t(r.ReadI32());
        r.ReadFloats(key.position, 3);
        r.ReadFloats(key.rotation, 4);
        r.ReadBytes(key.curves, 64);
        lastFrame = std::max(lastFrame, key.frame);
        bones.Add(name, key);
    }
    if (r.failed()) {
        error = "The VMD file is cut short or damaged.";
        return false;
    }

    // The sections after the bones are optional: a file may end after any of
    // them. A section is kept only when it reads whole; from the first one that
    // doesn't (a miscounted section leaves bytes that read as a nonsense count),
    // the rest of the file is left out with a warning.
    bool whole = true;
    auto section = [&](auto&& read) {
        if (!whole || r.Remaining() < 4)
            return;
        MmdReader before = r;
        if (read() && !r.failed())
            return;
        r = before;
        whole = false;
    };
    section([&] {
        Tracks<MorphKey> read;
        const int32_t n = r.CheckCount(r.ReadI32(), 23);
        for (int32_t i = 0; i < n && !r.failed(); ++i) {
            const std::string name = r.ReadFixedText(15);
            MorphKey key;
            key.frame = uint32_t(r.ReadI32());
            key.weight = r.ReadFloat();
            read.Add(name, key);
        }
        if (r.failed())
            return false;
        for (size_t t = 0; t < read.names.size(); ++t)
            for (const MorphKey& key : read.keys[t]) {
                lastFrame = std::max(lastFrame, key.frame);
                morphs.Add(read.names[t], key);
            }
        return true;
    });
    section([&] {
        std::vector<MmdCameraKey> read(size_t(r.CheckCount(r.ReadI32(), 61)));
        for (MmdCameraKey& key : read) {
            key.frame = uint32_t(r.ReadI32());
            key.distance = r.ReadFloat();
            r.ReadFloats(key.targetPosition.data(), 3);
            r.ReadFloats(key.angles.data(), 3);
            r.ReadBytes(key.curves.data(), 24);
            key.fov = r.ReadI32();
            key.perspective = r.ReadU8() == 0;
        }
        if (r.failed())
            return false;
        for (const MmdCameraKey& key : read)
            lastFrame = std::max(lastFrame, key.frame);
        cameraKeys = std::move(read);
        return true;
    });
    section([&] {
        const int32_t n = r.CheckCount(r.ReadI32(), 28);
        r.Skip(size_t(n) * 28);
        lightCount = r.failed() ? 0 : n;
        return true;
    });
    section([&] {
        const int32_t n = r.CheckCount(r.ReadI32(), 9);
        r.Skip(size_t(n) * 9);
        shadowCount = r.failed() ? 0 : n;
        return true;
    });
    section([&] {
        std::vector<IkKey> read(size_t(r.CheckCount(r.ReadI32(), 9)));
        for (IkKey& key : read) {
            if (r.failed())
                break;
            key.frame = uint32_t(r.ReadI32());
            key.show = r.ReadU8() != 0;
            const int32_t entries = r.CheckCount(r.ReadI32(), 21);
            key.entries.resize(size_t(entries));
            for (IkEntry& entry : key.entries) {
                entry.name = r.ReadFixedText(20);
                entry.enabled = r.ReadU8() != 0;
            }
        }
        if (r.failed())
            return false;
        ikKeys = std::move(read);
        return true;
    });
    std::string trailing;
    if (r.Remaining() > 0)
        trailing = "The VMD file has " + std::to_string(r.Remaining()) +
                   " bytes after its last whole section; they were left out.";

    // Placing the motion on the scene.
    const float S = options.scale;
    if (scene.sourcePath.empty())
        scene.sourcePath = path;
    if (scene.format.empty())
        scene.format = "vmd";

    std::unordered_map<std::string, int32_t> boneMap;
    bool anyBone = false;
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        if (!scene.nodes[n].isBone)
            continue;
        anyBone = true;
        boneMap.emplace(CutTo(Utf8ToShiftJis(scene.nodes[n].name), 15), int32_t(n));
    }
    if (!anyBone && !bones.names.empty()) {
        bool madeRoot = false;
        if (scene.nodes.empty()) {
            SceneNode root;
            root.name = extras.motionModelName.empty() ? FileStem(path) : extras.motionModelName;
            scene.nodes.push_back(std::move(root));
            extras.rootNode = 0;
            madeRoot = true;
        }
        for (const std::string& raw : bones.names) {
            SceneNode node;
            node.name = ShiftJisToUtf8(raw);
            node.parent = madeRoot ? 0 : -1;
            node.isBone = true;
            node.humanoid = MmdHumanoidName(node.name);
            scene.nodes.push_back(std::move(node));
            boneMap.emplace(raw, int32_t(scene.nodes.size() - 1));
        }
    }

    SceneAnimation animation;
    animation.name = FileStem(path);
    animation.fps = 30.0f;
    size_t unmatchedBones = 0, unmatchedMorphs = 0;

    for (size_t t = 0; t < bones.names.size(); ++t) {
        auto found = boneMap.find(bones.names[t]);
        if (found == boneMap.end()) {
            extras.unmatchedBones.push_back(ShiftJisToUtf8(bones.names[t]));
            ++unmatchedBones;
            continue;
        }
        const int32_t node = found->second;
        const std::array<float, 3> rest = scene.nodes[size_t(node)].local.t;
        const std::vector<BoneKey> keys = SortedKeys(bones.keys[t]);
        AnimationChannel rotation, translation;
        rotation.node = translation.node = node;
        rotation.path = AnimationChannel::Rotation;
        translation.path = AnimationChannel::Translation;
        rotation.interpolation = translation.interpolation = AnimationChannel::MmdBezier;
        bool moves = false;
        for (size_t k = 0; k < keys.size(); ++k) {
            const BoneKey& key = keys[k];
            const float time = KeyTime(key.frame);
            rotation.times.push_back(time);
            translation.times.push_back(time);
            const auto q = MmdNormalizeQuaternion({key.rotation[0], key.rotation[1], key.rotation[2], key.rotation[3]});
            rotation.values.insert(rotation.values.end(), {-q[0], -q[1], q[2], q[3]});
            translation.values.insert(translation.values.end(), {rest[0] + S * key.position[0], rest[1] + S * key.position[1],
                                                                 rest[2] - S * key.position[2]});
            if (key.position[0] != 0 || key.position[1] != 0 || key.position[2] != 0)
                moves = true;
            if (k + 1 < keys.size()) {
                const uint8_t* b = keys[k + 1].curves;
                for (int c = 0; c < 3; ++c)
                    translation.bezier.insert(translation.bezier.end(), {b[c] / 127.0f, b[4 + c] / 127.0f,
                                                                         b[8 + c] / 127.0f, b[12 + c] / 127.0f});
                for (int c = 0; c < 4; ++c)
                    rotation.bezier.insert(rotation.bezier.end(), {b[3] / 127.0f, b[7] / 127.0f, b[11] / 127.0f, b[15] / 127.0f});
            } else {
                AddDefaultCurve(translation.bezier, 3);
                AddDefaultCurve(rotation.bezier, 4);
            }
        }
        animation.channels.push_back(std::move(rotation));
        if (moves)
            animation.channels.push_back(std::move(translation));
    }

    std::unordered_map<std::string, std::string> morphMap;
    for (const MmdMorphExtra& morph : extras.morphs)
        morphMap.emplace(CutTo(Utf8ToShiftJis(morph.name), 15), morph.name);
    for (const SceneMesh& mesh : scene.meshes)
        for (const SceneMorphTarget& target : mesh.morphs)
            morphMap.emplace(CutTo(Utf8ToShiftJis(target.name), 15), target.name);
    const bool hasMorphs = !extras.morphs.empty() || !morphMap.empty()
                           || std::any_of(scene.meshes.begin(), scene.meshes.end(),
                                          [](const SceneMesh& m) { return !m.morphs.empty(); });
    int32_t morphNode = extras.meshNode;
    if (morphNode < 0 || size_t(morphNode) >= scene.nodes.size()) {
        morphNode = -1;
        for (size_t n = 0; n < scene.nodes.size(); ++n)
            if (scene.nodes[n].mesh >= 0) {
                morphNode = int32_t(n);
                break;
            }
    }
    for (size_t t = 0; t < morphs.names.size(); ++t) {
        AnimationChannel channel;
        auto found = morphMap.find(morphs.names[t]);
        if (found != morphMap.end()) {
            channel.morph = found->second;
        } else if (hasMorphs) {
            extras.unmatchedMorphs.push_back(ShiftJisToUtf8(morphs.names[t]));
            ++unmatchedMorphs;
            continue;
        } else {
            channel.morph = ShiftJisToUtf8(morphs.names[t]);
        }
        channel.node = morphNode;
        channel.path = AnimationChannel::MorphWeight;
        channel.interpolation = AnimationChannel::Linear;
        for (const MorphKey& key : SortedKeys(morphs.keys[t])) {
            channel.times.push_back(KeyTime(key.frame));
            channel.values.push_back(key.weight);
        }
        animation.channels.push_back(std::move(channel));
    }

    if (!cameraKeys.empty()) {
        const std::vector<MmdCameraKey> keys = SortedKeys(cameraKeys);
        auto rotationOf = [](const MmdCameraKey& key) {
            return MmdEulerToQuaternion(-key.angles[0], -key.angles[1], -key.angles[2]);
        };
        const MmdCameraKey& first = keys.front();
        SceneNode target;
        target.name = "MMD camera target";
        target.local.t = {S * first.targetPosition[0], S * first.targetPosition[1], -S * first.targetPosition[2]};
        target.local.r = rotationOf(first);
        scene.nodes.push_back(std::move(target));
        extras.cameraTargetNode = int32_t(scene.nodes.size() - 1);
        SceneNode cameraNode;
        cameraNode.name = "MMD camera";
        cameraNode.parent = extras.cameraTargetNode;
        cameraNode.local.t = {0.0f, 0.0f, -S * first.distance};
        scene.nodes.push_back(std::move(cameraNode));
        extras.cameraNode = int32_t(scene.nodes.size() - 1);
        SceneCamera camera;
        camera.name = "MMD camera";
        camera.node = extras.cameraNode;
        camera.yfov = float(first.fov) * 3.1415927f / 180.0f;
        scene.cameras.push_back(std::move(camera));

        AnimationChannel targetMove, targetTurn, cameraMove;
        targetMove.node = targetTurn.node = extras.cameraTargetNode;
        cameraMove.node = extras.cameraNode;
        targetMove.path = cameraMove.path = AnimationChannel::Translation;
        targetTurn.path = AnimationChannel::Rotation;
        targetMove.interpolation = targetTurn.interpolation = cameraMove.interpolation = AnimationChannel::MmdBezier;
        for (size_t k = 0; k < keys.size(); ++k) {
            const MmdCameraKey& key = keys[k];
            const float time = KeyTime(key.frame);
            targetMove.times.push_back(time);
            targetTurn.times.push_back(time);
            cameraMove.times.push_back(time);
            targetMove.values.insert(targetMove.values.end(), {S * key.targetPosition[0], S * key.targetPosition[1],
                                                               -S * key.targetPosition[2]});
            const auto q = rotationOf(key);
            targetTurn.values.insert(targetTurn.values.end(), q.begin(), q.end());
            cameraMove.values.insert(cameraMove.values.end(), {0.0f, 0.0f, -S * key.distance});
            if (k + 1 < keys.size()) {
                const uint8_t* b = keys[k + 1].curves.data();
                auto curve = [&](std::vector<float>& out, int index) {
                    const uint8_t* c = b + index * 4;  // stored x1, x2, y1, y2
                    out.insert(out.end(), {c[0] / 127.0f, c[2] / 127.0f, c[1] / 127.0f, c[3] / 127.0f});
                };
                for (int c = 0; c < 3; ++c)
                    curve(targetMove.bezier, c);
                for (int c = 0; c < 4; ++c)
                    curve(targetTurn.bezier, 3);
                for (int c = 0; c < 3; ++c)
                    curve(cameraMove.bezier, 4);
            } else {
                AddDefaultCurve(targetMove.bezier, 3);
                AddDefaultCurve(targetTurn.bezier, 4);
                AddDefaultCurve(cameraMove.bezier, 3);
            }
        }
        animation.channels.push_back(std::move(targetMove));
        animation.channels.push_back(std::move(targetTurn));
        animation.channels.push_back(std::move(cameraMove));
        extras.cameraKeys = keys;
        scene.notes.push_back("The camera's field of view keys are only in MmdExtras::cameraKeys.");
    }

    std::unordered_map<std::string, int32_t> ikMap;
    for (const SceneIkChain& chain : scene.iks)
        if (chain.effector >= 0 && size_t(chain.effector) < scene.nodes.size())
            ikMap[CutTo(Utf8ToShiftJis(scene.nodes[size_t(chain.effector)].name), 20)] = chain.effector;
    std::stable_sort(ikKeys.begin(), ikKeys.end(), [](const IkKey& a, const IkKey& b) { return a.frame < b.frame; });
    for (const IkKey& key : ikKeys) {
        MmdIkKey out;
        out.frame = key.frame;
        out.show = key.show;
        for (const IkEntry& entry : key.entries) {
            auto found = ikMap.find(entry.name);
            if (found != ikMap.end())
                out.iks.push_back({found->second, entry.enabled});
        }
        extras.ikKeys.push_back(std::move(out));
    }

    if (lightCount != 0 || shadowCount != 0)
        scene.notes.push_back("Light and self shadow keys are not imported (" + std::to_string(lightCount) + " light, "
                              + std::to_string(shadowCount) + " shadow).");
    if (unmatchedBones > 0)
        scene.notes.push_back(std::to_string(unmatchedBones) + " bones of the motion are not in the model.");
    if (unmatchedMorphs > 0)
        scene.notes.push_back(std::to_string(unmatchedMorphs) + " morphs of the motion are not in the model.");
    if (!trailing.empty())
        scene.notes.push_back(trailing);

    animation.duration = float(lastFrame) / 30.0f;
    if (!animation.channels.empty() || !cameraKeys.empty())
        scene.animations.push_back(std::move(animation));
    return true;
}

}  // namespace CppProject::Import
