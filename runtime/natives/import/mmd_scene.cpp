// Turning an MMD model record into an imported scene and its MMD side
// record: root, bone and mesh nodes, skin, mesh, materials with their
// textures, morphs, IK chains, display frames, rigid bodies and joints.
#include "runtime/natives/import/mmd_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

namespace CppProject::Import {

namespace fs = std::filesystem;

namespace {

using V3 = std::array<float, 3>;
using V4 = std::array<float, 4>;

struct Context {
    const MmdModel& model;
    Scene& scene;
    MmdExtras& extras;
    const MmdImportOptions& options;
    std::string modelFolder;
    std::vector<int32_t> textureCache;  // scene texture per model texture, -2 unknown
    std::unordered_map<std::string, int32_t> textureByNameAndPath;  // name + NUL + path -> scene texture

    float s() const { return options.scale; }
    V3 Point(const V3& p) const { return {p[0] * s(), p[1] * s(), -p[2] * s()}; }
    static V3 Direction(const V3& d) { return {d[0], d[1], -d[2]}; }
    static V4 Quaternion(const V4& q) { return {-q[0], -q[1], q[2], q[3]}; }
    int32_t Node(int32_t bone) const
    {
        return bone >= 0 && size_t(bone) < extras.boneNodes.size() ? extras.boneNodes[size_t(bone)] : -1;
    }
    void Warn(const std::string& line) { scene.notes.push_back(line); }
};

bool IsAbsoluteName(const std::string& n)
{
    if (!n.empty() && n[0] == '/')
        return true;
    return n.size() >= 3 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z')) && n[1] == ':'
           && (n[2] == '/' || n[2] == '\\');
}

std::string MmdTextureMime(const Context& c, const std::string& path, const std::string& extension)
{
    if (c.options.checkTextureFiles && !path.empty()) {
        std::ifstream file(path, std::ios::binary);
        unsigned char b[4] = {0, 0, 0, 0};
        if (file && file.read(reinterpret_cast<char*>(b), 4) && file.gcount() == 4) {
            if (b[0] == 'B' && b[1] == 'M')
                return "image/bmp";
            if (b[0] == 'D' && b[1] == 'D' && b[2] == 'S')
                return "image/vnd-ms.dds";
            if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
                return "image/gif";
            if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
                return "image/png";
            if (b[0] == 0xFF && b[1] == 0xD8)
                return "image/jpeg";
        }
    }
    if (extension == "bmp" || extension == "sph" || extension == "spa")
        return "image/bmp";
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "tga")
        return "image/x-tga";
    if (extension == "dds")
        return "image/vnd-ms.dds";
    if (extension == "gif")
        return "image/gif";
    return {};
}

int32_t FindMmdTexture(Context& c, const std::string& stored, bool isSharedToon)
{
    std::string n = stored;
    std::replace(n.begin(), n.end(), '\\', '/');
    std::string p;
    if (!isSharedToon && !n.empty()) {
        fs::path path;
        if (IsAbsoluteName(n))
            path = fs::path(n);
        else if (!c.modelFolder.empty())
            path = fs::path(c.modelFolder) / fs::path(n);
        else
            path = fs::path(n);
        if (path.is_relative()) {
            std::error_code ec;
            fs::path absolute = fs::absolute(path, ec);
            if (!ec)
                path = absolute;
        }
        p = path.lexically_normal().generic_string();
        if (c.options.checkTextureFiles) {
            std::error_code ec;
            if (!fs::exists(fs::path(p), ec) || ec)
                c.Warn("Texture file not found: " + n);
        }
    }
    std::string key = n;
    key += '\0';
    key += p;
    auto [known, added] = c.textureByNameAndPath.emplace(std::move(key), int32_t(c.scene.textures.size()));
    if (!added)
        return known->second;
    SceneTexture texture;
    texture.name = n;
    texture.path = p;
    texture.mime = MmdTextureMime(c, p, FileExtensionLower(n));
    c.scene.textures.push_back(std::move(texture));
    return int32_t(c.scene.textures.size() - 1);
}

int32_t CachedTexture(Context& c, int32_t modelTexture)
{
    if (modelTexture < 0 || size_t(modelTexture) >= c.model.textures.size())
        return -1;
    int32_t& slot = c.textureCache[size_t(modelTexture)];
    if (slot == -2)
        slot = FindMmdTexture(c, c.model.textures[size_t(modelTexture)], false);
    return slot;
}

// Parents repaired so that following them always ends at -1: invalid indices
// first, then one pass that breaks each cycle at its lowest-numbered bone.
std::vector<int32_t> RepairedParents(Context& c)
{
    const auto& bones = c.model.bones;
    const int32_t B = int32_t(bones.size());
    std::vector<int32_t> parent(static_cast<size_t>(B));
    for (int32_t i = 0; i < B; ++i) {
        int32_t p = bones[size_t(i)].parent;
        if (p >= B || p == i || p < -1) {
            c.Warn("Bone " + bones[size_t(i)].name + " has an invalid parent.");
            p = -1;
        }
        parent[size_t(i)] = p;
    }
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(static_cast<size_t>(B), kUnseen);
    std::vector<int32_t> path;
    std::vector<int32_t> moved;
    for (int32_t i = 0; i < B; ++i) {
        if (state[size_t(i)] != kUnseen)
            continue;
        path.clear();
        int32_t b = i;
        while (b >= 0 && state[size_t(b)] == kUnseen) {
            state[size_t(b)] = kOnPath;
            path.push_back(b);
            b = parent[size_t(b)];
        }
        if (b >= 0 && state[size_t(b)] == kOnPath) {
            // The cycle is the part of the path from b on.
            auto first = std::find(path.begin(), path.end(), b);
            int32_t lowest = *std::min_element(first, path.end());
            parent[size_t(lowest)] = -1;
            moved.push_back(lowest);
        }
        for (int32_t member : path)
            state[size_t(member)] = kDone;
    }
    std::sort(moved.begin(), moved.end());
    for (int32_t bone : moved)
        c.Warn("Bone " + bones[size_t(bone)].name + " is its own ancestor; moved to the root.");
    return parent;
}

// Bone order with every parent before its children: bone order itself when
// the file already has it, else each bone right after its ancestors.
std::vector<int32_t> ParentsFirstOrder(const std::vector<int32_t>& parent)
{
    const size_t B = parent.size();
    std::vector<int32_t> order;
    order.reserve(B);
    std::vector<uint8_t> placed(B, 0);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < B; ++i) {
        chain.clear();
        int32_t b = int32_t(i);
        while (b >= 0 && !placed[size_t(b)]) {
            chain.push_back(b);
            b = parent[size_t(b)];
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            placed[size_t(*it)] = 1;
            order.push_back(*it);
        }
    }
    return order;
}

