// The imported scene: the one in-memory form of every model or scene file the
// program imports, filled by the importers and read by everything after them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CppProject {
namespace Import {

// Contract of every record below: plain values that own what they hold; cross
// references are 32-bit signed indices into the scene's own lists, -1 = none.
// Strings are UTF-8 bytes. Per-vertex lists are interleaved by vertex.
//
// Some callers use other names for a few fields; those are inline accessors
// that return the one field (never a second copy):
//   Scene:            name() = sourcePath, sourceKind() = format, warnings() = notes
//   SceneNode:        translation()/rotation()/scale() = local.t/r/s, isJoint() = isBone
//   SceneMesh:        influencesPerVertex() = influences, parts() = primitives,
//                     morphTargets() = morphs, extraUvs() = uvSets
//   SceneMeshPart:    firstIndex() = start, indexCount() = count
//   SceneMorphTarget: indices() = vertices, positionDeltas() = positions,
//                     normalDeltas() = normals, defaultWeight() = weight
//   SceneSkin:        inverseBindMatrices() = inverseBind, skeletonRoot() = root
//   SceneMaterial:    baseColor() = diffuse, baseColorTexture() = texture,
//                     textureRef() ... emissiveTextureRef() = textureInfos[0..3],
//                     occlusionTextureRef() = occlusionTextureInfo,
//                     noBaseColorTexture() = (texture < 0), read only
//   SceneTexture:     bytes() = data, mimeType() = mime
//   SceneAnimation:   framesPerSecond() = fps
//   AnimationChannel: target() = morph, pathKind() = path
//   SceneLight:       castShadows() = lightFlag
//   SceneTextureRef is SceneTextureInfo, SceneBody is SceneRigidBody.

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// Rest transform: translation, rotation quaternion (x, y, z, w), scale.
struct SceneTransform {
    Vec3 t{0.0f, 0.0f, 0.0f};
    Vec4 r{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 s{1.0f, 1.0f, 1.0f};

    Vec3& translation() { return t; }
    const Vec3& translation() const { return t; }
    Vec4& rotation() { return r; }
    const Vec4& rotation() const { return r; }
    Vec3& scale() { return s; }
    const Vec3& scale() const { return s; }

    bool operator==(const SceneTransform&) const = default;
};

// How a material samples one texture (offset, scale and rotation as the glTF
// texture-transform extension defines them).
struct SceneTextureInfo {
    int32_t texCoord = 0;
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    int32_t wrapS = 0;  // 0 repeat, 1 clamp to edge, 2 mirrored repeat
    int32_t wrapT = 0;

    bool operator==(const SceneTextureInfo&) const = default;
};
using SceneTextureRef = SceneTextureInfo;

struct SceneNode {
    std::string name;
    std::string nameEnglish;
    int32_t parent = -1;  // always less than the node's own index
    SceneTransform local;
    int32_t mesh = -1;
    int32_t skin = -1;
    bool isBone = false;
    std::string humanoid;  // humanoid slot name, empty for none
    bool visible = true;
    std::vector<std::pair<std::string, std::string>> extras;
    // MMD bone properties; other importers leave them at their defaults.
    int32_t appendNode = -1;
    float appendRatio = 1.0f;
    bool appendRotation = false;
    bool appendTranslation = false;
    bool appendLocal = false;
    bool hasFixedAxis = false;
    Vec3 fixedAxis{1.0f, 0.0f, 0.0f};
    bool hasLocalAxis = false;
    Vec3 localAxisX{1.0f, 0.0f, 0.0f};
    Vec3 localAxisZ{0.0f, 0.0f, 1.0f};
    int32_t layer = 0;
    bool afterPhysics = false;
    bool boneVisible = true;
    bool rotatable = true;
    bool translatable = false;

    Vec3& translation() { return local.t; }
    const Vec3& translation() const { return local.t; }
    Vec4& rotation() { return local.r; }
    const Vec4& rotation() const { return local.r; }
    Vec3& scale() { return local.s; }
    const Vec3& scale() const { return local.s; }
    bool& isJoint() { return isBone; }
    bool isJoint() const { return isBone; }

    bool operator==(const SceneNode&) const = default;
};

// A triangle range of a mesh with its material.
struct SceneMeshPart {
    int32_t material = -1;
    uint32_t start = 0;  // first position in indices
    uint32_t count = 0;  // number of indices, a multiple of 3

