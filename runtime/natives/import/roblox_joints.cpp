// Joints for Roblox models made of separate rigid body-part meshes: pivots
// from the parts' boxes, the R15/R6 body hierarchy, meshes re-expressed so
// that nothing moves on screen.
#include "runtime/natives/import/roblox.h"
#include "runtime/natives/import/scene_ops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace CppProject {
namespace Import {

namespace {

bool ValidIndex(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

struct Pivot {
    double p[3];
};

void Centre(const Bounds3& box, double out[3]) {
    for (int k = 0; k < 3; k++) out[k] = (box.min[k] + box.max[k]) * 0.5;
}

// Component of largest magnitude: Y only when |y| > |x|, Z only when |z| is
// larger still.
int MainAxis(const double v[3]) {
    int k = 0;
    if (std::fabs(v[1]) > std::fabs(v[0])) k = 1;
    if (std::fabs(v[2]) > std::fabs(v[k])) k = 2;
    return k;
}

bool IsLimbRoot(const std::string& key) {
    static const std::set<std::string> Roots = {"leftupperarm", "rightupperarm", "leftupperleg", "rightupperleg",
                                                "leftarm",      "rightarm",      "leftleg",      "rightleg"};
    return Roots.count(key) != 0;
}

M4 Transpose3x3Of(const M4& m) {
    M4 out = M4Identity();
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out[4 * c + r] = m[4 * r + c];
    return out;
}

void Normalise(double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0)
        for (int k = 0; k < 3; k++) v[k] /= len;
}

// Re-expresses a mesh through M (positions) with N for normals.
void TransformMesh(SceneMesh& mesh, const M4& m) {
    const M4 normalMatrix = Transpose3x3Of(M4AffineInverse(m));
    for (size_t i = 0; i + 3 <= mesh.positions.size(); i += 3) {
        const double p[3] = {mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]};
        double q[3];
        M4TransformPoint(m, p, q);
        for (int k = 0; k < 3; k++) mesh.positions[i + k] = static_cast<float>(q[k]);
    }
    for (size_t i = 0; i + 3 <= mesh.normals.size(); i += 3) {
        const double n[3] = {mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]};
        double q[3];
        M4TransformVector(normalMatrix, n, q);
        Normalise(q);
        for (int k = 0; k < 3; k++) mesh.normals[i + k] = static_cast<float>(q[k]);
    }
    for (size_t i = 0; i + 4 <= mesh.tangents.size(); i += 4) {
        const double t[3] = {mesh.tangents[i], mesh.tangents[i + 1], mesh.tangents[i + 2]};
        double q[3];
        M4TransformVector(m, t, q);
        Normalise(q);
        for (int k = 0; k < 3; k++) mesh.tangents[i + k] = static_cast<float>(q[k]);
    }
    for (SceneMorphTarget& morph : mesh.morphs) {
        for (size_t i = 0; i + 3 <= morph.positions.size(); i += 3) {
            const double d[3] = {morph.positions[i], morph.positions[i + 1], morph.positions[i + 2]};
            double q[3];
            M4TransformVector(m, d, q);
            for (int k = 0; k < 3; k++) morph.positions[i + k] = static_cast<float>(q[k]);
        }
        for (size_t i = 0; i + 3 <= morph.normals.size(); i += 3) {
            const double d[3] = {morph.normals[i], morph.normals[i + 1], morph.normals[i + 2]};
            double q[3];
            M4TransformVector(normalMatrix, d, q);
            for (int k = 0; k < 3; k++) morph.normals[i + k] = static_cast<float>(q[k]);
        }
    }
}

}  // namespace

std::string RobloxPartParent(std::string_view key, bool r6) {
    static const std::map<std::string_view, std::string_view> Parents = {
        {"uppertorso", "lowertorso"},      {"leftupperarm", "uppertorso"},   {"leftlowerarm", "leftupperarm"},
        {"lefthand", "leftlowerarm"},      {"rightupperarm", "uppertorso"},  {"rightlowerarm", "rightupperarm"},
        {"righthand", "rightlowerarm"},    {"leftupperleg", "lowertorso"},   {"leftlowerleg", "leftupperleg"},
        {"leftfoot", "leftlowerleg"},      {"rightupperleg", "lowertorso"},  {"rightlowerleg", "rightupperleg"},
        {"rightfoot", "rightlowerleg"},    {"leftarm", "torso"},             {"rightarm", "torso"},
        {"leftleg", "torso"},              {"rightleg", "torso"}};
    if (key == "head") return r6 ? "torso" : "uppertorso";
    const auto found = Parents.find(key);
    return found == Parents.end() ? std::string() : std::string(found->second);
}