void BuildSkeleton(Context& c)
{
    const MmdModel& model = c.model;
    Scene& scene = c.scene;
    MmdExtras& extras = c.extras;
    const int32_t B = int32_t(model.bones.size());

    std::vector<int32_t> parent = RepairedParents(c);
    std::vector<V3> world(static_cast<size_t>(B));
    for (int32_t i = 0; i < B; ++i)
        world[size_t(i)] = c.Point(model.bones[size_t(i)].position);

    const std::vector<int32_t> order = ParentsFirstOrder(parent);
    extras.boneNodes.assign(static_cast<size_t>(B), -1);
    for (size_t k = 0; k < order.size(); ++k)
        extras.boneNodes[size_t(order[k])] = int32_t(k + 1);
    scene.nodes.resize(size_t(B) + 1);
    extras.bones.resize(static_cast<size_t>(B));

    for (int32_t i = 0; i < B; ++i) {
        const MmdBone& bone = model.bones[size_t(i)];
        const int32_t p = parent[size_t(i)];
        SceneNode& node = scene.nodes[size_t(c.Node(i))];
        node.name = bone.name;
        node.nameEnglish = bone.nameEnglish;
        node.isBone = true;
        const V3& w = world[size_t(i)];
        if (p >= 0) {
            node.parent = c.Node(p);
            const V3& wp = world[size_t(p)];
            node.local.t = {w[0] - wp[0], w[1] - wp[1], w[2] - wp[2]};
        } else {
            node.parent = 0;
            node.local.t = w;
        }
        node.humanoid = MmdHumanoidName(bone.name);

        MmdBoneExtra& e = extras.bones[size_t(i)];
        const uint32_t f = bone.flags;
        e.node = c.Node(i);
        e.layer = bone.layer;
        e.afterPhysics = f & 0x1000;
        e.rotatable = f & 0x0002;
        e.translatable = f & 0x0004;
        e.visible = f & 0x0008;
        e.operable = f & 0x0010;
        e.isIk = f & 0x0020;
        if (f & 0x0001)
            e.tailNode = c.Node(bone.tailBone);
        else
            e.tailOffset = c.Point(bone.tailOffset);
        if (f & (0x0100 | 0x0200)) {
            e.appendNode = c.Node(bone.appendBone);
            e.appendRatio = bone.appendRatio;
            e.appendRotation = f & 0x0100;
            e.appendTranslation = f & 0x0200;
            e.appendLocal = f & 0x0080;
            if (e.appendNode == -1)
                c.Warn("Bone " + bone.name + " appends from a bone that doesn't exist.");
        }
        if (f & 0x0400) {
            e.hasFixedAxis = true;
            e.fixedAxis = Context::Direction(bone.fixedAxis);
            MmdNormalizeVector(e.fixedAxis);
        }
        if (f & 0x0800) {
            e.hasLocalAxis = true;
            e.localAxisX = Context::Direction(bone.localAxisX);
            e.localAxisZ = Context::Direction(bone.localAxisZ);
            MmdNormalizeVector(e.localAxisX);
            MmdNormalizeVector(e.localAxisZ);
        }
        if (f & 0x2000) {
            e.hasExternalParent = true;
            e.externalParentKey = bone.externalParentKey;
        }
    }

    // Hips: the nearest common ancestor of the upper body and a leg, else the centre.
    auto findBone = [&](const char* name) {
        for (int32_t i = 0; i < B; ++i)
            if (model.bones[size_t(i)].name == name)
                return i;
        return int32_t(-1);
    };
    const int32_t upper = findBone("上半身");
    int32_t leg = findBone("左足");
    if (leg < 0)
        leg = findBone("右足");
    int32_t hips = -1;
    if (upper >= 0 && leg >= 0) {
        std::vector<uint8_t> ancestor(static_cast<size_t>(B), 0);
        for (int32_t a = parent[size_t(upper)]; a >= 0; a = parent[size_t(a)])
            ancestor[size_t(a)] = 1;
        for (int32_t a = parent[size_t(leg)]; a >= 0; a = parent[size_t(a)])
            if (ancestor[size_t(a)]) {
                hips = a;
                break;
            }
    }
    if (hips < 0)
        hips = findBone("センター");
    if (hips >= 0) {
        for (SceneNode& node : scene.nodes)
            if (node.humanoid == "hips")
                node.humanoid.clear();
        scene.nodes[size_t(c.Node(hips))].humanoid = "hips";
    }

    if (B > 0) {
        SceneSkin skin;
        skin.name = scene.nodes[0].name;
        skin.joints = extras.boneNodes;
        skin.inverseBind.resize(size_t(B) * 16);
        for (int32_t i = 0; i < B; ++i) {
            float* m = &skin.inverseBind[size_t(i) * 16];
            for (int k = 0; k < 16; ++k)
                m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
            m[12] = -world[size_t(i)][0];
            m[13] = -world[size_t(i)][1];
            m[14] = -world[size_t(i)][2];
        }
        skin.root = 0;
        scene.skins.push_back(std::move(skin));
    }
}