    uint32_t& firstIndex() { return start; }
    uint32_t firstIndex() const { return start; }
    uint32_t& indexCount() { return count; }
    uint32_t indexCount() const { return count; }

    bool operator==(const SceneMeshPart&) const = default;
};

// A sparse blend shape: offsets for the listed vertices only.
struct SceneMorphTarget {
    std::string name;
    std::string nameEnglish;
    std::vector<uint32_t> vertices;
    std::vector<float> positions;  // 3 per listed vertex
    std::vector<float> normals;    // 3 per listed vertex or empty
    std::vector<float> uvs;        // 2 per listed vertex or empty
    float weight = 0.0f;           // default weight

    std::vector<uint32_t>& indices() { return vertices; }
    const std::vector<uint32_t>& indices() const { return vertices; }
    std::vector<float>& positionDeltas() { return positions; }
    const std::vector<float>& positionDeltas() const { return positions; }
    std::vector<float>& normalDeltas() { return normals; }
    const std::vector<float>& normalDeltas() const { return normals; }
    float& defaultWeight() { return weight; }
    float defaultWeight() const { return weight; }

    bool operator==(const SceneMorphTarget&) const = default;
};

// V = positions.size() / 3; every other per-vertex list is empty or exactly
// as long as stated.
struct SceneMesh {
    std::string name;
    std::vector<float> positions;     // 3 V
    std::vector<float> normals;       // 3 V or 0
    std::vector<float> tangents;      // 4 V or 0 (x, y, z, handedness)
    std::vector<float> uvs;           // 2 V or 0
    std::vector<float> colors;        // 4 V or 0, RGBA
    std::vector<uint16_t> joints;     // influences x V, into the skin's joints
    std::vector<float> weights;       // influences x V
    int32_t influences = 0;           // 0, 4 or 8
    std::vector<uint32_t> indices;    // 3 per triangle, each < V
    std::vector<SceneMeshPart> primitives;
    std::vector<SceneMorphTarget> morphs;
    std::vector<std::vector<float>> uvSets;    // each 2 V: UV sets after the first
    std::vector<std::vector<float>> vec4Sets;  // each 4 V
    std::vector<float> vertexFloats;           // V or 0

    size_t vertexCount() const { return positions.size() / 3; }

    int32_t& influencesPerVertex() { return influences; }
    int32_t influencesPerVertex() const { return influences; }
    std::vector<SceneMeshPart>& parts() { return primitives; }
    const std::vector<SceneMeshPart>& parts() const { return primitives; }
    std::vector<SceneMorphTarget>& morphTargets() { return morphs; }
    const std::vector<SceneMorphTarget>& morphTargets() const { return morphs; }
    std::vector<std::vector<float>>& extraUvs() { return uvSets; }
    const std::vector<std::vector<float>>& extraUvs() const { return uvSets; }

    bool operator==(const SceneMesh&) const = default;
};

struct SceneSkin {
    std::string name;
    std::vector<int32_t> joints;     // node indices, -1 for a joint not in the scene
    std::vector<float> inverseBind;  // 16 per joint, column-major (glTF MAT4 order)
    int32_t root = -1;               // skeleton root node

    std::vector<float>& inverseBindMatrices() { return inverseBind; }
    const std::vector<float>& inverseBindMatrices() const { return inverseBind; }
    int32_t& skeletonRoot() { return root; }
    int32_t skeletonRoot() const { return root; }

    bool operator==(const SceneSkin&) const = default;
};

// Texture fields are indices into Scene::textures.
struct SceneMaterial {
    // Order of textureInfos.
    enum TextureSlot { SlotBase = 0, SlotMetallicRoughness, SlotNormal, SlotEmissive, SlotToon, SlotSphere };

