// The FBX scene records: objects, connections and property templates of a
// parsed FBX document turned into nodes with their transform stacks, meshes
// with layers, skins, blend shapes, materials, textures, cameras and
// animation stacks, converted to metres in a right-handed Y-up space, with
// evaluation at a time and baking into plain keys.
#pragma once

#include "runtime/natives/export/fbx_reader.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace CppProject {

struct FbxVec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
struct FbxQuat {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};
// An affine matrix: the images of the x, y and z axes and the translation.
struct FbxMatrix {
    FbxVec3 cols[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};
// A transform split into translation, rotation and scale.
struct FbxTransform {
    FbxVec3 translation;
    FbxQuat rotation;
    FbxVec3 scale{1.0, 1.0, 1.0};
};

FbxMatrix FbxMatrixMul(const FbxMatrix& a, const FbxMatrix& b);
// The inverse, or the identity when the matrix is singular.
FbxMatrix FbxMatrixInvert(const FbxMatrix& m);
FbxVec3 FbxTransformPosition(const FbxMatrix& m, const FbxVec3& v);
FbxVec3 FbxTransformDirection(const FbxMatrix& m, const FbxVec3& v);
FbxMatrix FbxMatrixFromTransform(const FbxTransform& t);
// Translation, rotation and scale of m; a mirror puts a negative x scale.
FbxTransform FbxMatrixToTransform(const FbxMatrix& m);
// Euler angles in degrees; order is the FBX rotation order (0 = X first, then Y, then Z).
FbxQuat FbxQuatFromEuler(const FbxVec3& degrees, int order);
// Column-major 16 values (the 'd' arrays of Transform, TransformLink, Matrix).
FbxMatrix FbxMatrixFromArray(const std::vector<double>& values);

// One entry of a property block.
struct FbxProp {
    std::string name;
    std::string type;
    std::string flags;
    std::vector<double> numbers;  // the numeric values, in order
    std::string text;             // the first text value
    bool hasText = false;
};

// A property block with the template of its class behind it: a lookup finds
// the object's own entry first, then the template's.
struct FbxProps {
    std::vector<FbxProp> own;
    const FbxProps* defaults = nullptr;

    const FbxProp* Find(std::string_view name) const;
    const FbxProp* FindOwn(std::string_view name) const;
    double Real(std::string_view name, double fallback) const;
    FbxVec3 Vec3(std::string_view name, FbxVec3 fallback) const;
    int64_t Int(std::string_view name, int64_t fallback) const;
    std::string Text(std::string_view name) const;
};

enum class FbxElementKind {
    Node, Mesh, Skin, Cluster, BlendDeformer, BlendChannel, BlendShape, Material, Texture, Video, Camera, Light,
    Bone, NodeAttribute, AnimStack, AnimLayer, CurveNode, Curve, Other
};

struct FbxSceneNode {
    std::string name;
    uint32_t elementId = 0;
    int32_t typedId = 0;
    bool isRoot = false;
    int32_t parent = -1;             // node index; the root has -1
    std::vector<int32_t> children;   // in file order
    FbxProps props;
    int32_t mesh = -1;
    int32_t camera = -1;
    int32_t light = -1;
    bool bone = false;               // has a skeleton attribute
    FbxElementKind attribKind = FbxElementKind::Other;
    std::vector<int32_t> materials;  // connected materials in connection order
    FbxTransform localTransform;     // rest transform relative to the parent
    FbxMatrix nodeToParent;
    FbxMatrix nodeToWorld;
    FbxMatrix geometryToNode;        // identity once the geometry is baked
    FbxMatrix geometryToWorld;
    FbxMatrix geometric;             // the node's geometric transform (converted space)
};

// A per-corner attribute: values of comps numbers and, per corner, the value index.
struct FbxVertexAttrib {
    bool exists = false;
    std::string name;
    int comps = 3;
    std::vector<double> values;
    std::vector<uint32_t> indices;  // per corner, each < values.size() / comps
};

struct FbxFace {
    uint32_t begin = 0;
    uint32_t count = 0;
};

struct FbxMaterialPart {
    int32_t index = 0;              // position in the mesh's material list
    std::vector<uint32_t> faces;
    size_t triangleCount = 0;
};

struct FbxMesh {
    std::string name;
    uint32_t elementId = 0;
    int32_t typedId = 0;
    std::vector<int32_t> instances;        // nodes using the mesh
    std::vector<FbxVec3> vertices;         // control points
    std::vector<uint32_t> vertexIndices;   // per corner: control point
    std::vector<FbxFace> faces;
    FbxVertexAttrib normals, tangents, bitangents;
    std::vector<FbxVertexAttrib> uvSets, colorSets;
    std::vector<int32_t> faceMaterial;     // per face; empty when the mesh has none
    std::vector<FbxMaterialPart> materialParts;
    size_t maxFaceTriangles = 0;
    size_t pointAndLineFaces = 0;
    std::vector<int32_t> materials;        // the first instance's materials
    std::vector<int32_t> skins;
    std::vector<int32_t> blendDeformers;
};

struct FbxCluster {
    std::string name;
    int32_t bone = -1;          // node index
    FbxMatrix geometryToBone;   // mesh geometry to bone space at bind time
    FbxMatrix bindToWorld;      // the bone's world matrix at bind time
    std::vector<uint32_t> vertices;
    std::vector<double> weights;
};

struct FbxSkinWeight {
    uint32_t cluster = 0;
    double weight = 0.0;
};

enum class FbxSkinningMethod { Linear, Rigid, DualQuaternion, Blended };

struct FbxSkin {
    std::string name;
    uint32_t elementId = 0;
    FbxSkinningMethod method = FbxSkinningMethod::Linear;
    std::vector<FbxCluster> clusters;
    // Per control point: weights [weightBegin[v], weightBegin[v + 1]) sorted by decreasing weight.
    std::vector<uint32_t> weightBegin;
    std::vector<FbxSkinWeight> weights;
    uint32_t maxWeightsPerVertex = 0;
};

struct FbxBlendShape {
    std::string name;
    uint32_t elementId = 0;
    std::vector<uint32_t> offsetVertices;
    std::vector<FbxVec3> positionOffsets;
    std::vector<FbxVec3> normalOffsets;  // empty or one per offset
};

struct FbxBlendKeyframe {
    int32_t shape = -1;
    double targetWeight = 1.0;
};

struct FbxBlendChannel {
    std::string name;
    uint32_t elementId = 0;
    double weight = 0.0;  // 0..1
    std::vector<FbxBlendKeyframe> keyframes;  // by increasing target weight
    int32_t targetShape = -1;                 // the shape at full weight
};

struct FbxBlendDeformer {
    std::string name;
    std::vector<int32_t> channels;
};

struct FbxMaterialMap {
    bool hasValue = false;
    std::array<double, 4> value{0, 0, 0, 0};
    int32_t texture = -1;
    bool textureEnabled = false;