void BuildMesh(Context& c, SceneMesh& mesh)
{
    const MmdModel& model = c.model;
    MmdExtras& extras = c.extras;
    const int32_t B = int32_t(model.bones.size());
    const size_t V = model.vertices.size();
    const int A = model.additionalUvCount;

    mesh.positions.resize(V * 3);
    mesh.normals.resize(V * 3);
    mesh.uvs.resize(V * 2);
    extras.edgeScale.resize(V);
    extras.additionalUvCount = A;
    extras.additionalUvs.resize(V * size_t(A) * 4);
    if (B > 0) {
        mesh.influences = 4;
        mesh.joints.assign(V * 4, 0);
        mesh.weights.assign(V * 4, 0.0f);
    }
    int64_t sdefCount = 0, qdefCount = 0, noWeight = 0;
    for (size_t v = 0; v < V; ++v) {
        const MmdVertex& vertex = model.vertices[v];
        const V3 p = c.Point(vertex.position);
        const V3 n = Context::Direction(vertex.normal);
        std::copy(p.begin(), p.end(), &mesh.positions[v * 3]);
        std::copy(n.begin(), n.end(), &mesh.normals[v * 3]);
        mesh.uvs[v * 2] = vertex.uv[0];
        mesh.uvs[v * 2 + 1] = vertex.uv[1];
        extras.edgeScale[v] = vertex.edgeScale;
        for (int k = 0; k < A; ++k)
            std::copy(vertex.additionalUvs[size_t(k)].begin(), vertex.additionalUvs[size_t(k)].end(),
                      &extras.additionalUvs[(v * size_t(A) + size_t(k)) * 4]);
        if (vertex.weightType == 3) {
            extras.sdef.push_back({int32_t(v), c.Point(vertex.sdefC), c.Point(vertex.sdefR0), c.Point(vertex.sdefR1)});
            ++sdefCount;
        } else if (vertex.weightType == 4) {
            ++qdefCount;
        }
        if (B == 0)
            continue;
        const int slots = vertex.weightType == 0 ? 1 : (vertex.weightType == 1 || vertex.weightType == 3) ? 2 : 4;
        int32_t keptBone[4];
        float keptWeight[4];
        int kept = 0;
        for (int k = 0; k < slots; ++k) {
            const int32_t bone = vertex.bones[size_t(k)];
            const float weight = vertex.weights[size_t(k)];
            if (bone < 0 || bone >= B || !(weight > 0.0f))
                continue;
            int existing = 0;
            while (existing < kept && keptBone[existing] != bone)
                ++existing;
            if (existing < kept) {
                keptWeight[existing] += weight;
            } else {
                keptBone[kept] = bone;
                keptWeight[kept] = weight;
                ++kept;
            }
        }
        double sum = 0;
        for (int k = 0; k < kept; ++k)
            sum += keptWeight[k];
        uint16_t* joints = &mesh.joints[v * 4];
        float* weights = &mesh.weights[v * 4];
        if (sum > 0 && std::isfinite(sum)) {
            for (int k = 0; k < kept; ++k) {
                joints[k] = uint16_t(keptBone[k]);
                weights[k] = float(keptWeight[k] / sum);
            }
        } else {
            const int32_t first = vertex.bones[0];
            joints[0] = uint16_t(first >= 0 && first < B ? first : 0);
            weights[0] = 1.0f;
            ++noWeight;
        }
    }
    if (sdefCount > 0)
        c.Warn(std::to_string(sdefCount) + " SDEF vertices are skinned as BDEF2 (linear blend).");
    if (qdefCount > 0)
        c.Warn(std::to_string(qdefCount) + " QDEF vertices are skinned as BDEF4 (linear blend).");
    if (noWeight > 0)
        c.Warn(std::to_string(noWeight) + " vertices had no valid bone weight and follow their first bone.");

    // Without vertices even the empty triangle (0, 0, 0) would point outside
    // the mesh: every triangle is then dropped.
    const size_t T = V > 0 ? model.indices.size() / 3 : 0;
    mesh.indices.resize(T * 3);
    int64_t bad = int64_t(model.indices.size() / 3 - T);
    for (size_t t = 0; t < T; ++t) {
        const uint32_t a = uint32_t(model.indices[t * 3]), b = uint32_t(model.indices[t * 3 + 1]),
                       cc = uint32_t(model.indices[t * 3 + 2]);
        if (a < V && b < V && cc < V) {
            mesh.indices[t * 3] = a;
            mesh.indices[t * 3 + 1] = cc;
            mesh.indices[t * 3 + 2] = b;
        } else {
            mesh.indices[t * 3] = mesh.indices[t * 3 + 1] = mesh.indices[t * 3 + 2] = 0;
            ++bad;
        }
    }
    if (bad > 0)
        c.Warn(std::to_string(bad) + " triangles point at vertices that don't exist (made empty).");
    if (model.indices.size() % 3 != 0)
        c.Warn("The face list's length is not a multiple of 3.");
}

