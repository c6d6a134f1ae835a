// Node compaction, uniform scaling, rest-pose world matrices, mesh bounds and
// the parents-first node order of an imported scene.
#include "runtime/natives/import/scene_ops.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace CppProject {
namespace Import {

namespace {

bool ValidIndex(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

int32_t MapIndex(const std::vector<int32_t>& map, int32_t index) {
    return ValidIndex(index, map.size()) ? map[static_cast<size_t>(index)] : -1;
}

// Maps an old list index to a new list on first use; -1 stays -1.
struct FirstUseMap {
    std::vector<int32_t> newOf;
    std::vector<int32_t> order;  // old indices in new order

    explicit FirstUseMap(size_t size) : newOf(size, -1) {}
    int32_t use(int32_t old) {
        if (!ValidIndex(old, newOf.size())) return -1;
        int32_t& slot = newOf[static_cast<size_t>(old)];
        if (slot < 0) {
            slot = static_cast<int32_t>(order.size());
            order.push_back(old);
        }
        return slot;
    }
};

}  // namespace

void Bounds3::add(const double p[3]) {
    for (int axis = 0; axis < 3; axis++) {
        if (p[axis] < min[axis]) min[axis] = p[axis];
        if (p[axis] > max[axis]) max[axis] = p[axis];
    }
}

void Scene::KeepNodes(const std::vector<int32_t>& keep) {
    std::vector<int32_t> nodeMap(nodes.size(), -1);
    for (size_t i = 0; i < keep.size(); i++)
        if (ValidIndex(keep[i], nodes.size())) nodeMap[static_cast<size_t>(keep[i])] = static_cast<int32_t>(i);

    std::vector<SceneNode> newNodes;
    newNodes.reserve(keep.size());
    for (int32_t old : keep) {
        if (!ValidIndex(old, nodes.size())) continue;
        newNodes.push_back(nodes[static_cast<size_t>(old)]);
        int32_t& parent = newNodes.back().parent;
        parent = MapIndex(nodeMap, parent);
        // Only a parent cycle can still point forward here; its members become
        // roots so the parents-first rule always holds afterwards.
        if (parent >= static_cast<int32_t>(newNodes.size()) - 1) parent = -1;
    }

    // Meshes and skins in the order of the new node list; a skin only stays
    // with a node that kept its mesh.
    FirstUseMap meshMap(meshes.size()), skinMap(skins.size());
    for (SceneNode& node : newNodes) {
        node.mesh = meshMap.use(node.mesh);
        node.skin = node.mesh >= 0 ? skinMap.use(node.skin) : -1;
    }
    std::vector<SceneMesh> newMeshes;
    newMeshes.reserve(meshMap.order.size());
    for (int32_t old : meshMap.order) newMeshes.push_back(std::move(meshes[static_cast<size_t>(old)]));
    std::vector<SceneSkin> newSkins;
    newSkins.reserve(skinMap.order.size());
    for (int32_t old : skinMap.order) {
        newSkins.push_back(std::move(skins[static_cast<size_t>(old)]));
        SceneSkin& skin = newSkins.back();
        for (int32_t& joint : skin.joints) joint = MapIndex(nodeMap, joint);  // keeps its length
        skin.root = MapIndex(nodeMap, skin.root);
    }

    // Materials in mesh and primitive order, then their textures on first use.
    // The separate metal, roughness, opacity and occlusion maps follow the
    // six main slots so that no texture field is left pointing at a stale index.
    FirstUseMap materialMap(materials.size());
    for (SceneMesh& mesh : newMeshes)
        for (SceneMeshPart& part : mesh.primitives) part.material = materialMap.use(part.material);
    FirstUseMap textureMap(textures.size());
    std::vector<SceneMaterial> newMaterials;
    newMaterials.reserve(materialMap.order.size());
    for (int32_t old : materialMap.order) {
        newMaterials.push_back(std::move(materials[static_cast<size_t>(old)]));
        SceneMaterial& m = newMaterials.back();
        for (int32_t* field : {&m.texture, &m.metallicRoughnessTexture, &m.normalTexture, &m.emissiveTexture, &m.toon,
                               &m.sphere, &m.metallicTexture, &m.roughnessTexture, &m.opacityTexture,
                               &m.occlusionTexture})
            *field = textureMap.use(*field);
    }
    std::vector<SceneTexture> newTextures;
    newTextures.reserve(textureMap.order.size());
    for (int32_t old : textureMap.order) newTextures.push_back(std::move(textures[static_cast<size_t>(old)]));

    std::vector<SceneAnimation> newAnimations;
    for (SceneAnimation& animation : animations) {
        std::vector<AnimationChannel> kept;
        kept.reserve(animation.channels.size());
        for (AnimationChannel& channel : animation.channels) {
            channel.node = MapIndex(nodeMap, channel.node);
            if (channel.node >= 0) kept.push_back(std::move(channel));
        }
        if (kept.empty()) continue;
        animation.channels = std::move(kept);
        newAnimations.push_back(std::move(animation));
    }

    std::vector<SceneCamera> newCameras;
    for (SceneCamera& camera : cameras) {
        camera.node = MapIndex(nodeMap, camera.node);
        if (camera.node >= 0) newCameras.push_back(std::move(camera));
    }

    for (SceneIkChain& ik : iks) {
        ik.effector = MapIndex(nodeMap, ik.effector);
        ik.target = MapIndex(nodeMap, ik.target);
        for (int32_t& link : ik.links) link = MapIndex(nodeMap, link);
    }
    for (SceneRigidBody& body : bodies) body.node = MapIndex(nodeMap, body.node);

    // Node references outside the compaction's own lists follow the node map
    // too, so the scene keeps its rule that they are -1 or valid.
    for (SceneNode& node : newNodes) node.appendNode = MapIndex(nodeMap, node.appendNode);
    for (SceneLight& light : lights) light.node = MapIndex(nodeMap, light.node);
    for (SceneBoneMorph& morph : boneMorphs)
        for (int32_t& bone : morph.bones) bone = MapIndex(nodeMap, bone);
    for (SceneDisplayFrame& frame : displayFrames)
        for (int32_t& bone : frame.bones) bone = MapIndex(nodeMap, bone);

    nodes = std::move(newNodes);
    meshes = std::move(newMeshes);
    skins = std::move(newSkins);
    materials = std::move(newMaterials);
    textures = std::move(newTextures);
    animations = std::move(newAnimations);
    cameras = std::move(newCameras);
}

void Scene::Scale(double factor) {
    const float f = static_cast<float>(factor);
    auto scale3 = [f](Vec3& v) {
        for (float& x : v) x *= f;
    };
    for (SceneNode& node : nodes) scale3(node.local.t);
    for (SceneMesh& mesh : meshes) {
        for (float& x : mesh.positions) x *= f;
        for (SceneMorphTarget& morph : mesh.morphs)
            for (float& x : morph.positions) x *= f;
    }
    for (SceneSkin& skin : skins)
        for (size_t base = 0; base + 16 <= skin.inverseBind.size(); base += 16)
            for (size_t k = 12; k < 15; k++) skin.inverseBind[base + k] *= f;
    for (SceneAnimation& animation : animations)
        for (AnimationChannel& channel : animation.channels)
            if (channel.path == AnimationChannel::Translation)
                for (float& x : channel.values) x *= f;
    for (SceneCamera& camera : cameras) {
        camera.znear *= f;
        camera.zfar *= f;
    }
    for (SceneRigidBody& body : bodies) {
        scale3(body.size);
        scale3(body.transform.t);
    }
    for (SceneJoint& joint : joints) {
        scale3(joint.transform.t);
        scale3(joint.linMin);
        scale3(joint.linMax);
    }
}

M4 M4Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

M4 M4Translation(const double t[3]) {
    M4 m = M4Identity();
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}

M4 M4Mul(const M4& a, const M4& b) {
    M4 out{};
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
    return out;
}

M4 M4AffineInverse(const M4& m) {
    // a(r, c) of the 3x3 part.
    auto a = [&m](int r, int c) { return m[4 * c + r]; };
    const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const double c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const double c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (!(std::fabs(det) >= 1e-300)) return M4Identity();
    const double inv = 1.0 / det;
    double r[3][3];
    r[0][0] = c00 * inv;
    r[1][0] = c01 * inv;
    r[2][0] = c02 * inv;
    r[0][1] = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
    r[1][1] = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
    r[2][1] = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
    r[0][2] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
    r[1][2] = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
    r[2][2] = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
    M4 out = M4Identity();
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) out[4 * col + row] = r[row][col];
        out[12 + row] = -(r[row][0] * m[12] + r[row][1] * m[13] + r[row][2] * m[14]);
    }
    return out;
}