    double Real() const { return value[0]; }
    FbxVec3 Vec3() const { return {value[0], value[1], value[2]}; }
};

// Shader kinds: the first three are the classic FBX ones.
enum FbxShaderType {
    FbxShaderUnknown = 0, FbxShaderLambert = 1, FbxShaderPhong = 2, FbxShaderStingray = 3,
    FbxShaderMaxPhysical = 4, FbxShaderStandardSurface = 5
};

struct FbxMaterial {
    std::string name;
    uint32_t elementId = 0;
    int32_t typedId = 0;
    FbxProps props;
    int shaderType = FbxShaderUnknown;
    struct {
        FbxMaterialMap diffuse_color, transparency_factor, transparency_color, normal_map, bump;
    } fbx;
    struct {
        FbxMaterialMap base_factor, base_color, roughness, metalness, opacity, normal_map, emission_factor,
            emission_color;
    } pbr;
    bool roughnessAsGlossiness = false;
    bool doubleSided = false;
    bool unlit = false;
};

enum class FbxTextureKind { File, Layered, Procedural };

struct FbxTexture {
    std::string name;
    uint32_t elementId = 0;
    FbxTextureKind kind = FbxTextureKind::File;
    std::string filename;          // the best name: relative when given, else absolute
    std::string absoluteFilename;  // FileName / Filename as stored
    std::string relativeFilename;  // RelativeFilename as stored
    std::vector<uint8_t> content;  // embedded file bytes
    std::vector<int32_t> fileTextures;  // layered: its layers that are file textures
    std::string uvSet;
    bool hasUvTransform = false;
};

struct FbxCamera {
    std::string name;
    bool orthographic = false;
    int apertureMode = 2;           // 0 horizontal and vertical, 1 horizontal, 2 vertical, 3 focal length
    double fovX = 0.0, fovY = 0.0;  // degrees
    double nearPlane = 0.0, farPlane = 0.0;  // metres
    double aspect = 0.0;
};

struct FbxLight {
    std::string name;
    int type = 0;
};

// One animation curve: times in seconds, per-key interpolation and tangents.
struct FbxCurve {
    std::vector<double> times;
    std::vector<float> values;
    std::vector<uint32_t> flags;                // per key
    std::vector<std::array<float, 4>> data;     // per key: right slope, next left slope, weights, velocity
    double Evaluate(double time) const;
    // True when the segment starting at key i is neither constant nor linear.
    bool IsCurved(size_t i) const;
};

struct FbxCurveNode {
    uint32_t target = 0;     // element id of the animated object
    std::string property;    // "Lcl Translation", "DeformPercent", ...
    std::array<double, 3> defaults{0, 0, 0};
    std::array<int32_t, 3> curves{-1, -1, -1};
};

struct FbxAnimLayer {
    std::string name;
    double weight = 1.0;
    int blendMode = 0;  // 0 additive, 1 override, 2 override passthrough (the first layer always overrides)
    std::vector<int32_t> curveNodes;
    std::map<std::pair<uint32_t, std::string>, int32_t> byTarget;
};

struct FbxAnimStack {
    std::string name;
    double timeBegin = 0.0, timeEnd = 0.0;  // seconds
    std::vector<int32_t> layers;
};

struct FbxSceneSettings {
    double unitMeters = 0.0;        // the file's unit; 0 when the file states none
    double framesPerSecond = 0.0;   // 0 when the file states none
    FbxMatrix axisConversion;       // file axes to right-handed Y-up
    double unitScale = 1.0;         // file units to metres
};

struct FbxLoadOptions {
    bool ignoreAnimation = false;
    bool ignoreEmbedded = false;
    bool generateMissingNormals = true;
    bool normalizeNormals = true;
    bool normalizeTangents = true;
};

struct FbxElementRef {
    FbxElementKind kind = FbxElementKind::Other;
    int32_t index = -1;
};

struct FbxScene {
    bool isFbx = true;
    FbxSceneSettings settings;
    std::vector<std::string> warnings;
    int32_t rootNode = 0;
    std::vector<FbxSceneNode> nodes;
    std::vector<FbxMesh> meshes;
    std::vector<FbxSkin> skins;
    std::vector<FbxBlendDeformer> blendDeformers;
    std::vector<FbxBlendChannel> blendChannels;
    std::vector<FbxBlendShape> blendShapes;
    std::vector<FbxMaterial> materials;
    std::vector<FbxTexture> textures;
    std::vector<FbxCamera> cameras;
    std::vector<FbxLight> lights;
    std::vector<FbxAnimStack> animStacks;
    std::vector<FbxAnimLayer> animLayers;
    std::vector<FbxCurveNode> curveNodes;
    std::vector<FbxCurve> curves;
    size_t nurbsCurves = 0;
    size_t nurbsSurfaces = 0;
    std::vector<FbxElementRef> elements;  // by element id
    std::vector<FbxProps> templates;      // storage the property blocks point into