void BuildMaterials(Context& c, SceneMesh& mesh)
{
    const MmdModel& model = c.model;
    Scene& scene = c.scene;
    MmdExtras& extras = c.extras;
    const uint32_t total = uint32_t(mesh.indices.size());
    uint32_t start = 0;
    for (size_t m = 0; m < model.materials.size(); ++m) {
        const MmdMaterial& source = model.materials[m];
        SceneMaterial material;
        MmdMaterialExtra extra;
        material.name = source.name;
        material.shading = 2;
        material.diffuse = source.diffuse;
        material.specular = source.specular;
        material.specularPower = source.specularPower;
        material.ambient = source.ambient;
        material.doubleSided = source.flags & 0x01;
        material.edge = source.flags & 0x10;
        material.edgeColor = source.edgeColor;
        material.edgeSize = source.edgeSize;
        material.texture = CachedTexture(c, source.textureIndex);
        if (source.diffuse[3] < 1.0f)
            material.alphaMode = 2;
        if (material.texture >= 0) {
            const std::string ext = FileExtensionLower(scene.textures[size_t(material.texture)].name);
            if (ext == "png" || ext == "tga" || ext == "dds")
                material.alphaMode = 2;
        }
        if (source.sphereMode >= 1 && source.sphereMode <= 3) {
            material.sphere = CachedTexture(c, source.sphereIndex);
            material.sphereMode = material.sphere >= 0 ? source.sphereMode : 0;
        }
        if (source.sharedToon) {
            if (source.toonIndex >= 0 && source.toonIndex <= 9) {
                char name[32];
                std::snprintf(name, sizeof name, "toon%02d.bmp", source.toonIndex + 1);
                extra.sharedToon = source.toonIndex;
                material.toon = FindMmdTexture(c, name, true);
            }
        } else {
            material.toon = CachedTexture(c, source.toonIndex);
        }
        extra.groundShadow = source.flags & 0x02;
        extra.castShadow = source.flags & 0x04;
        extra.receiveShadow = source.flags & 0x08;
        extra.vertexColor = source.flags & 0x20;
        extra.pointDraw = source.flags & 0x40;
        extra.lineDraw = source.flags & 0x80;
        extra.memo = source.memo;
        scene.materials.push_back(std::move(material));
        extras.materialExtras.push_back(std::move(extra));

        uint32_t count = uint32_t(std::max(source.indexCount, 0));
        if (uint64_t(start) + count > total) {
            c.Warn("Material " + source.name + " has more faces than the file.");
            count = total - start;
        }
        // A range drawn as triangles holds whole triangles only; the spare
        // indices of a count that is no multiple of 3 are passed over.
        const uint32_t drawn = count - count % 3;
        if (drawn > 0)
            mesh.primitives.push_back({int32_t(m), start, drawn});
        start += count;
    }
    if (start < total) {
        c.Warn("Some faces have no material.");
        const uint32_t rest = (total - start) - (total - start) % 3;
        if (rest > 0)
            mesh.primitives.push_back({-1, start, rest});
    }

    // PMD toon pairs: a shared toon unless a file of that name lies beside the model.
    for (const MmdMaterialToon& pair : model.materialToons) {
        if (pair.toon < 0 || size_t(pair.toon) >= model.toonTextures.size() || pair.material < 0
            || size_t(pair.material) >= scene.materials.size())
            continue;
        const std::string& name = model.toonTextures[size_t(pair.toon)];
        const std::string lower = AsciiLower(name);
        bool shared = false;
        int number = 0;
        if (lower.size() == 10 && lower.compare(0, 4, "toon") == 0 && lower.compare(6, 4, ".bmp") == 0) {
            int digits = 0;
            while (digits < 2 && lower[4 + size_t(digits)] >= '0' && lower[4 + size_t(digits)] <= '9') {
                number = number * 10 + (lower[4 + size_t(digits)] - '0');
                ++digits;
            }
            shared = digits > 0 && number >= 1 && number <= 10;
            if (shared && !c.modelFolder.empty()) {
                std::error_code ec;
                if (fs::exists(fs::path(c.modelFolder) / fs::path(name), ec))
                    shared = false;
            }
        }
        if (shared)
            extras.materialExtras[size_t(pair.material)].sharedToon = number - 1;
        scene.materials[size_t(pair.material)].toon = FindMmdTexture(c, name, shared);
    }
}

