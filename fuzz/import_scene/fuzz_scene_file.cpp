// Feeds arbitrary bytes to the scene file reader. A scene it accepts must obey
// every scene rule and survive a write and a second read unchanged.
#include "runtime/natives/import/scene_file.h"
#include "runtime/natives/import/scene_ops.h"

#include <cstdlib>

namespace {

using namespace CppProject::Import;

bool Valid(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }
bool ValidOrNone(int32_t index, size_t size) { return index == -1 || Valid(index, size); }

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckRules(const Scene& scene) {
    const size_t nodes = scene.nodes.size();
    for (size_t i = 0; i < nodes; i++) {
        const SceneNode& n = scene.nodes[i];
        Require(n.parent == -1 || (n.parent >= 0 && static_cast<size_t>(n.parent) < i));
        Require(ValidOrNone(n.mesh, scene.meshes.size()) && ValidOrNone(n.skin, scene.skins.size()));
        Require(ValidOrNone(n.appendNode, nodes));
    }
    for (const SceneMesh& m : scene.meshes) {
        const size_t v = m.positions.size() / 3;
        Require(m.normals.empty() || m.normals.size() == 3 * v);
        Require(m.tangents.empty() || m.tangents.size() == 4 * v);
        Require(m.uvs.empty() || m.uvs.size() == 2 * v);
        Require(m.colors.empty() || m.colors.size() == 4 * v);
        Require(m.vertexFloats.empty() || m.vertexFloats.size() == v);
        Require(m.influences == 0 || m.influences == 4 || m.influences == 8);
        Require(m.joints.size() == static_cast<size_t>(m.influences) * v && m.weights.size() == m.joints.size());
        for (uint32_t index : m.indices) Require(index < v);
        for (const SceneMeshPart& p : m.primitives) {
            Require(static_cast<uint64_t>(p.start) + p.count <= m.indices.size() && p.count % 3 == 0);
            Require(ValidOrNone(p.material, scene.materials.size()));
        }
        for (const SceneMorphTarget& t : m.morphs) {
            for (uint32_t index : t.vertices) Require(index < v);
            Require(t.positions.size() == 3 * t.vertices.size());
            Require(t.normals.empty() || t.normals.size() == 3 * t.vertices.size());
            Require(t.uvs.empty() || t.uvs.size() == 2 * t.vertices.size());
        }
        for (const std::vector<float>& set : m.uvSets) Require(set.size() == 2 * v);
        for (const std::vector<float>& set : m.vec4Sets) Require(set.size() == 4 * v);
    }
    for (const SceneSkin& s : scene.skins) {
        Require(s.inverseBind.size() == 16 * s.joints.size());
        for (int32_t joint : s.joints) Require(ValidOrNone(joint, nodes));
    }
    const size_t textures = scene.textures.size();
    for (const SceneMaterial& m : scene.materials)
        for (int32_t t : {m.texture, m.metallicRoughnessTexture, m.normalTexture, m.emissiveTexture, m.toon, m.sphere,
                          m.metallicTexture, m.roughnessTexture, m.opacityTexture, m.occlusionTexture})
            Require(ValidOrNone(t, textures));
    for (const SceneAnimation& a : scene.animations)
        for (const AnimationChannel& c : a.channels) {
            Require(ValidOrNone(c.node, nodes));
            for (size_t k = 1; k < c.times.size(); k++) Require(!(c.times[k] < c.times[k - 1]));
        }
    for (const SceneLight& l : scene.lights) Require(ValidOrNone(l.node, nodes));
    for (const SceneGroupMorph& g : scene.groupMorphs) Require(g.weights.size() == g.morphs.size());
    for (const SceneBoneMorph& b : scene.boneMorphs) {
        for (int32_t bone : b.bones) Require(ValidOrNone(bone, nodes));
        Require(b.translations.size() == 3 * b.bones.size() && b.rotations.size() == 4 * b.bones.size());
    }
    for (const SceneDisplayFrame& d : scene.displayFrames)
        for (int32_t bone : d.bones) Require(ValidOrNone(bone, nodes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scene scene;
    std::string error;
    if (!ReadSceneBytes(data, size, scene, error)) {
        Require(!error.empty() && scene == Scene());
        return 0;
    }
    CheckRules(scene);
    // The writer would read image files named by the input; keep it to the bytes.
    for (SceneTexture& texture : scene.textures)
        if (texture.data.empty()) texture.path.clear();
    const std::vector<uint8_t> first = SceneFileBytes(scene);
    Scene again;
    Require(ReadSceneBytes(first.data(), first.size(), again, error));
    Require(SceneFileBytes(again) == first);

    Bounds3 box = SceneMeshBounds(scene, RestWorldMatrices(scene));
    (void)box;
    scene.KeepNodes(HierarchyOrder(scene));
    CheckRules(scene);
    return 0;
}