M4 M4FromTRS(const SceneTransform& local) {
    const double x = local.r[0], y = local.r[1], z = local.r[2], w = local.r[3];
    const double rot[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
    };
    M4 m = M4Identity();
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) m[4 * c + r] = rot[r][c] * static_cast<double>(local.s[c]);
    for (int k = 0; k < 3; k++) m[12 + k] = local.t[k];
    return m;
}

SceneTransform M4ToTRS(const M4& m) {
    SceneTransform out;
    double col[3][3];
    double scale[3];
    for (int c = 0; c < 3; c++) {
        const double len = std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]);
        scale[c] = len;
        for (int r = 0; r < 3; r++) col[c][r] = len > 0.0 ? m[4 * c + r] / len : (r == c ? 1.0 : 0.0);
    }
    const double det = col[0][0] * (col[1][1] * col[2][2] - col[1][2] * col[2][1]) -
                       col[1][0] * (col[0][1] * col[2][2] - col[0][2] * col[2][1]) +
                       col[2][0] * (col[0][1] * col[1][2] - col[0][2] * col[1][1]);
    if (det < 0.0) {
        scale[0] = -scale[0];
        for (double& v : col[0]) v = -v;
    }
    // R(r, c) = col[c][r].
    const double r00 = col[0][0], r11 = col[1][1], r22 = col[2][2];
    const double r01 = col[1][0], r10 = col[0][1], r02 = col[2][0], r20 = col[0][2], r12 = col[2][1], r21 = col[1][2];
    double q[4];
    const double trace = r00 + r11 + r22;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q[3] = 0.25 * s;
        q[0] = (r21 - r12) / s;
        q[1] = (r02 - r20) / s;
        q[2] = (r10 - r01) / s;
    } else if (r00 > r11 && r00 > r22) {
        const double s = std::sqrt(1.0 + r00 - r11 - r22) * 2.0;
        q[3] = (r21 - r12) / s;
        q[0] = 0.25 * s;
        q[1] = (r01 + r10) / s;
        q[2] = (r02 + r20) / s;
    } else if (r11 > r22) {
        const double s = std::sqrt(1.0 + r11 - r00 - r22) * 2.0;
        q[3] = (r02 - r20) / s;
        q[0] = (r01 + r10) / s;
        q[1] = 0.25 * s;
        q[2] = (r12 + r21) / s;
    } else {
        const double s = std::sqrt(1.0 + r22 - r00 - r11) * 2.0;
        q[3] = (r10 - r01) / s;
        q[0] = (r02 + r20) / s;
        q[1] = (r12 + r21) / s;
        q[2] = 0.25 * s;
    }
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int k = 0; k < 4; k++) out.r[k] = static_cast<float>(len > 0.0 ? q[k] / len : (k == 3 ? 1.0 : 0.0));
    for (int k = 0; k < 3; k++) {
        out.t[k] = static_cast<float>(m[12 + k]);
        out.s[k] = static_cast<float>(scale[k]);
    }
    return out;
}