void BuildMorphs(Context& c, SceneMesh& mesh)
{
    static const char* const typeNames[11] = {"group", "vertex", "bone", "UV", "additional UV1", "additional UV2",
                                              "additional UV3", "additional UV4", "material", "flip", "impulse"};
    const MmdModel& model = c.model;
    const size_t V = model.vertices.size();
    int64_t counted[11] = {};
    for (const MmdMorph& morph : model.morphs) {
        MmdMorphExtra entry;
        entry.name = morph.name;
        entry.nameEnglish = morph.nameEnglish;
        entry.panel = morph.panel;
        entry.type = morph.type;
        if (morph.type == 1 || morph.type == 3) {
            SceneMorphTarget target;
            target.name = morph.name;
            target.nameEnglish = morph.nameEnglish;
            for (const MmdVertexOffset& o : morph.vertexOffsets) {
                if (o.vertex < 0 || size_t(o.vertex) >= V)
                    continue;
                target.vertices.push_back(uint32_t(o.vertex));
                if (morph.type == 1) {
                    const V3 d = c.Point({o.offset[0], o.offset[1], o.offset[2]});
                    target.positions.insert(target.positions.end(), d.begin(), d.end());
                } else {
                    target.positions.insert(target.positions.end(), {0.0f, 0.0f, 0.0f});
                    target.uvs.insert(target.uvs.end(), {o.offset[0], o.offset[1]});
                }
            }
            entry.meshMorph = int32_t(mesh.morphs.size());
            mesh.morphs.push_back(std::move(target));
        } else {
            if (morph.type >= 0 && morph.type <= 10)
                ++counted[morph.type];
            for (const MmdGroupOffset& o : morph.groupOffsets)
                entry.groups.push_back({o.morph, o.weight});
            for (const MmdBoneOffset& o : morph.boneOffsets)
                entry.bones.push_back({c.Node(o.bone), c.Point(o.translation),
                                       Context::Quaternion(MmdNormalizeQuaternion(o.rotation))});
            for (const MmdVertexOffset& o : morph.vertexOffsets)
                if (o.vertex >= 0 && size_t(o.vertex) < V)
                    entry.uvs.push_back({o.vertex, o.offset});
            entry.materials = morph.materialOffsets;
            for (const MmdImpulseOffset& o : morph.impulseOffsets)
                entry.impulses.push_back({o.body, o.local, c.Point(o.velocity), {-o.torque[0], -o.torque[1], o.torque[2]}});
        }
        c.extras.morphs.push_back(std::move(entry));
    }
    std::string list;
    for (int t = 0; t <= 10; ++t) {
        if (counted[t] == 0)
            continue;
        if (!list.empty())
            list += ", ";
        list += std::to_string(counted[t]) + " " + typeNames[t];
    }
    if (!list.empty())
        c.Warn("Morphs that are not mesh blend shapes (in MmdExtras::morphs): " + list + ".");
}

