// Writing and reading the binary scene file. One field layout serves both
// directions: TransferScene walks the scene once with a writer or a reader.
#include "runtime/natives/import/scene_file.h"

#include "runtime/natives/import/scene_ops.h"

#include <QSaveFile>
#include <QString>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

static_assert(std::endian::native == std::endian::little, "the scene file stores little-endian values by block copy");

namespace CppProject {
namespace Import {

namespace {

constexpr char MagicV1[8] = {'Z', 'B', 'S', 'C', 'E', 'N', 'E', '1'};
constexpr char MagicV2[8] = {'Z', 'B', 'S', 'C', 'E', 'N', 'E', '2'};

// Largest file stored as a texture's image; its size must fit the u32 count.
constexpr uint64_t MaxImageBytes = std::numeric_limits<uint32_t>::max();

// Whole content of a regular file, or nothing when it can't be read. Devices
// and pipes are refused so that a stray path never blocks the save.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, uint64_t limit) {
    std::error_code error;
    const std::filesystem::path filePath(path);
    if (!std::filesystem::is_regular_file(filePath, error) || error) return false;
    const uintmax_t size = std::filesystem::file_size(filePath, error);
    if (error || size > limit) return false;
    std::ifstream stream(filePath, std::ios::binary);
    if (!stream) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !stream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        out.clear();
        return false;
    }
    return true;
}

// Growing output buffer with the append shapes of the file.
class SceneFileWriter {
public:
    std::vector<uint8_t> bytes;
    bool tooLarge = false;  // a list or array longer than a u32 count can say

    void raw(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void count(size_t n) {
        if (n > std::numeric_limits<uint32_t>::max()) tooLarge = true;
        u32(static_cast<uint32_t>(n));
    }
    void b(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v, 4); }
    void u32(uint32_t v) { raw(&v, 4); }
    void u16(uint16_t v) { raw(&v, 2); }
    void f32(float v) { raw(&v, 4); }
    template <size_t N>
    void f32s(const std::array<float, N>& v) { raw(v.data(), 4 * N); }
    void str(const std::string& s) {
        count(s.size());
        raw(s.data(), s.size());
    }
    template <class T>
    void array(const std::vector<T>& v) {
        count(v.size());
        raw(v.data(), v.size() * sizeof(T));
    }
    template <class T, class F>
    void list(const std::vector<T>& v, uint32_t /*minRecordSize*/, F&& each) {
        count(v.size());
        for (const T& record : v) each(record);
    }
    void offsets(const std::vector<SceneMaterialMorphOffset>& v) {
        count(v.size());
        raw(v.data(), v.size() * sizeof(SceneMaterialMorphOffset));
    }
    void image(const SceneTexture& texture) {
        if (!texture.data.empty() || texture.path.empty()) {
            array(texture.data);
            return;
        }
        std::vector<uint8_t> file;
        if (!ReadRegularFile(texture.path, file, MaxImageBytes)) file.clear();
        array(file);
    }
};

}  // namespace

bool SceneFileReader::has(uint64_t n) {
    if (!ok) return false;
    if (n > size - position) {
        ok = false;
        return false;
    }
    return true;
}

void SceneFileReader::raw(void* out, size_t n) {
    if (!has(n)) {
        std::memset(out, 0, n);
        return;
    }
    std::memcpy(out, data + position, n);
    position += n;
}

bool SceneFileReader::readBool() {
    uint8_t v = 0;
    raw(&v, 1);
    return v != 0;
}

int32_t SceneFileReader::readI32() {
    int32_t v = 0;
    raw(&v, 4);
    return v;
}

uint32_t SceneFileReader::readU32() {
    uint32_t v = 0;
    raw(&v, 4);
    return v;
}

uint16_t SceneFileReader::readU16() {
    uint16_t v = 0;
    raw(&v, 2);
    return v;
}

float SceneFileReader::readF32() {
    float v = 0.0f;
    raw(&v, 4);
    return v;
}

std::string SceneFileReader::readStr() {
    const uint32_t n = readCount(1);
    std::string s;
    if (n == 0) return s;
    s.assign(reinterpret_cast<const char*>(data + position), n);
    position += n;
    return s;
}

uint32_t SceneFileReader::readCount(uint32_t minRecordSize) {
    const uint32_t n = readU32();
    if (!ok) return 0;
    if (static_cast<uint64_t>(n) * minRecordSize > size - position) {
        ok = false;
        return 0;
    }
    return n;
}