    std::string name;
    int32_t shading = 0;  // 0 lit (metal/roughness), 1 unlit, 2 toon
    Vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t texture = -1;
    float metallic = 0.0f;
    float roughness = 1.0f;
    int32_t metallicRoughnessTexture = -1;  // roughness in G, metal in B
    int32_t normalTexture = -1;
    float normalScale = 1.0f;
    Vec3 emissive{0.0f, 0.0f, 0.0f};
    int32_t emissiveTexture = -1;
    float emissiveStrength = 1.0f;
    int32_t alphaMode = 0;  // 0 opaque, 1 mask, 2 blend
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    int32_t toon = -1;
    int32_t sphere = -1;
    int32_t sphereMode = 0;  // 0 none, 1 multiply, 2 add, 3 sub-texture
    Vec3 specular{0.0f, 0.0f, 0.0f};
    float specularPower = 0.0f;
    Vec3 ambient{0.0f, 0.0f, 0.0f};  // also the toon shade colour
    bool edge = false;
    Vec4 edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
    float edgeSize = 1.0f;
    std::array<SceneTextureInfo, 6> textureInfos{};  // see TextureSlot
    int32_t metallicTexture = -1;
    int32_t metallicChannel = 0;  // 0 R, 1 G, 2 B, 3 or more alpha
    int32_t roughnessTexture = -1;
    int32_t roughnessChannel = 0;
    SceneTextureInfo metallicTextureInfo;
    SceneTextureInfo roughnessTextureInfo;
    bool roughnessIsGloss = false;
    int32_t opacityTexture = -1;
    int32_t opacityChannel = 3;
    SceneTextureInfo opacityTextureInfo;
    int32_t occlusionTexture = -1;
    int32_t occlusionChannel = 0;
    float occlusionStrength = 1.0f;
    SceneTextureInfo occlusionTextureInfo;
    std::string note;
    bool castShadow = true;
    bool receiveShadow = true;
    bool vertexColor = true;
    int32_t sharedToon = -1;

    Vec4& baseColor() { return diffuse; }
    const Vec4& baseColor() const { return diffuse; }
    int32_t& baseColorTexture() { return texture; }
    int32_t baseColorTexture() const { return texture; }
    bool noBaseColorTexture() const { return texture < 0; }
    SceneTextureInfo& textureRef() { return textureInfos[SlotBase]; }
    const SceneTextureInfo& textureRef() const { return textureInfos[SlotBase]; }
    SceneTextureInfo& metallicRoughnessTextureRef() { return textureInfos[SlotMetallicRoughness]; }
    const SceneTextureInfo& metallicRoughnessTextureRef() const { return textureInfos[SlotMetallicRoughness]; }
    SceneTextureInfo& normalTextureRef() { return textureInfos[SlotNormal]; }
    const SceneTextureInfo& normalTextureRef() const { return textureInfos[SlotNormal]; }
    SceneTextureInfo& emissiveTextureRef() { return textureInfos[SlotEmissive]; }
    const SceneTextureInfo& emissiveTextureRef() const { return textureInfos[SlotEmissive]; }
    SceneTextureInfo& occlusionTextureRef() { return occlusionTextureInfo; }
    const SceneTextureInfo& occlusionTextureRef() const { return occlusionTextureInfo; }

    bool operator==(const SceneMaterial&) const = default;
};

// An image: encoded file bytes in data, or a path to the file.
struct SceneTexture {
    std::string name;
    std::string path;
    std::vector<uint8_t> data;
    std::string mime;  // for example "image/png"

    std::vector<uint8_t>& bytes() { return data; }
    const std::vector<uint8_t>& bytes() const { return data; }
    std::string& mimeType() { return mime; }
    const std::string& mimeType() const { return mime; }

    bool operator==(const SceneTexture&) const = default;
};

struct AnimationChannel {
    enum Path { Translation = 0, Rotation = 1, Scale = 2, MorphWeight = 3, SingleValue = 4 };
    enum Interpolation { Step = 0, Linear = 1, CubicSpline = 2, MmdBezier = 3 };

    int32_t node = -1;
    std::string morph;  // morph target name of a weight channel
    int32_t path = Translation;
    int32_t interpolation = Linear;
    std::vector<float> times;   // seconds, ascending
    std::vector<float> values;  // per key 3 (T, S), 4 (R: x, y, z, w) or 1; x3 for cubic spline
    std::vector<float> bezier;  // interpolation 3 only: 4 floats (x1, y1, x2, y2) per curve

    std::string& target() { return morph; }
    const std::string& target() const { return morph; }
    int32_t& pathKind() { return path; }
    int32_t pathKind() const { return path; }

    bool operator==(const AnimationChannel&) const = default;
};

struct SceneAnimation {
    std::string name;
    std::vector<AnimationChannel> channels;
    float duration = 0.0f;  // seconds
    float fps = 30.0f;

    float& framesPerSecond() { return fps; }
    float framesPerSecond() const { return fps; }