void M4TransformPoint(const M4& m, const double p[3], double out[3]) {
    double r[3];
    for (int k = 0; k < 3; k++) r[k] = m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2] + m[12 + k];
    for (int k = 0; k < 3; k++) out[k] = r[k];
}

void M4TransformVector(const M4& m, const double v[3], double out[3]) {
    double r[3];
    for (int k = 0; k < 3; k++) r[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2];
    for (int k = 0; k < 3; k++) out[k] = r[k];
}

std::vector<M4> RestWorldMatrices(const Scene& scene) {
    const size_t count = scene.nodes.size();
    std::vector<M4> world(count, M4Identity());
    std::vector<uint8_t> done(count, 0);
    std::vector<int32_t> chain;
    // Iterative walk up to the first finished ancestor; the done flag is set
    // before a parent is visited, so a cycle ends at the node that closed it.
    for (size_t start = 0; start < count; start++) {
        if (done[start]) continue;
        chain.clear();
        int32_t node = static_cast<int32_t>(start);
        while (node >= 0 && !done[static_cast<size_t>(node)]) {
            done[static_cast<size_t>(node)] = 1;
            chain.push_back(node);
            const int32_t parent = scene.nodes[static_cast<size_t>(node)].parent;
            node = ValidIndex(parent, count) ? parent : -1;
        }
        for (size_t k = chain.size(); k-- > 0;) {
            const SceneNode& n = scene.nodes[static_cast<size_t>(chain[k])];
            const M4 local = M4FromTRS(n.local);
            world[static_cast<size_t>(chain[k])] =
                ValidIndex(n.parent, count) ? M4Mul(world[static_cast<size_t>(n.parent)], local) : local;
        }
    }
    return world;
}

