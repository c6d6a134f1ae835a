// Building the scene of an OBJ file: materials, one node per object and
// group, one mesh per node with de-duplicated vertices, smoothing-group
// normals and triangulated polygons, and the hand-over of Roblox exports.
#include "runtime/natives/import/obj_context.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace CppProject::Import {

namespace fs = std::filesystem;

namespace {

uint64_t MixHash(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb3f99ae3e05bULL;
    h ^= h >> 33;
    return h;
}

// Open-addressing table from a key of three 64-bit words to a dense index
// handed out in order of first use. Slots hold their keys, so a probe
// touches one cache line.
class KeyIndexTable {
public:
    struct Key {
        int64_t a, b, c;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && c == o.c; }
    };

    // The index of `key`, adding it with index `keys().size()` when new.
    uint32_t FindOrAdd(const Key& key, bool& added)
    {
        if ((keys_.size() + 1) * 2 > slots_.size())
            Grow();
        const size_t mask = slots_.size() - 1;
        size_t slot = Hash(key) & mask;
        while (true) {
            Slot& s = slots_[slot];
            if (s.index == kEmpty) {
                s.key = key;
                s.index = uint32_t(keys_.size());
                keys_.push_back(key);
                added = true;
                return s.index;
            }
            if (s.key == key) {
                added = false;
                return s.index;
            }
            slot = (slot + 1) & mask;
        }
    }
    const std::vector<Key>& keys() const { return keys_; }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        Key key;
        uint32_t index = kEmpty;
    };
    static size_t Hash(const Key& k)
    {
        return size_t(MixHash(uint64_t(k.a) * 0x9E3779B97F4A7C15ULL ^ uint64_t(k.b) * 0xC2B2AE3D27D4EB4FULL
                              ^ uint64_t(k.c) * 0x165667B19E3779F9ULL));
    }
    void Grow()
    {
        const size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
        slots_.assign(capacity, Slot());
        const size_t mask = capacity - 1;
        for (uint32_t i = 0; i < keys_.size(); ++i) {
            size_t slot = Hash(keys_[i]) & mask;
            while (slots_[slot].index != kEmpty)
                slot = (slot + 1) & mask;
            slots_[slot].key = keys_[i];
            slots_[slot].index = i;
        }
    }
    std::vector<Slot> slots_;
    std::vector<Key> keys_;
};

void UnitOr010(double x, double y, double z, float* out)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 1e-30) {
        out[0] = float(x / length);
        out[1] = float(y / length);
        out[2] = float(z / length);
    } else {
        out[0] = 0.0f;
        out[1] = 1.0f;
        out[2] = 0.0f;
    }
}

bool IsDefaultGroup(const std::string& name)
{
    return name.empty() || ObjAsciiLower(name) == "default";
}

}  // namespace

int32_t AddObjNode(Scene& scene, std::vector<std::vector<int32_t>>& faceLists, const std::string& name, int32_t parent)
{
    SceneNode node;
    node.name = name;
    node.parent = parent;
    scene.nodes.push_back(std::move(node));
    faceLists.emplace_back();
    return int32_t(scene.nodes.size() - 1);
}