    bool operator==(const SceneAnimation&) const = default;
};

struct SceneIkChain {
    int32_t effector = -1;  // IK bone whose position is the goal
    int32_t target = -1;    // bone brought to the goal
    std::vector<int32_t> links;
    std::vector<int32_t> limited;  // one entry per limited link
    std::vector<float> min;        // 3 per limited entry, radians
    std::vector<float> max;
    int32_t iterations = 40;
    float maxAngle = 1.0f;  // radians per iteration step

    bool operator==(const SceneIkChain&) const = default;
};

struct SceneRigidBody {
    std::string name;
    int32_t node = -1;
    int32_t shape = 0;  // 0 sphere, 1 box, 2 capsule
    Vec3 size{0.0f, 0.0f, 0.0f};
    SceneTransform transform;  // scene space
    int32_t group = 0;
    uint16_t mask = 0xFFFF;
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float restitution = 0.0f;
    float friction = 0.5f;
    int32_t mode = 0;  // 0 follows its bone, 1 simulated, 2 simulated keeping the bone's position

    bool operator==(const SceneRigidBody&) const = default;
};
using SceneBody = SceneRigidBody;

struct SceneJoint {
    std::string name;
    int32_t a = -1;  // indices into Scene::bodies
    int32_t b = -1;
    SceneTransform transform;
    Vec3 linMin{0.0f, 0.0f, 0.0f};
    Vec3 linMax{0.0f, 0.0f, 0.0f};
    Vec3 angMin{0.0f, 0.0f, 0.0f};
    Vec3 angMax{0.0f, 0.0f, 0.0f};
    Vec3 linSpring{0.0f, 0.0f, 0.0f};
    Vec3 angSpring{0.0f, 0.0f, 0.0f};
    int32_t type = 0;  // MMD joint type, 0 = spring 6DOF

    bool operator==(const SceneJoint&) const = default;
};

struct SceneCamera {
    std::string name;
    int32_t node = -1;
    float yfov = 0.8f;  // vertical, radians
    float znear = 0.1f;
    float zfar = 1000.0f;
    float aspectRatio = 0.0f;  // 0 when the source gives none
    bool orthographic = false;
    float orthoHeight = 0.0f;  // full height of the orthographic view
    float reserved = 0.0f;

    bool operator==(const SceneCamera&) const = default;
};

struct SceneLight {
    std::string name;
    int32_t node = -1;
    int32_t type = 0;  // 0 point, 1 spot, 2 directional
    Vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 0.0f;  // 0 = unlimited
    float innerConeAngle = 0.0f;
    float outerConeAngle = 0.7853982f;
    bool lightFlag = true;

    bool& castShadows() { return lightFlag; }
    bool castShadows() const { return lightFlag; }

    bool operator==(const SceneLight&) const = default;
};

struct SceneGroupMorph {
    std::string name;
    std::string nameEnglish;
    int32_t panel = 4;  // 1 brows, 2 eyes, 3 mouth, 4 other
    std::vector<std::string> morphs;
    std::vector<float> weights;  // one per name

    bool operator==(const SceneGroupMorph&) const = default;
};

struct SceneBoneMorph {
    std::string name;
    std::string nameEnglish;
    int32_t panel = 4;
    std::vector<int32_t> bones;
    std::vector<float> translations;  // 3 per bone
    std::vector<float> rotations;     // 4 per bone, x, y, z, w