void PlaceRigidJoints(Scene& scene, RobloxRigInfo& info) {
    const size_t count = scene.nodes.size();

    // 1. Part map: unskinned meshes used by one node only, keyed by part name.
    std::vector<int32_t> meshUsers(scene.meshes.size(), 0);
    for (const SceneNode& node : scene.nodes)
        if (ValidIndex(node.mesh, scene.meshes.size())) meshUsers[static_cast<size_t>(node.mesh)]++;
    std::vector<uint8_t> isJoint(count, 0);
    for (const SceneSkin& skin : scene.skins)
        for (int32_t joint : skin.joints)
            if (ValidIndex(joint, count)) isJoint[static_cast<size_t>(joint)] = 1;
    std::map<std::string, int32_t> parts;
    for (size_t i = 0; i < count; i++) {
        const SceneNode& node = scene.nodes[i];
        if (!ValidIndex(node.mesh, scene.meshes.size()) || node.skin >= 0 || isJoint[i] ||
            meshUsers[static_cast<size_t>(node.mesh)] != 1)
            continue;
        const std::string key = RobloxPartKey(node);
        if ((IsRobloxR15PartName(key) || IsRobloxR6PartName(key)) && !parts.count(key))
            parts.emplace(key, static_cast<int32_t>(i));
    }

    // 2. Qualification, then one table only.
    const bool r15Mode = parts.count("lowertorso") || parts.count("uppertorso");
    int r15Keys = 0, r6Keys = 0;
    for (const auto& entry : parts) {
        r15Keys += IsRobloxR15PartName(entry.first) ? 1 : 0;
        r6Keys += IsRobloxR6PartName(entry.first) ? 1 : 0;
    }
    if (!((r15Mode && r15Keys >= 6) || (parts.count("torso") && r6Keys >= 4))) return;
    for (auto it = parts.begin(); it != parts.end();)
        it = (r15Mode ? IsRobloxR15PartName(it->first) : IsRobloxR6PartName(it->first)) ? std::next(it)
                                                                                         : parts.erase(it);

    // 3. Boxes in world space.
    const std::vector<M4> oldWorld = RestWorldMatrices(scene);
    std::map<std::string, Bounds3> boxes;
    for (const auto& [key, node] : parts) {
        const SceneMesh& mesh = scene.meshes[static_cast<size_t>(scene.nodes[static_cast<size_t>(node)].mesh)];
        Bounds3 box;
        for (size_t v = 0; v + 3 <= mesh.positions.size(); v += 3) {
            const double p[3] = {mesh.positions[v], mesh.positions[v + 1], mesh.positions[v + 2]};
            double q[3];
            M4TransformPoint(oldWorld[static_cast<size_t>(node)], p, q);
            box.add(q);
        }
        if (!box.emptyOnX()) boxes.emplace(key, box);
    }

    // 4. Root part.
    const std::string root = r15Mode ? (parts.count("lowertorso") ? "lowertorso" : "uppertorso") : "torso";
    if (!boxes.count(root)) return;

    const bool r6 = !r15Mode;
    auto parentPart = [&](const std::string& key) {
        std::string parent = RobloxPartParent(key, r6);
        while (!parent.empty() && !boxes.count(parent)) parent = RobloxPartParent(parent, r6);
        return parent;
    };
    auto childPart = [&](const std::string& key) {
        for (const auto& entry : boxes)
            if (RobloxPartParent(entry.first, r6) == key) return entry.first;
        return std::string();
    };

    // 5. Pivots.
    std::map<std::string, Pivot> pivots;
    for (const auto& [key, box] : boxes) {
        double c[3];
        Centre(box, c);
        Pivot pivot{{c[0], c[1], c[2]}};
        const std::string parent = parentPart(key);
        if (key == root || parent.empty()) {
            // centre
        } else if (key == "uppertorso") {
            pivot.p[1] = box.min[1];
        } else if (key == "head") {
            pivot.p[1] = std::min(c[1], std::max(boxes.at(parent).max[1], box.min[1]));
        } else if (IsLimbRoot(key)) {
            const std::string child = childPart(key);
            int axis = 1;
            double direction = -1.0;
            if (!child.empty()) {
                double cc[3];
                Centre(boxes.at(child), cc);
                const double v[3] = {cc[0] - c[0], cc[1] - c[1], cc[2] - c[2]};
                if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > 1e-9) {
                    axis = MainAxis(v);
                    direction = v[axis] > 0.0 ? 1.0 : -1.0;
                }
            }
            const double half = (box.max[axis] - box.min[axis]) / 2.0;
            double inset = 0.0;
            if (key.find("arm") != std::string::npos) {
                const int a = (axis + 1) % 3, b = (axis + 2) % 3;
                const double smaller = std::min(box.max[a] - box.min[a], box.max[b] - box.min[b]);
                inset = std::min(half, smaller / 2.0);
            }
            pivot.p[axis] = c[axis] - (half - inset) * direction;
        } else {
            const Bounds3& q = boxes.at(parent);
            double qc[3];
            Centre(q, qc);
            const double v[3] = {c[0] - qc[0], c[1] - qc[1], c[2] - qc[2]};
            const int axis = MainAxis(v);
            pivot.p[axis] = v[axis] <= 0.0 ? (q.min[axis] + box.max[axis]) / 2.0 : (q.max[axis] + box.min[axis]) / 2.0;
            const bool foot = key == "leftfoot" || key == "rightfoot";
            for (int k = 0; k < 3; k++)
                if (k != axis) pivot.p[k] = foot ? qc[k] : (c[k] + qc[k]) / 2.0;
        }
        pivots.emplace(key, pivot);
    }

    // 6. Part nodes.
    std::map<int32_t, std::string> partOfNode;
    for (const auto& entry : boxes) partOfNode.emplace(parts.at(entry.first), entry.first);

    // 7. New parents and frames.
    std::vector<M4> newWorld = oldWorld;
    for (const auto& [key, box] : boxes) {
        SceneNode& node = scene.nodes[static_cast<size_t>(parts.at(key))];
        const std::string parent = parentPart(key);
        if (!parent.empty())
            node.parent = parts.at(parent);
        else if (partOfNode.count(node.parent))
            node.parent = -1;
        newWorld[static_cast<size_t>(parts.at(key))] = M4Translation(pivots.at(key).p);
    }

    // 8. Local transforms and meshes of the parts.
    for (const auto& [key, box] : boxes) {
        const int32_t n = parts.at(key);
        SceneNode& node = scene.nodes[static_cast<size_t>(n)];
        const M4 parentWorld = ValidIndex(node.parent, count) ? newWorld[static_cast<size_t>(node.parent)] : M4Identity();
        node.local = M4ToTRS(M4Mul(M4AffineInverse(parentWorld), newWorld[static_cast<size_t>(n)]));
        const M4 m = M4Mul(M4AffineInverse(newWorld[static_cast<size_t>(n)]), oldWorld[static_cast<size_t>(n)]);
        TransformMesh(scene.meshes[static_cast<size_t>(node.mesh)], m);
    }

    // 9. Other children of parts stay where they were.
    for (size_t i = 0; i < count; i++) {
        SceneNode& node = scene.nodes[i];
        if (partOfNode.count(static_cast<int32_t>(i)) || !partOfNode.count(node.parent)) continue;
        node.local = M4ToTRS(M4Mul(M4AffineInverse(newWorld[static_cast<size_t>(node.parent)]), oldWorld[i]));
    }

    // 10. Channels that moved the parts in their old frames no longer fit.
    size_t removed = 0;
    for (SceneAnimation& animation : scene.animations) {
        std::vector<AnimationChannel> kept;
        kept.reserve(animation.channels.size());
        for (AnimationChannel& channel : animation.channels) {
            if (partOfNode.count(channel.node) && channel.path != AnimationChannel::MorphWeight)
                removed++;
            else
                kept.push_back(std::move(channel));
        }
        animation.channels = std::move(kept);
    }
    if (removed > 0)
        scene.notes.push_back("The animation of the rigid body parts is left out (" + std::to_string(removed) +
                              " channels): their joints were placed by the importer.");

    // 11. Parents before children again.
    scene.KeepNodes(HierarchyOrder(scene));

    info.jointsPlaced = true;
    info.notes.push_back("Joints placed for " + std::to_string(boxes.size()) + " rigid " + (r15Mode ? "R15" : "R6") +
                         " body parts from their bounds (the file has no armature).");
}

}  // namespace Import
}  // namespace CppProject