void TriangulatePolygon(const std::vector<double>& points, const double normal[3], std::vector<uint32_t>& triangles)
{
    triangles.clear();
    const size_t n = points.size() / 3;
    if (n < 3)
        return;
    if (n == 3 || n > 256) {
        for (size_t k = 1; k + 1 < n; ++k)
            triangles.insert(triangles.end(), {0u, uint32_t(k), uint32_t(k + 1)});
        return;
    }
    int d = 0;
    if (std::fabs(normal[1]) > std::fabs(normal[0]))
        d = 1;
    if (std::fabs(normal[2]) > std::fabs(normal[d]))
        d = 2;
    const int u = (d + 1) % 3, v = (d + 2) % 3;
    const double s = normal[d] < 0 ? -1.0 : 1.0;
    std::vector<double> R(n), S(n);
    double minR = 0, maxR = 0, minS = 0, maxS = 0;
    for (size_t k = 0; k < n; ++k) {
        R[k] = points[k * 3 + u];
        S[k] = s * points[k * 3 + v];
        if (k == 0 || R[k] < minR) minR = R[k];
        if (k == 0 || R[k] > maxR) maxR = R[k];
        if (k == 0 || S[k] < minS) minS = S[k];
        if (k == 0 || S[k] > maxS) maxS = S[k];
    }
    const double extent = std::max(maxR - minR, maxS - minS);
    const double eps = 1e-12 * extent * extent;

    std::vector<uint32_t> remaining(n);
    for (size_t k = 0; k < n; ++k)
        remaining[k] = uint32_t(k);
    std::vector<uint8_t> removed(n, 0);

    // Ear status per corner, valid while its neighbours are those it was
    // computed with: an ear stays an ear when corners go away, a reflex
    // corner stays reflex, and a corner blocked by another corner stays
    // blocked while that corner remains. This keeps the choice of ears that
    // a plain rescan from the first corner makes, without its cubic cost.
    enum : uint8_t { kUnknown, kEar, kReflex, kBlocked };
    struct Status {
        uint8_t state = kUnknown;
        uint32_t prev = 0, next = 0, blocker = 0;
    };
    std::vector<Status> status(n);
    // Work bound for pathological (self-intersecting) polygons: past it the
    // rest is fanned, as when no ear is found.
    int64_t budget = int64_t(32) * int64_t(n) * int64_t(n);

    auto cross = [&](uint32_t a, uint32_t b, uint32_t q) {
        return (R[b] - R[a]) * (S[q] - S[a]) - (S[b] - S[a]) * (R[q] - R[a]);
    };
    auto samePoint = [&](uint32_t a, uint32_t b) { return R[a] == R[b] && S[a] == S[b]; };
    auto evaluate = [&](uint32_t p, uint32_t c, uint32_t nx, Status& st) {
        st.prev = p;
        st.next = nx;
        if (!(cross(p, c, nx) > eps)) {
            st.state = kReflex;
            return;
        }
        budget -= int64_t(remaining.size());
        for (uint32_t q : remaining) {
            if (q == p || q == c || q == nx)
                continue;
            if (samePoint(q, p) || samePoint(q, c) || samePoint(q, nx))
                continue;
            if (cross(p, c, q) >= -eps && cross(c, nx, q) >= -eps && cross(nx, p, q) >= -eps) {
                st.state = kBlocked;
                st.blocker = q;
                return;
            }
        }
        st.state = kEar;
    };

    while (remaining.size() > 3) {
        const size_t m = remaining.size();
        size_t ear = m;
        for (size_t j = 0; j < m && budget > 0; ++j) {
            const uint32_t p = remaining[(j + m - 1) % m], c = remaining[j], nx = remaining[(j + 1) % m];
            Status& st = status[c];
            bool valid = st.state != kUnknown && st.prev == p && st.next == nx;
            if (valid && st.state == kBlocked && removed[st.blocker])
                valid = false;
            if (!valid)
                evaluate(p, c, nx, st);
            if (st.state == kEar) {
                ear = j;
                break;
            }
        }
        if (ear == m) {
            for (size_t k = 1; k + 1 < m; ++k)
                triangles.insert(triangles.end(), {remaining[0], remaining[k], remaining[k + 1]});
            return;
        }
        const uint32_t p = remaining[(ear + m - 1) % m], c = remaining[ear], nx = remaining[(ear + 1) % m];
        triangles.insert(triangles.end(), {p, c, nx});
        removed[c] = 1;
        remaining.erase(remaining.begin() + ptrdiff_t(ear));
    }
    triangles.insert(triangles.end(), {remaining[0], remaining[1], remaining[2]});
}