Bounds3 SceneMeshBounds(const Scene& scene, const std::vector<M4>& world) {
    Bounds3 box;
    for (size_t i = 0; i < scene.nodes.size() && i < world.size(); i++) {
        const int32_t mesh = scene.nodes[i].mesh;
        if (!ValidIndex(mesh, scene.meshes.size())) continue;
        const std::vector<float>& positions = scene.meshes[static_cast<size_t>(mesh)].positions;
        for (size_t v = 0; v + 3 <= positions.size(); v += 3) {
            const double p[3] = {positions[v], positions[v + 1], positions[v + 2]};
            double q[3];
            M4TransformPoint(world[i], p, q);
            box.add(q);
        }
    }
    return box;
}

void SortAnimationKeys(AnimationChannel& channel) {
    const size_t keys = channel.times.size();
    if (keys < 2) return;
    // NaN times go last so that the order is total.
    auto before = [&channel](size_t a, size_t b) {
        const float ta = channel.times[a], tb = channel.times[b];
        if (std::isnan(ta)) return false;
        if (std::isnan(tb)) return true;
        return ta < tb;
    };
    bool sorted = true;
    for (size_t k = 1; k < keys && sorted; k++) sorted = !before(k, k - 1);
    if (sorted) return;
    std::vector<size_t> order(keys);
    for (size_t k = 0; k < keys; k++) order[k] = k;
    std::stable_sort(order.begin(), order.end(), before);
    auto permute = [&order, keys](std::vector<float>& list) {
        if (list.empty() || list.size() % keys != 0) return;
        const size_t stride = list.size() / keys;
        std::vector<float> out(list.size());
        for (size_t k = 0; k < keys; k++)
            std::copy_n(list.begin() + static_cast<ptrdiff_t>(order[k] * stride), stride,
                        out.begin() + static_cast<ptrdiff_t>(k * stride));
        list = std::move(out);
    };
    permute(channel.times);
    permute(channel.values);
    permute(channel.bezier);
}

std::vector<int32_t> HierarchyOrder(const Scene& scene) {
    const size_t count = scene.nodes.size();
    std::vector<std::vector<int32_t>> children(count);
    std::vector<int32_t> roots;
    for (size_t i = 0; i < count; i++) {
        const int32_t parent = scene.nodes[i].parent;
        if (ValidIndex(parent, count) && static_cast<size_t>(parent) != i)
            children[static_cast<size_t>(parent)].push_back(static_cast<int32_t>(i));
        else
            roots.push_back(static_cast<int32_t>(i));
    }
    std::vector<int32_t> order;
    order.reserve(count);
    std::vector<uint8_t> emitted(count, 0);
    std::vector<std::pair<int32_t, size_t>> stack;  // node, next child
    for (int32_t root : roots) {
        if (emitted[static_cast<size_t>(root)]) continue;
        emitted[static_cast<size_t>(root)] = 1;
        order.push_back(root);
        stack.push_back({root, 0});
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const std::vector<int32_t>& list = children[static_cast<size_t>(node)];
            if (next >= list.size()) {
                stack.pop_back();
                continue;
            }
            const int32_t child = list[next++];
            if (emitted[static_cast<size_t>(child)]) continue;
            emitted[static_cast<size_t>(child)] = 1;
            order.push_back(child);
            stack.push_back({child, 0});
        }
    }
    for (size_t i = 0; i < count; i++)
        if (!emitted[i]) order.push_back(static_cast<int32_t>(i));
    return order;
}

}  // namespace Import
}  // namespace CppProject