    bool operator==(const SceneBoneMorph&) const = default;
};

// Stored byte for byte (120 bytes) in the scene file.
struct SceneMaterialMorphOffset {
    int32_t material = -1;  // -1 = all materials
    int32_t operation = 0;  // 0 multiply, 1 add
    Vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 specular{1.0f, 1.0f, 1.0f};
    float specularPower = 1.0f;
    Vec3 ambient{1.0f, 1.0f, 1.0f};
    Vec4 edgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    float edgeSize = 1.0f;
    Vec4 textureTint{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 sphereTint{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 toonTint{1.0f, 1.0f, 1.0f, 1.0f};

    bool operator==(const SceneMaterialMorphOffset&) const = default;
};
static_assert(sizeof(SceneMaterialMorphOffset) == 120, "material morph offsets are stored as 120-byte blocks");

struct SceneMaterialMorph {
    std::string name;
    std::string nameEnglish;
    int32_t panel = 4;
    std::vector<SceneMaterialMorphOffset> offsets;

    bool operator==(const SceneMaterialMorph&) const = default;
};

struct SceneDisplayFrame {
    std::string name;
    std::string nameEnglish;
    bool special = false;
    std::vector<int32_t> bones;
    std::vector<std::string> morphs;

    bool operator==(const SceneDisplayFrame&) const = default;
};

// The members of a scene, in their fixed order; Scene adds the operations.
struct SceneContent {
    std::string sourcePath;  // the file the importer read
    std::string format;      // "gltf", "obj", "pmx", "pmd", "vmd", "fbx", "roblox", ...
    std::vector<SceneNode> nodes;  // parents before children
    std::vector<SceneMesh> meshes;
    std::vector<SceneSkin> skins;
    std::vector<SceneMaterial> materials;
    std::vector<SceneTexture> textures;
    std::vector<SceneAnimation> animations;
    std::vector<SceneIkChain> iks;
    std::vector<SceneRigidBody> bodies;
    std::vector<SceneJoint> joints;
    std::vector<SceneCamera> cameras;
    std::vector<std::string> notes;  // warnings for the user, in the order they arose
    std::string generator;
    std::string modelName;
    std::string modelNameEnglish;
    std::string comment;
    std::string commentEnglish;
    float unitScale = 1.0f;   // metres per scene unit as the importer reports it
    int32_t sceneMarker = 1;  // carried, never interpreted
    std::vector<SceneLight> lights;
    std::vector<SceneGroupMorph> groupMorphs;
    std::vector<SceneBoneMorph> boneMorphs;
    std::vector<SceneMaterialMorph> materialMorphs;
    std::vector<SceneDisplayFrame> displayFrames;

    bool operator==(const SceneContent&) const = default;
};

// Copies are deep; a moved-from scene is left freshly constructed. Resetting a
// scene means assigning Scene(): every importer and the scene file reader do
// so before filling it.
//
// Rules every importer establishes and the scene file reader restores, so
// consumers rely on them without checking:
//  1. parent is -1 or less than the node's own index;
//  2. node mesh/skin/appendNode, light node, channel node, skin joints,
//     bone-morph bones and display-frame bones are -1 or valid (indices of
//     cameras, IK chains, bodies, joints and material-morph offsets are not);
//  3. per-vertex lists are empty or exactly sized; influences is 0, 4 or 8
//     with joints and weights of influences x V entries (else all empty/0);
//  4. indices < V; primitives lie inside indices, count a multiple of 3,
//     material -1 or valid;
//  5. morph vertices < V, positions 3 per vertex, normals 3 or none, uvs 2 or none;
//  6. 16 inverseBind values per skin joint;
//  7. material texture fields -1 or valid;
//  8. group morphs hold one weight per name; bone morphs 3 translation and
//     4 rotation values per bone.
struct Scene : SceneContent {
    Scene() = default;
    Scene(const Scene&) = default;
    Scene& operator=(const Scene&) = default;
    Scene(Scene&& other) noexcept : SceneContent(std::move(static_cast<SceneContent&>(other))) {
        static_cast<SceneContent&>(other) = SceneContent();
    }
    Scene& operator=(Scene&& other) noexcept {
        if (this != &other) {
            SceneContent::operator=(std::move(static_cast<SceneContent&>(other)));
            static_cast<SceneContent&>(other) = SceneContent();
        }
        return *this;
    }

    // Keeps exactly the listed nodes (valid indices, each at most once) in list
    // order; every cross reference follows, and meshes, skins, materials and
    // textures no kept node reaches are dropped (scene_ops.cpp).
    void KeepNodes(const std::vector<int32_t>& keep);
    // Multiplies every length of the scene by factor, in single precision.
    void Scale(double factor);

    std::string& name() { return sourcePath; }
    const std::string& name() const { return sourcePath; }
    std::string& sourceKind() { return format; }
    const std::string& sourceKind() const { return format; }
    std::vector<std::string>& warnings() { return notes; }
    const std::vector<std::string>& warnings() const { return notes; }

    bool operator==(const Scene&) const = default;
};

// Scenes used by several holders are shared by reference count.
using ScenePtr = std::shared_ptr<Scene>;
using ConstScenePtr = std::shared_ptr<const Scene>;

}  // namespace Import
}  // namespace CppProject