SceneMesh BuildObjMesh(ObjImportContext& context, const ObjData& obj, const std::vector<int32_t>& faceList,
                       const std::vector<int32_t>& sceneMaterialOfName, const SceneNode& node)
{
    ObjImportReport& report = *context.report;
    SceneMesh mesh;
    mesh.name = node.name;

    KeyIndexTable vertices;
    KeyIndexTable smoothingKeys;
    std::vector<double> smoothingSums;  // 3 per smoothing key
    std::vector<double> faceNormals(faceList.size() * 3);
    std::vector<int32_t> primitiveMaterials;
    std::vector<std::vector<uint32_t>> primitiveIndices;
    std::unordered_map<int32_t, size_t> primitiveOfMaterial;
    size_t lastPrimitive = 0;
    bool meshHasUv = false, meshHasColor = false;

    std::vector<double> points;
    std::vector<uint32_t> cornerVertex;
    std::vector<uint32_t> triangles;
    for (size_t i = 0; i < faceList.size(); ++i) {
        const ObjFace& face = obj.faces[size_t(faceList[i])];
        const ObjCorner* corners = obj.corners.data() + face.firstCorner;
        const int32_t count = face.cornerCount;
        points.resize(size_t(count) * 3);
        bool allNormals = true;
        for (int32_t c = 0; c < count; ++c) {
            const size_t v = size_t(corners[c].vertex);
            points[c * 3 + 0] = obj.positions[v * 3 + 0];
            points[c * 3 + 1] = obj.positions[v * 3 + 1];
            points[c * 3 + 2] = obj.positions[v * 3 + 2];
            if (corners[c].normal < 0)
                allNormals = false;
            if (corners[c].uv >= 0)
                meshHasUv = true;
            if (obj.hasColor[v])
                meshHasColor = true;
        }
        double fv[3] = {0, 0, 0};
        for (int32_t c = 0; c < count; ++c) {
            const double* a = &points[c * 3];
            const double* b = &points[((c + 1) % count) * 3];
            fv[0] += (a[1] - b[1]) * (a[2] + b[2]);
            fv[1] += (a[2] - b[2]) * (a[0] + b[0]);
            fv[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        const double length = std::sqrt(fv[0] * fv[0] + fv[1] * fv[1] + fv[2] * fv[2]);
        double* fn = &faceNormals[i * 3];
        if (length > 1e-30) {
            fn[0] = fv[0] / length;
            fn[1] = fv[1] / length;
            fn[2] = fv[2] / length;
        } else {
            fn[0] = 0;
            fn[1] = 1;
            fn[2] = 0;
        }
        const int64_t mode = allNormals ? 0 : (face.smoothingGroup >= 1 ? 1 : 2);
        if (!allNormals)
            report.normalsComputed = true;

        cornerVertex.resize(size_t(count));
        for (int32_t c = 0; c < count; ++c) {
            const ObjCorner& corner = corners[c];
            const int64_t source = mode == 0 ? corner.normal : (mode == 1 ? face.smoothingGroup : int64_t(i));
            bool added = false;
            cornerVertex[c] = vertices.FindOrAdd({corner.vertex, corner.uv, (source << 2) | mode}, added);
            if (mode == 1) {
                uint32_t k = smoothingKeys.FindOrAdd({corner.vertex, face.smoothingGroup, 0}, added);
                if (added)
                    smoothingSums.insert(smoothingSums.end(), {0.0, 0.0, 0.0});
                smoothingSums[k * 3 + 0] += fv[0];
                smoothingSums[k * 3 + 1] += fv[1];
                smoothingSums[k * 3 + 2] += fv[2];
            }
        }
        TriangulatePolygon(points, fv, triangles);

        const int32_t material = face.material >= 0 ? sceneMaterialOfName[size_t(face.material)] : -1;
        if (primitiveMaterials.empty() || primitiveMaterials[lastPrimitive] != material) {
            auto [it, added] = primitiveOfMaterial.emplace(material, primitiveMaterials.size());
            if (added) {
                primitiveMaterials.push_back(material);
                primitiveIndices.emplace_back();
            }
            lastPrimitive = it->second;
        }
        const size_t primitive = lastPrimitive;
        std::vector<uint32_t>& list = primitiveIndices[primitive];
        for (uint32_t corner : triangles)
            list.push_back(cornerVertex[corner]);
        report.faces += 1;
        if (count > 3)
            report.polygons += 1;
        report.triangles += int32_t(triangles.size() / 3);
    }

    const auto& keys = vertices.keys();
    const size_t vertexCount = keys.size();
    mesh.positions.resize(vertexCount * 3);
    mesh.normals.resize(vertexCount * 3);
    if (meshHasUv)
        mesh.uvs.resize(vertexCount * 2);
    if (meshHasColor)
        mesh.colors.resize(vertexCount * 4);
    for (size_t k = 0; k < vertexCount; ++k) {
        const KeyIndexTable::Key& key = keys[k];
        const size_t p = size_t(key.a);
        mesh.positions[k * 3 + 0] = obj.positions[p * 3 + 0];
        mesh.positions[k * 3 + 1] = obj.positions[p * 3 + 1];
        mesh.positions[k * 3 + 2] = obj.positions[p * 3 + 2];
        float* normal = &mesh.normals[k * 3];
        const int64_t mode = key.c & 3, source = key.c >> 2;
        if (mode == 0) {
            const float* fileNormal = &obj.normals[size_t(source) * 3];
            UnitOr010(fileNormal[0], fileNormal[1], fileNormal[2], normal);
        } else if (mode == 1) {
            bool added = false;
            const uint32_t s = smoothingKeys.FindOrAdd({key.a, source, 0}, added);
            UnitOr010(smoothingSums[s * 3 + 0], smoothingSums[s * 3 + 1], smoothingSums[s * 3 + 2], normal);
        } else {
            const double* fn = &faceNormals[size_t(source) * 3];
            normal[0] = float(fn[0]);
            normal[1] = float(fn[1]);
            normal[2] = float(fn[2]);
        }
        if (meshHasUv) {
            if (key.b >= 0) {
                mesh.uvs[k * 2 + 0] = obj.uvs[size_t(key.b) * 2 + 0];
                mesh.uvs[k * 2 + 1] = 1.0f - obj.uvs[size_t(key.b) * 2 + 1];
            }
        }
        if (meshHasColor) {
            for (int c = 0; c < 4; ++c)
                mesh.colors[k * 4 + c] = obj.hasColor[p] ? obj.colors[p * 4 + c] : 1.0f;
        }
    }
    for (size_t primitive = 0; primitive < primitiveMaterials.size(); ++primitive) {
        const std::vector<uint32_t>& list = primitiveIndices[primitive];
        if (list.empty())
            continue;
        SceneMeshPart part;
        part.material = primitiveMaterials[primitive];
        part.start = uint32_t(mesh.indices.size());
        part.count = uint32_t(list.size());
        mesh.indices.insert(mesh.indices.end(), list.begin(), list.end());
        mesh.primitives.push_back(part);
    }
    if (meshHasColor)
        report.vertexColors = true;
    return mesh;
}

std::vector<std::string> StripStudioCounters(const Scene& scene)
{
    const size_t count = scene.nodes.size();
    std::vector<std::string> candidates(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = scene.nodes[i].name;
        size_t end = name.size();
        while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
            --end;
        if (end < name.size() && end >= 1 && RobloxBoneName(name).empty())
            candidates[i] = name.substr(0, end);
        else
            candidates[i] = name;
    }
    std::unordered_map<std::string, int> uses;
    for (size_t i = 0; i < count; ++i) {
        uses[candidates[i]] += 1;
        if (candidates[i] != scene.nodes[i].name)
            uses[scene.nodes[i].name] += 1;
    }
    std::vector<std::string> result(count);
    for (size_t i = 0; i < count; ++i)
        result[i] = uses[candidates[i]] == 1 ? candidates[i] : scene.nodes[i].name;
    return result;
}

bool BuildObjScene(ObjImportContext& context, const char* data, size_t size, std::string& errorText)
{
    ObjData obj;
    if (!ParseObj(context, data, size, obj, errorText))
        return false;
    Scene& scene = *context.scene;
    ObjImportReport& report = *context.report;
    const ObjImportOptions& options = context.options;

    // A library named after the OBJ file when none gave a material.
    if (options.loadMaterials && !obj.materialNames.empty() && context.mtlMaterials.empty()) {
        const fs::path fallback = context.objFolder / (context.baseName + ".mtl");
        if (ObjIsRegularFile(fallback))
            ReadMtlLibrary(context, fallback);
    }

    // One scene material per material name that a kept face uses.
    std::vector<uint8_t> used(obj.materialNames.size(), 0);
    for (const ObjFace& face : obj.faces)
        if (face.material >= 0)
            used[size_t(face.material)] = 1;
    std::vector<int32_t> sceneMaterialOfName(obj.materialNames.size(), -1);
    for (size_t i = 0; i < obj.materialNames.size(); ++i) {
        if (!used[i])
            continue;
        const std::string& name = obj.materialNames[i];
        auto entry = context.mtlMaterials.find(name);
        const MtlMaterial* material = entry == context.mtlMaterials.end() ? nullptr : &entry->second;
        if (!material && options.loadMaterials)
            AddObjWarning(context, "The material \"" + name + "\" isn't in the material libraries, it is imported plain.");
        sceneMaterialOfName[i] = int32_t(scene.materials.size());
        SceneMaterial built = BuildObjMaterial(context, name, material);
        scene.materials.push_back(std::move(built));
    }

    // Nodes for objects and groups.
    std::vector<std::vector<int32_t>> faceLists;
    std::unordered_map<std::string, int32_t> objectNodes;
    int32_t fileNode = -1;
    std::vector<int32_t> nodeOfGroup(obj.groups.size(), -1);
    for (size_t g = 0; g < obj.groups.size(); ++g) {
        const ObjGroup& group = obj.groups[g];
        const bool defaultGroup = IsDefaultGroup(group.groupName);
        if (group.objectNamed) {
            auto found = objectNodes.find(group.objectName);
            int32_t objectNode;
            if (found == objectNodes.end()) {
                objectNode = AddObjNode(scene, faceLists, group.objectName.empty() ? context.baseName : group.objectName, -1);
                objectNodes.emplace(group.objectName, objectNode);
                report.objectNodes += 1;
            } else {
                objectNode = found->second;
            }
            if (defaultGroup || group.groupName == group.objectName) {
                nodeOfGroup[g] = objectNode;
            } else {
                nodeOfGroup[g] = AddObjNode(scene, faceLists, group.groupName, objectNode);
                report.groupNodes += 1;
            }
        } else if (defaultGroup) {
            if (fileNode < 0)
                fileNode = AddObjNode(scene, faceLists, context.baseName, -1);
            nodeOfGroup[g] = fileNode;
        } else {
            nodeOfGroup[g] = AddObjNode(scene, faceLists, group.groupName, -1);
            report.groupNodes += 1;
        }
    }
    for (size_t f = 0; f < obj.faces.size(); ++f)
        faceLists[size_t(nodeOfGroup[size_t(obj.faces[f].group)])].push_back(int32_t(f));
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        if (faceLists[n].empty())
            continue;
        scene.nodes[n].mesh = int32_t(scene.meshes.size());
        SceneMesh mesh = BuildObjMesh(context, obj, faceLists[n], sceneMaterialOfName, scene.nodes[n]);
        scene.meshes.push_back(std::move(mesh));
    }

    bool roblox = false;
    RobloxRigInfo rig;
    if (options.robloxMode != 1) {
        const std::vector<std::string> candidates = StripStudioCounters(scene);
        Scene probe;
        probe.nodes = scene.nodes;
        for (size_t i = 0; i < probe.nodes.size(); ++i)
            probe.nodes[i].name = candidates[i];
        rig = DetectRobloxRig(probe);

        int materialsForParts = 0;
        for (const SceneMaterial& material : scene.materials) {
            const std::string& name = material.name;
            if (name.size() < 4 || name.compare(name.size() - 3, 3, "Mtl") != 0)
                continue;
            const std::string part = name.substr(0, name.size() - 3);
            for (const SceneNode& node : scene.nodes) {
                if (node.name == part) {
                    ++materialsForParts;
                    break;
                }
            }
        }
        report.materialsNamedForParts = materialsForParts >= 1 && size_t(2 * materialsForParts) >= scene.materials.size();
        if (!rig.isRoblox && (report.materialsNamedForParts || report.robloxComment || options.robloxMode == 2)) {
            rig.isRoblox = true;
            rig.kind = "parts";
        }
        if (rig.isRoblox) {
            roblox = true;
            for (size_t i = 0; i < scene.nodes.size(); ++i) {
                SceneNode& node = scene.nodes[i];
                if (candidates[i] == node.name)
                    continue;
                node.name = candidates[i];
                if (node.mesh >= 0)
                    scene.meshes[size_t(node.mesh)].name = candidates[i];
                report.namesCleaned += 1;
            }
            if (report.namesCleaned > 0)
                rig.notes.push_back(std::to_string(report.namesCleaned) + " names without Studio's counters (\"Head1\" -> \"Head\").");
            CleanRobloxScene(scene, 1.0, options.robloxCleanup, rig);
            report.unitScale = rig.scale;  // the factor the clean-up applied
        }
    }
    if (!roblox) {
        const double factor = options.unitScale > 0 ? options.unitScale : 1.0;
        report.unitScale = factor;
        if (factor != 1.0)
            scene.Scale(factor);
    }
    report.rig = rig;
    return true;
}

}  // namespace CppProject::Import