void BuildPhysics(Context& c)
{
    const MmdModel& model = c.model;
    Scene& scene = c.scene;
    MmdExtras& extras = c.extras;

    for (const MmdBone& bone : model.bones) {
        if (!(bone.flags & 0x0020))
            continue;
        SceneIkChain chain;
        chain.effector = c.Node(int32_t(&bone - model.bones.data()));
        chain.target = c.Node(bone.ikTarget);
        chain.iterations = bone.ikIterations;
        chain.maxAngle = bone.ikMaxAngle;
        for (const MmdIkLink& link : bone.ikLinks) {
            const int32_t node = c.Node(link.bone);
            if (node == -1)
                continue;
            chain.links.push_back(node);
            if (link.limited) {
                chain.limited.push_back(node);
                chain.min.insert(chain.min.end(), {-link.max[0], -link.max[1], link.min[2]});
                chain.max.insert(chain.max.end(), {-link.min[0], -link.min[1], link.max[2]});
            }
        }
        if (chain.target == -1) {
            c.Warn("IK bone " + bone.name + " has no target bone.");
            continue;
        }
        scene.iks.push_back(std::move(chain));
    }

    for (const MmdDisplayFrame& frame : model.displayFrames) {
        MmdFrameExtra out;
        out.name = frame.name;
        out.nameEnglish = frame.nameEnglish;
        out.special = frame.special;
        for (const MmdFrameItem& item : frame.items) {
            MmdFrameEntry entry;
            if (item.type == 1) {
                entry.type = 1;
                entry.index = item.index >= 0 && size_t(item.index) < model.morphs.size() ? item.index : -1;
            } else {
                entry.type = 0;
                entry.index = c.Node(item.index);
            }
            if (entry.index != -1)
                out.items.push_back(entry);
        }
        extras.frames.push_back(std::move(out));
    }

    const float s = c.s();
    for (const MmdRigidBody& body : model.rigidBodies) {
        SceneRigidBody out;
        out.name = body.name;
        out.node = c.Node(body.bone);
        out.shape = (body.shape == 1 || body.shape == 2) ? body.shape : 0;
        if (body.shape < 0 || body.shape > 2)
            c.Warn("Rigid body " + body.name + " has an unknown shape (made a sphere).");
        if (out.shape == 1)
            out.size = {body.size[0] * s, body.size[1] * s, body.size[2] * s};
        else if (out.shape == 2)
            out.size = {body.size[0] * s, body.size[1] * s, 0.0f};
        else
            out.size = {body.size[0] * s, 0.0f, 0.0f};
        out.transform.t = c.Point(body.position);
        out.transform.r = MmdEulerToQuaternion(body.rotation[0], body.rotation[1], body.rotation[2]);
        out.group = body.group;
        out.mask = uint16_t(~uint16_t(body.mask));
        out.mass = body.mass;
        out.linearDamping = body.linearDamping;
        out.angularDamping = body.angularDamping;
        out.restitution = body.restitution;
        out.friction = body.friction;
        out.mode = (body.mode == 1 || body.mode == 2) ? body.mode : 0;
        scene.bodies.push_back(std::move(out));
    }

    const int32_t bodyCount = int32_t(model.rigidBodies.size());
    for (const MmdJoint& joint : model.joints) {
        SceneJoint out;
        out.name = joint.name;
        out.a = joint.bodyA >= 0 && joint.bodyA < bodyCount ? joint.bodyA : -1;
        out.b = joint.bodyB >= 0 && joint.bodyB < bodyCount ? joint.bodyB : -1;
        if (out.a == -1 || out.b == -1)
            c.Warn("Joint " + joint.name + " connects a rigid body that doesn't exist.");
        out.transform.t = c.Point(joint.position);
        out.transform.r = MmdEulerToQuaternion(joint.rotation[0], joint.rotation[1], joint.rotation[2]);
        out.linMin = {joint.linMin[0] * s, joint.linMin[1] * s, -joint.linMax[2] * s};
        out.linMax = {joint.linMax[0] * s, joint.linMax[1] * s, -joint.linMin[2] * s};
        out.angMin = {-joint.angMax[0], -joint.angMax[1], joint.angMin[2]};
        out.angMax = {-joint.angMin[0], -joint.angMin[1], joint.angMax[2]};
        out.linSpring = joint.linSpring;
        out.angSpring = joint.angSpring;
        scene.joints.push_back(std::move(out));
        extras.jointTypes.push_back(joint.type);
        if (joint.type != 0)
            c.Warn("Joint " + joint.name + " is PMX 2.1 type " + std::to_string(joint.type)
                   + " (read as a spring 6DOF joint).");
    }

    extras.softBodies = model.softBodyCount;
    if (model.softBodyCount != 0)
        c.Warn(std::to_string(model.softBodyCount) + " soft bodies are not imported.");
}

}  // namespace

