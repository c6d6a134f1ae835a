// Feeds arbitrary bytes to the FBX reader (binary and ASCII), the scene
// records and the import, from memory with no folder behind it. A scene it
// accepts must obey the rules every consumer relies on.
#include "runtime/natives/export/fbx_import.h"
#include "runtime/natives/export/fbx_records.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace CppProject;
using namespace CppProject::Import;

void Require(bool condition) {
    if (!condition) std::abort();
}

bool ValidOrNone(int32_t index, size_t size) { return index == -1 || (index >= 0 && size_t(index) < size); }

void CheckRules(const Scene& scene) {
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const SceneNode& n = scene.nodes[i];
        Require(n.parent == -1 || (n.parent >= 0 && size_t(n.parent) < i));
        Require(ValidOrNone(n.mesh, scene.meshes.size()) && ValidOrNone(n.skin, scene.skins.size()));
    }
    for (const SceneMesh& m : scene.meshes) {
        size_t v = m.positions.size() / 3;
        Require(m.normals.empty() || m.normals.size() == 3 * v);
        Require(m.uvs.empty() || m.uvs.size() == 2 * v);
        Require(m.tangents.empty() || m.tangents.size() == 4 * v);
        Require(m.colors.empty() || m.colors.size() == 4 * v);
        Require(m.influences == 0 || m.influences == 4 || m.influences == 8);
        Require(m.joints.size() == size_t(m.influences) * v && m.weights.size() == m.joints.size());
        for (uint32_t i : m.indices) Require(i < v);
        for (const SceneMeshPart& p : m.primitives) {
            Require(p.start + uint64_t(p.count) <= m.indices.size() && p.count % 3 == 0);
            Require(ValidOrNone(p.material, scene.materials.size()));
        }
        for (const SceneMorphTarget& t : m.morphs) {
            for (uint32_t i : t.vertices) Require(i < v);
            Require(t.positions.size() == 3 * t.vertices.size());
            Require(t.normals.empty() || t.normals.size() == 3 * t.vertices.size());
        }
    }
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        const SceneNode& node = scene.nodes[n];
        if (node.mesh < 0 || node.skin < 0) continue;
        const SceneMesh& m = scene.meshes[node.mesh];
        const SceneSkin& s = scene.skins[node.skin];
        Require(s.inverseBind.size() == 16 * s.joints.size());
        for (uint16_t j : m.joints) Require(j < s.joints.size());
    }
    for (const SceneSkin& s : scene.skins)
        for (int32_t j : s.joints) Require(ValidOrNone(j, scene.nodes.size()));
    for (const SceneMaterial& mat : scene.materials) {
        Require(ValidOrNone(mat.texture, scene.textures.size()));
        Require(ValidOrNone(mat.normalTexture, scene.textures.size()));
        Require(ValidOrNone(mat.emissiveTexture, scene.textures.size()));
        Require(ValidOrNone(mat.metallicRoughnessTexture, scene.textures.size()));
    }
    for (const SceneAnimation& a : scene.animations)
        for (const AnimationChannel& c : a.channels) Require(ValidOrNone(c.node, scene.nodes.size()) && c.node >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FbxScene fbx;
    std::string error;
    if (!LoadFbxScene(data, size, FbxLoadOptions(), fbx, error)) {
        Require(!error.empty());
        return 0;
    }
    // Long stacks are baked correctly but slowly; the fuzzer looks for faults, not patience.
    FbxImportOptions options;
    for (const FbxAnimStack& s : fbx.animStacks)
        if (!((s.timeEnd - s.timeBegin) * std::max(fbx.settings.framesPerSecond, 30.0) < 3000.0))
            options.importAnimations = 0;
    Scene scene;
    if (ConvertLoadedFbx(&fbx, "", "/nonexistent-fbx-fuzz/in.fbx", scene, error, options, nullptr)) CheckRules(scene);
    return 0;
}
