// Clean-up of an imported Roblox model: root box, cages and attachments,
// pruning of empty branches, humanoid slot names and the stud-to-metre scale.
#include "runtime/natives/import/roblox.h"
#include "runtime/natives/import/scene_ops.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace CppProject {
namespace Import {

namespace {

bool ValidIndex(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasMesh(const Scene& scene, const SceneNode& node) { return ValidIndex(node.mesh, scene.meshes.size()); }

std::string SixDecimals(double value) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

bool IsLayeredClothingCage(const Scene& scene, int32_t index) {
    if (!ValidIndex(index, scene.nodes.size())) return false;
    const SceneNode& node = scene.nodes[static_cast<size_t>(index)];
    if (IsRobloxCage(node)) return true;
    if (node.mesh < 0 || node.skin >= 0 || Lower(node.name).find("cage") == std::string::npos) return false;
    int32_t ancestor = node.parent;
    for (int looked = 0; ValidIndex(ancestor, scene.nodes.size()) && looked < 1000; looked++) {
        const SceneNode& up = scene.nodes[static_cast<size_t>(ancestor)];
        if (Lower(up.name).find("cage") != std::string::npos) return true;
        ancestor = up.parent;
    }
    return false;
}

void CleanRobloxScene(Scene& scene, double unitMeters, const RobloxImportOptions& options, RobloxRigInfo& info) {
    if (!(unitMeters > 0.0)) unitMeters = 0.01;
    info.unitMeters = unitMeters;

    const size_t count = scene.nodes.size();
    std::vector<uint8_t> used(count, 0);
    auto markUsed = [&](int32_t node) {
        if (ValidIndex(node, count)) used[static_cast<size_t>(node)] = 1;
    };
    for (const SceneSkin& skin : scene.skins)
        for (int32_t joint : skin.joints) markUsed(joint);
    for (const SceneAnimation& animation : scene.animations)
        for (const AnimationChannel& channel : animation.channels) markUsed(channel.node);
    for (const SceneCamera& camera : scene.cameras) markUsed(camera.node);

    std::vector<uint8_t> remove(count, 0);
    int32_t cages = 0, attachments = 0;
    bool rootBoxDropped = false;
    for (size_t i = 0; i < count; i++) {
        SceneNode& node = scene.nodes[i];
        if (IsLayeredClothingCage(scene, static_cast<int32_t>(i))) {
            cages++;
            if (!options.keepCages) {
                if (used[i]) {
                    node.mesh = -1;
                    node.skin = -1;
                } else {
                    remove[i] = 1;
                }
            }
        } else if (IsRobloxAttachment(node)) {
            attachments++;
            if (!options.keepAttachments) {
                node.mesh = -1;
                node.skin = -1;
            }
        } else if (Lower(RobloxBaseName(node.name)) == "humanoidrootpart" && HasMesh(scene, node)) {
            node.mesh = -1;
            node.skin = -1;
            rootBoxDropped = true;
        }
    }
    info.attachmentCount = attachments;
    info.cageCount = cages;
    if (rootBoxDropped) info.notes.push_back("The HumanoidRootPart box (invisible in Roblox) is left out, its node stays.");

    // Pruning from the last node up, so that an emptied branch goes as a whole.
    std::vector<std::vector<int32_t>> children(count);
    for (size_t i = 0; i < count; i++)
        if (ValidIndex(scene.nodes[i].parent, count))
            children[static_cast<size_t>(scene.nodes[i].parent)].push_back(static_cast<int32_t>(i));
    for (size_t i = count; i-- > 0;) {
        SceneNode& node = scene.nodes[i];
        const std::vector<int32_t>& kids = children[i];
        if (!remove[i]) {
            bool allRemoved = !kids.empty();
            for (int32_t kid : kids) allRemoved = allRemoved && remove[static_cast<size_t>(kid)];
            if (allRemoved && !HasMesh(scene, node) && !node.isBone && !used[i]) remove[i] = 1;
        } else {
            bool keptChild = false;
            for (int32_t kid : kids) keptChild = keptChild || !remove[static_cast<size_t>(kid)];
            if (keptChild) {
                remove[i] = 0;
                node.mesh = -1;
                node.skin = -1;
            }
        }
    }
    std::vector<int32_t> keep;
    keep.reserve(count);
    for (size_t i = 0; i < count; i++)
        if (!remove[i]) keep.push_back(static_cast<int32_t>(i));
    scene.KeepNodes(keep);

    if (cages > 0)
        info.notes.push_back(std::to_string(cages) +
                             (options.keepCages ? " layered clothing cages kept." : " layered clothing cages left out."));
    if (attachments > 0)
        info.notes.push_back(std::to_string(attachments) + " attachment points" +
                             (options.keepAttachments ? " kept with their marker meshes." : " kept as empty nodes."));

    auto isBodyPartKey = [](const std::string& key) { return IsRobloxR15PartName(key) || IsRobloxR6PartName(key); };
    bool bodyBones = false;
    for (const SceneNode& node : scene.nodes)
        if (isBodyPartKey(RobloxPartKey(node)) && !IsRobloxGeo(node) && (node.isBone || !HasMesh(scene, node))) {
            bodyBones = true;
            break;
        }
    if (options.placeJoints && !bodyBones) PlaceRigidJoints(scene, info);

    bool hasHeadBase = false;
    for (const SceneNode& node : scene.nodes) hasHeadBase = hasHeadBase || RobloxPartKey(node) == "headbase";

    info.humanoidCount = 0;
    std::set<std::string> given;
    for (SceneNode& node : scene.nodes) {
        if (IsRobloxAttachment(node) || IsRobloxCage(node)) continue;
        const bool geo = IsRobloxGeo(node);
        const bool mesh = HasMesh(scene, node);
        if (!info.jointsPlaced) {
            if (geo || (mesh && !node.isBone)) continue;
        } else if (geo && !mesh) {
            continue;
        }
        const std::string slot = RobloxHumanoidSlot(node, hasHeadBase);
        if (slot.empty() || given.count(slot)) continue;
        const std::string key = RobloxPartKey(node);
        const bool r15 = IsRobloxR15PartName(key), r6 = IsRobloxR6PartName(key);
        if (info.kind == "R6") {
            if (r15 && !r6) continue;
        } else if (r6 && !r15 && info.kind != "parts") {
            continue;
        }
        node.humanoid = slot;
        given.insert(slot);
        info.humanoidCount++;
    }

    const std::vector<M4> world = RestWorldMatrices(scene);
    Bounds3 box = SceneMeshBounds(scene, world);
    for (size_t i = 0; i < scene.nodes.size(); i++)
        if (scene.nodes[i].isBone || !scene.nodes[i].humanoid.empty()) {
            const double p[3] = {world[i][12], world[i][13], world[i][14]};
            box.add(p);
        }
    const double h = box.emptyOnX() ? 0.0 : box.max[1] - box.min[1];
    info.heightFileUnits = static_cast<float>(h / unitMeters);

    double factor = 1.0 / unitMeters;
    if (info.kind != "parts" && h > 0.0 && (info.heightFileUnits < 1.5f || info.heightFileUnits > 40.0f)) {
        factor = std::pow(10.0, std::ceil(std::log10(2.5 / h)));
        if (factor * h >= 25.0) factor /= 10.0;
        info.notes.push_back("The body is " + SixDecimals(info.heightFileUnits) +
                             " file units tall, which isn't an avatar's height in studs; " + "taken as " +
                             SixDecimals(factor * h) + " studs.");
        info.heightFileUnits = static_cast<float>(factor * h);
        info.heightGuessed = true;
    }

    info.scale = factor * options.metersPerStud;
    scene.Scale(info.scale);
    info.heightScaled = static_cast<float>(h * info.scale);
    scene.format = "roblox";
}

}  // namespace Import
}  // namespace CppProject