void MmdToScene(const MmdModel& model, Scene& scene, MmdExtras& extras, const MmdImportOptions& options,
                const std::string& modelFolder)
{
    Context c{model, scene, extras, options, modelFolder, std::vector<int32_t>(model.textures.size(), -2)};

    scene.format = model.format;
    extras.format = model.format;
    extras.version = model.version;
    extras.name = model.name;
    extras.nameEnglish = model.nameEnglish;
    extras.comment = model.comment;
    extras.commentEnglish = model.commentEnglish;
    for (const std::string& line : model.warnings)
        c.Warn(line);

    SceneNode root;
    root.name = model.name.empty() ? FileStem(scene.sourcePath) : model.name;
    root.nameEnglish = model.nameEnglish;
    scene.nodes.push_back(std::move(root));
    extras.rootNode = 0;

    BuildSkeleton(c);
    const int32_t B = int32_t(model.bones.size());

    extras.meshNode = int32_t(scene.nodes.size());
    SceneNode meshNode;
    meshNode.name = (model.name.empty() ? std::string("model") : model.name) + " mesh";
    meshNode.parent = 0;
    meshNode.mesh = 0;
    meshNode.skin = B > 0 ? 0 : -1;
    scene.nodes.push_back(meshNode);

    SceneMesh mesh;
    mesh.name = meshNode.name;
    BuildMesh(c, mesh);
    BuildMaterials(c, mesh);
    BuildMorphs(c, mesh);
    scene.meshes.push_back(std::move(mesh));
    BuildPhysics(c);
}

}  // namespace CppProject::Import
