// Feeds arbitrary bytes to the glTF/GLB reader, from memory and with no
// folder behind it (so no file is ever opened). A scene it accepts must obey
// the rules every consumer relies on.
#include "runtime/natives/import/gltf.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace CppProject::Import;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool ValidOrNone(int32_t index, size_t size) { return index == -1 || (index >= 0 && static_cast<size_t>(index) < size); }

void CheckRules(const Scene& scene) {
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const SceneNode& n = scene.nodes[i];
        Require(n.parent == -1 || (n.parent >= 0 && static_cast<size_t>(n.parent) < i));
        Require(ValidOrNone(n.mesh, scene.meshes.size()) && ValidOrNone(n.skin, scene.skins.size()));
    }
    for (const SceneMesh& m : scene.meshes) {
        const size_t v = m.positions.size() / 3;
        Require(m.positions.size() == 3 * v);
        Require(m.normals.size() == 3 * v);
        Require(m.tangents.empty() || m.tangents.size() == 4 * v);
        Require(m.uvs.empty() || m.uvs.size() == 2 * v);
        Require(m.colors.empty() || m.colors.size() == 4 * v);
        for (const auto& set : m.uvSets) Require(set.size() == 2 * v);
        Require(m.influences == 0 || m.influences == 4 || m.influences == 8);
        Require(m.joints.size() == static_cast<size_t>(m.influences) * v && m.weights.size() == m.joints.size());
        for (uint32_t i : m.indices) Require(i < v);
        Require(m.indices.size() % 3 == 0);
        uint64_t next = 0;
        for (const SceneMeshPart& p : m.primitives) {
            Require(p.start == next && p.count % 3 == 0 && p.start + uint64_t(p.count) <= m.indices.size());
            Require(ValidOrNone(p.material, scene.materials.size()));
            next = p.start + uint64_t(p.count);
        }
        Require(next == m.indices.size());
        for (const SceneMorphTarget& t : m.morphs) {
            for (uint32_t i : t.vertices) Require(i < v);
            Require(t.positions.size() == 3 * t.vertices.size());
            Require(t.normals.empty() || t.normals.size() == 3 * t.vertices.size());
            Require(t.uvs.empty() || t.uvs.size() == 2 * t.vertices.size());
        }
    }
    for (const SceneSkin& s : scene.skins) {
        Require(s.inverseBind.size() == 16 * s.joints.size());
        for (int32_t j : s.joints) Require(ValidOrNone(j, scene.nodes.size()));
        Require(ValidOrNone(s.root, scene.nodes.size()));
    }
    for (const SceneMaterial& m : scene.materials) {
        for (int32_t t : {m.texture, m.metallicRoughnessTexture, m.normalTexture, m.emissiveTexture, m.occlusionTexture})
            Require(ValidOrNone(t, scene.textures.size()));
    }
    for (const SceneAnimation& a : scene.animations) {
        Require(!a.channels.empty());
        for (const AnimationChannel& c : a.channels) {
            Require(c.node >= 0 && static_cast<size_t>(c.node) < scene.nodes.size());
            Require(!c.times.empty() && c.values.size() % c.times.size() == 0);
            for (size_t k = 0; k < c.times.size(); ++k) {
                Require(!std::isnan(c.times[k]));
                Require(k == 0 || c.times[k - 1] <= c.times[k]);
            }
        }
    }
    for (const SceneLight& l : scene.lights) Require(ValidOrNone(l.node, scene.nodes.size()));
    for (const SceneCamera& c : scene.cameras) Require(ValidOrNone(c.node, scene.nodes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scene scene;
    std::string error;
    if (LoadGltfBytes(data, size, "fuzz.glb", "", scene, error)) {
        CheckRules(scene);
    } else {
        Require(!error.empty());
    }
    return 0;
}