    const FbxProps* PropsOf(uint32_t elementId) const;
};

// Builds the scene from a parsed document. False with a sentence when the
// document is not an FBX scene the program can use.
bool BuildFbxScene(const FbxDocument& doc, const FbxLoadOptions& options, FbxScene& scene, std::string& error);
// Reads and builds in one step.
bool LoadFbxScene(const uint8_t* data, size_t size, const FbxLoadOptions& options, FbxScene& scene,
                  std::string& error);

// The triangles of one face as corner indices (3 per triangle); returns the count.
size_t FbxTriangulateFace(const FbxMesh& mesh, const FbxFace& face, std::vector<uint32_t>& out);

// Merges byte-identical records of stride bytes; indices receives, per record,
// its vertex number, and the unique records are packed to the front of data.
// Returns the vertex count.
size_t FbxGenerateIndices(std::vector<uint8_t>& data, size_t stride, std::vector<uint32_t>& indices);

// The state of every node at a time of an animation stack.
struct FbxEvaluatedNode {
    FbxTransform local;
    FbxMatrix nodeToWorld;
    FbxMatrix geometryToWorld;
};
// False when the stack index is not valid.
bool EvaluateFbxScene(const FbxScene& scene, int32_t stack, double time, std::vector<FbxEvaluatedNode>& out);

struct FbxBakeOptions {
    bool trimStartTime = true;
    double resampleRate = 30.0;
    size_t maxKeys = 2000000;         // per property; longer stacks are refused
    size_t maxTotalKeys = 50000000;   // over all animated objects of the stack
};
struct FbxBakedVec3 {
    double time;
    FbxVec3 value;
};
struct FbxBakedQuat {
    double time;
    FbxQuat value;
};
struct FbxBakedNode {
    int32_t typedId = 0;
    std::vector<FbxBakedVec3> translationKeys, scaleKeys;
    std::vector<FbxBakedQuat> rotationKeys;
    bool constantTranslation = false, constantRotation = false, constantScale = false;
};
struct FbxBakedKey {
    double time;
    double value;
};
struct FbxBakedProp {
    std::string name;
    std::vector<FbxBakedKey> keys;
    bool constant = false;
};
struct FbxBakedElement {
    uint32_t elementId = 0;
    std::vector<FbxBakedProp> props;
};
struct FbxBakedAnimation {
    std::vector<FbxBakedNode> nodes;
    std::vector<FbxBakedElement> elements;
    double playbackDuration = 0.0;
};
bool BakeFbxAnimation(const FbxScene& scene, int32_t stack, const FbxBakeOptions& options, FbxBakedAnimation& out,
                      std::string& error);

}  // namespace CppProject