namespace {

// Reading side of TransferScene; every overload fills the field it is given.
class ReadIo {
public:
    SceneFileReader& r;

    void b(bool& v) { v = r.readBool(); }
    void i32(int32_t& v) { v = r.readI32(); }
    void u32(uint32_t& v) { v = r.readU32(); }
    void u16(uint16_t& v) { v = r.readU16(); }
    void f32(float& v) { v = r.readF32(); }
    template <size_t N>
    void f32s(std::array<float, N>& v) { r.raw(v.data(), 4 * N); }
    void str(std::string& s) { s = r.readStr(); }
    template <class T>
    void array(std::vector<T>& v) { r.readArray(v); }
    template <class T, class F>
    void list(std::vector<T>& v, uint32_t minRecordSize, F&& each) {
        v.assign(r.readCount(minRecordSize), T());
        for (T& record : v) {
            if (!r.ok) break;
            each(record);
        }
    }
    void offsets(std::vector<SceneMaterialMorphOffset>& v) { r.readArray(v); }
    void image(SceneTexture& texture) { r.readArray(texture.data); }
};

template <class Io, class Transform>
void TransferTransform(Io& io, Transform& t) {
    io.f32s(t.t);
    io.f32s(t.r);
    io.f32s(t.s);
}

template <class Io, class Info>
void TransferTextureInfo(Io& io, Info& info) {
    io.i32(info.texCoord);
    io.f32s(info.offset);
    io.f32s(info.scale);
    io.f32(info.rotation);
    io.i32(info.wrapS);
    io.i32(info.wrapT);
}

// The whole file after the magic. S is Scene (reading) or const Scene
// (writing); extension is false for a version 1 file.
template <class Io, class S>
void TransferScene(Io& io, S& scene, bool extension) {
    io.str(scene.sourcePath);
    io.str(scene.format);
    io.list(scene.nodes, 16, [&](auto& n) {
        io.str(n.name);
        io.str(n.nameEnglish);
        io.i32(n.parent);
        TransferTransform(io, n.local);
        io.i32(n.mesh);
        io.i32(n.skin);
        io.b(n.isBone);
        io.str(n.humanoid);
    });
    io.list(scene.meshes, 16, [&](auto& m) {
        io.str(m.name);
        io.array(m.positions);
        io.array(m.normals);
        io.array(m.tangents);
        io.array(m.uvs);
        io.array(m.colors);
        io.array(m.joints);
        io.array(m.weights);
        io.i32(m.influences);
        io.array(m.indices);
        io.list(m.primitives, 12, [&](auto& p) {
            io.i32(p.material);
            io.u32(p.start);
            io.u32(p.count);
        });
        io.list(m.morphs, 16, [&](auto& t) {
            io.str(t.name);
            io.str(t.nameEnglish);
            io.array(t.vertices);
            io.array(t.positions);
            io.array(t.normals);
            io.array(t.uvs);
            io.f32(t.weight);
        });
    });
    io.list(scene.skins, 12, [&](auto& s) {
        io.str(s.name);
        io.array(s.joints);
        io.array(s.inverseBind);
        io.i32(s.root);
    });
    io.list(scene.materials, 32, [&](auto& m) {
        io.str(m.name);
        io.i32(m.shading);
        io.f32s(m.diffuse);
        io.i32(m.texture);
        io.f32(m.metallic);
        io.f32(m.roughness);
        io.i32(m.metallicRoughnessTexture);
        io.i32(m.normalTexture);
        io.f32(m.normalScale);
        io.f32s(m.emissive);
        io.i32(m.emissiveTexture);
        io.f32(m.emissiveStrength);
        io.i32(m.alphaMode);
        io.f32(m.alphaCutoff);
        io.b(m.doubleSided);
        io.i32(m.toon);
        io.i32(m.sphere);
        io.i32(m.sphereMode);
        io.f32s(m.specular);
        io.f32(m.specularPower);
        io.f32s(m.ambient);
        io.b(m.edge);
        io.f32s(m.edgeColor);
        io.f32(m.edgeSize);
    });
    io.list(scene.textures, 16, [&](auto& t) {
        io.str(t.name);
        io.str(t.path);
        io.str(t.mime);
        io.image(t);
    });
    io.list(scene.animations, 16, [&](auto& a) {
        io.str(a.name);
        io.f32(a.duration);
        io.f32(a.fps);
        io.list(a.channels, 20, [&](auto& c) {
            io.i32(c.node);
            io.str(c.morph);
            io.i32(c.path);
            io.i32(c.interpolation);
            io.array(c.times);
            io.array(c.values);
            io.array(c.bezier);
        });
    });
    io.list(scene.iks, 24, [&](auto& k) {
        io.i32(k.effector);
        io.i32(k.target);
        io.array(k.links);
        io.array(k.limited);
        io.array(k.min);
        io.array(k.max);
        io.i32(k.iterations);
        io.f32(k.maxAngle);
    });
    io.list(scene.bodies, 40, [&](auto& b) {
        io.str(b.name);
        io.i32(b.node);
        io.i32(b.shape);
        io.f32s(b.size);
        TransferTransform(io, b.transform);
        io.i32(b.group);
        io.u16(b.mask);
        io.f32(b.mass);
        io.f32(b.linearDamping);
        io.f32(b.angularDamping);
        io.f32(b.restitution);
        io.f32(b.friction);
        io.i32(b.mode);
    });
    io.list(scene.joints, 40, [&](auto& j) {
        io.str(j.name);
        io.i32(j.a);
        io.i32(j.b);
        TransferTransform(io, j.transform);
        io.f32s(j.linMin);
        io.f32s(j.linMax);
        io.f32s(j.angMin);
        io.f32s(j.angMax);
        io.f32s(j.linSpring);
        io.f32s(j.angSpring);
    });
    io.list(scene.cameras, 20, [&](auto& c) {
        io.str(c.name);
        io.i32(c.node);
        io.f32(c.yfov);
        io.f32(c.znear);
        io.f32(c.zfar);
    });
    io.list(scene.notes, 4, [&](auto& note) { io.str(note); });

    if (!extension) return;

    io.str(scene.generator);
    io.str(scene.modelName);
    io.str(scene.modelNameEnglish);
    io.str(scene.comment);
    io.str(scene.commentEnglish);
    io.f32(scene.unitScale);
    io.i32(scene.sceneMarker);
    for (auto& n : scene.nodes) {
        io.b(n.visible);
        io.list(n.extras, 8, [&](auto& pair) {
            io.str(pair.first);
            io.str(pair.second);
        });
        io.i32(n.appendNode);
        io.f32(n.appendRatio);
        io.b(n.appendRotation);
        io.b(n.appendTranslation);
        io.b(n.appendLocal);
        io.b(n.hasFixedAxis);
        io.f32s(n.fixedAxis);
        io.b(n.hasLocalAxis);
        io.f32s(n.localAxisX);
        io.f32s(n.localAxisZ);
        io.i32(n.layer);
        io.b(n.afterPhysics);
        io.b(n.boneVisible);
        io.b(n.rotatable);
        io.b(n.translatable);
    }
    for (auto& m : scene.meshes) {
        io.list(m.uvSets, 4, [&](auto& set) { io.array(set); });
        io.list(m.vec4Sets, 4, [&](auto& set) { io.array(set); });
        io.array(m.vertexFloats);
    }
    for (auto& m : scene.materials) {
        for (auto& info : m.textureInfos) TransferTextureInfo(io, info);
        io.i32(m.metallicTexture);
        io.i32(m.metallicChannel);
        io.i32(m.roughnessTexture);
        io.i32(m.roughnessChannel);
        TransferTextureInfo(io, m.metallicTextureInfo);
        TransferTextureInfo(io, m.roughnessTextureInfo);
        io.b(m.roughnessIsGloss);
        io.i32(m.opacityTexture);
        io.i32(m.opacityChannel);
        TransferTextureInfo(io, m.opacityTextureInfo);
        io.i32(m.occlusionTexture);
        io.i32(m.occlusionChannel);
        io.f32(m.occlusionStrength);
        TransferTextureInfo(io, m.occlusionTextureInfo);
        io.str(m.note);
        io.b(m.castShadow);
        io.b(m.receiveShadow);
        io.b(m.vertexColor);
        io.i32(m.sharedToon);
    }
    for (auto& j : scene.joints) io.i32(j.type);
    for (auto& c : scene.cameras) {
        io.f32(c.aspectRatio);
        io.b(c.orthographic);
        io.f32(c.orthoHeight);
        io.f32(c.reserved);
    }
    io.list(scene.lights, 20, [&](auto& l) {
        io.str(l.name);
        io.i32(l.node);
        io.i32(l.type);
        io.f32s(l.color);
        io.f32(l.intensity);
        io.f32(l.range);
        io.f32(l.innerConeAngle);
        io.f32(l.outerConeAngle);
        io.b(l.lightFlag);
    });
    io.list(scene.groupMorphs, 12, [&](auto& g) {
        io.str(g.name);
        io.str(g.nameEnglish);
        io.i32(g.panel);
        io.list(g.morphs, 4, [&](auto& name) { io.str(name); });
        io.array(g.weights);
    });
    io.list(scene.boneMorphs, 12, [&](auto& b) {
        io.str(b.name);
        io.str(b.nameEnglish);
        io.i32(b.panel);
        io.array(b.bones);
        io.array(b.translations);
        io.array(b.rotations);
    });
    io.list(scene.materialMorphs, 12, [&](auto& m) {
        io.str(m.name);
        io.str(m.nameEnglish);
        io.i32(m.panel);
        io.offsets(m.offsets);
    });
    io.list(scene.displayFrames, 12, [&](auto& d) {
        io.str(d.name);
        io.str(d.nameEnglish);
        io.b(d.special);
        io.array(d.bones);
        io.list(d.morphs, 4, [&](auto& name) { io.str(name); });
    });
}

bool ValidIndex(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// -1 stays, anything else out of range becomes -1.
void FixIndex(int32_t& index, size_t size) {
    if (!ValidIndex(index, size)) index = -1;
}

// Brings a scene that was read completely back to the scene rules.
void RepairScene(Scene& scene) {
    const size_t nodeCount = scene.nodes.size();
    for (size_t i = 0; i < nodeCount; i++) {
        SceneNode& node = scene.nodes[i];
        if (node.parent < -1 || node.parent >= static_cast<int32_t>(i)) node.parent = -1;
        FixIndex(node.mesh, scene.meshes.size());
        FixIndex(node.skin, scene.skins.size());
        FixIndex(node.appendNode, nodeCount);
    }

    for (SceneMesh& mesh : scene.meshes) {
        const size_t v = mesh.positions.size() / 3;
        auto fitOrEmpty = [](std::vector<float>& list, size_t length) {
            if (list.size() != length) list.clear();
        };
        fitOrEmpty(mesh.normals, 3 * v);
        fitOrEmpty(mesh.tangents, 4 * v);
        fitOrEmpty(mesh.uvs, 2 * v);
        fitOrEmpty(mesh.colors, 4 * v);
        fitOrEmpty(mesh.vertexFloats, v);
        if (mesh.influences != 4 && mesh.influences != 8) mesh.influences = 0;
        const size_t influenceCount = static_cast<size_t>(mesh.influences) * v;
        if (mesh.joints.size() != influenceCount || mesh.weights.size() != influenceCount) {
            mesh.influences = 0;
            mesh.joints.clear();
            mesh.weights.clear();
        }
        // Without vertices no index can be valid, so the triangles go.
        if (v == 0) mesh.indices.clear();
        for (uint32_t& index : mesh.indices)
            if (index >= v) index = 0;
        const size_t indexCount = mesh.indices.size();
        for (SceneMeshPart& part : mesh.primitives) {
            if (part.start > indexCount) part.start = static_cast<uint32_t>(indexCount);
            const size_t left = indexCount - part.start;
            if (part.count > left) part.count = static_cast<uint32_t>(left);
            part.count -= part.count % 3;
            FixIndex(part.material, scene.materials.size());
        }
        for (SceneMorphTarget& morph : mesh.morphs) {
            if (v == 0) morph.vertices.clear();
            const size_t n = morph.vertices.size();
            if (morph.positions.size() != 3 * n) morph.positions.assign(3 * n, 0.0f);
            if (morph.normals.size() != 3 * n) morph.normals.clear();
            if (morph.uvs.size() != 2 * n) morph.uvs.clear();
            for (uint32_t& index : morph.vertices)
                if (index >= v) index = 0;
        }
        for (std::vector<float>& set : mesh.uvSets)
            if (set.size() != 2 * v) set.assign(2 * v, 0.0f);
        for (std::vector<float>& set : mesh.vec4Sets)
            if (set.size() != 4 * v) set.assign(4 * v, 1.0f);
    }

    for (SceneSkin& skin : scene.skins) {
        for (int32_t& joint : skin.joints) FixIndex(joint, nodeCount);
        if (skin.inverseBind.size() != 16 * skin.joints.size()) {
            const M4 identity = M4Identity();
            skin.inverseBind.assign(16 * skin.joints.size(), 0.0f);
            for (size_t j = 0; j < skin.joints.size(); j++)
                for (size_t k = 0; k < 16; k++) skin.inverseBind[16 * j + k] = static_cast<float>(identity[k]);
        }
    }

    const size_t textureCount = scene.textures.size();
    for (SceneMaterial& m : scene.materials)
        for (int32_t* field : {&m.texture, &m.metallicRoughnessTexture, &m.normalTexture, &m.emissiveTexture, &m.toon,
                               &m.sphere, &m.metallicTexture, &m.roughnessTexture, &m.opacityTexture,
                               &m.occlusionTexture})
            FixIndex(*field, textureCount);

    for (SceneAnimation& animation : scene.animations)
        for (AnimationChannel& channel : animation.channels) {
            FixIndex(channel.node, nodeCount);
            SortAnimationKeys(channel);
        }

    for (SceneLight& light : scene.lights) FixIndex(light.node, nodeCount);

    for (SceneBoneMorph& morph : scene.boneMorphs) {
        for (int32_t& bone : morph.bones) FixIndex(bone, nodeCount);
        const size_t n = morph.bones.size();
        if (morph.translations.size() != 3 * n) morph.translations.assign(3 * n, 0.0f);
        if (morph.rotations.size() != 4 * n) {
            morph.rotations.assign(4 * n, 0.0f);
            for (size_t k = 0; k < n; k++) morph.rotations[4 * k + 3] = 1.0f;
        }
    }
    for (SceneDisplayFrame& frame : scene.displayFrames)
        for (int32_t& bone : frame.bones) FixIndex(bone, nodeCount);
    for (SceneGroupMorph& group : scene.groupMorphs) group.weights.resize(group.morphs.size(), 1.0f);
}

}  // namespace

namespace {

// False when some list is too long for its u32 count: such a file would read
// back as something else.
bool BuildSceneFile(const Scene& scene, std::vector<uint8_t>& bytes) {
    SceneFileWriter writer;
    writer.raw(MagicV2, 8);
    TransferScene(writer, scene, true);
    bytes = std::move(writer.bytes);
    return !writer.tooLarge;
}

}  // namespace

std::vector<uint8_t> SceneFileBytes(const Scene& scene) {
    std::vector<uint8_t> bytes;
    if (!BuildSceneFile(scene, bytes)) bytes.clear();
    return bytes;
}

bool WriteSceneFile(const std::string& path, const Scene& scene, std::string& error) {
    std::vector<uint8_t> bytes;
    const bool complete = BuildSceneFile(scene, bytes);
    QSaveFile file(QString::fromUtf8(path.data(), static_cast<int>(path.size())));
    if (!complete || !file.open(QIODevice::WriteOnly)) {
        error = "The file can't be written.";
        return false;
    }
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
        file.cancelWriting();
        error = "The file can't be written.";
        return false;
    }
    return true;
}

bool ReadSceneBytes(const uint8_t* data, size_t size, Scene& scene, std::string& error) {
    scene = Scene();
    if (size < 8 || (std::memcmp(data, MagicV1, 8) != 0 && std::memcmp(data, MagicV2, 8) != 0)) {
        error = "The file is not a scene file of this version.";
        return false;
    }
    const bool version2 = std::memcmp(data, MagicV2, 8) == 0;
    SceneFileReader reader(data, size);
    ReadIo io{reader};
    TransferScene(io, scene, version2);
    if (!reader.ok) {
        scene = Scene();
        error = "The scene file is damaged (it ends too soon).";
        return false;
    }
    RepairScene(scene);
    return true;
}

bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error) {
    scene = Scene();
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, bytes, std::numeric_limits<uint64_t>::max())) {
        error = "The file can't be opened.";
        return false;
    }
    return ReadSceneBytes(bytes.data(), bytes.size(), scene, error);
}

}  // namespace Import
}  // namespace CppProject
