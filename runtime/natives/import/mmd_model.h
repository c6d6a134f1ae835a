// The MMD model record that the PMX and PMD readers fill, the bounded byte
// cursor all MMD readers read through, and the text, file-name and rotation
// helpers they share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CppProject {

using MmdVec2 = std::array<float, 2>;
using MmdVec3 = std::array<float, 3>;
using MmdVec4 = std::array<float, 4>;

struct MmdVertex {
    MmdVec3 position{};
    MmdVec3 normal{};
    MmdVec2 uv{};
    std::array<MmdVec4, 4> additionalUvs{};
    int32_t weightType = 0;  // 0 BDEF1, 1 BDEF2, 2 BDEF4, 3 SDEF, 4 QDEF
    std::array<int32_t, 4> bones{-1, -1, -1, -1};
    std::array<float, 4> weights{};
    MmdVec3 sdefC{};
    MmdVec3 sdefR0{};
    MmdVec3 sdefR1{};
    float edgeScale = 1.0f;
};

struct MmdMaterial {
    std::string name, nameEnglish;
    MmdVec4 diffuse{};
    MmdVec3 specular{};
    float specularPower = 0.0f;
    MmdVec3 ambient{};
    int32_t flags = 0;  // 0x01 double-sided ... 0x80 line drawing
    MmdVec4 edgeColor{};
    float edgeSize = 1.0f;
    int32_t textureIndex = -1;
    int32_t sphereIndex = -1;
    int32_t sphereMode = 0;
    bool sharedToon = false;
    int32_t toonIndex = -1;
    std::string memo;
    int32_t indexCount = 0;
};

struct MmdIkLink {
    int32_t bone = -1;
    bool limited = false;
    MmdVec3 min{};
    MmdVec3 max{};
};

struct MmdBone {
    std::string name, nameEnglish;
    MmdVec3 position{};
    int32_t parent = -1;
    int32_t layer = 0;
    uint32_t flags = 0;
    int32_t tailBone = -1;
    MmdVec3 tailOffset{};
    int32_t appendBone = -1;
    float appendRatio = 0.0f;
    MmdVec3 fixedAxis{};
    MmdVec3 localAxisX{1.0f, 0.0f, 0.0f};
    MmdVec3 localAxisZ{0.0f, 0.0f, 1.0f};
    int32_t externalParentKey = 0;
    int32_t ikTarget = -1;
    int32_t ikIterations = 0;
    float ikMaxAngle = 0.0f;
    std::vector<MmdIkLink> ikLinks;
};

struct MmdVertexOffset {
    int32_t vertex = 0;
    MmdVec4 offset{};
};
struct MmdGroupOffset {
    int32_t morph = 0;
    float weight = 0.0f;
};
struct MmdBoneOffset {
    int32_t bone = 0;
    MmdVec3 translation{};
    MmdVec4 rotation{};
};
struct MmdMaterialOffset {
    int32_t material = 0;
    int32_t operation = 0;  // 0 multiply, 1 add
    MmdVec4 diffuse{};
    MmdVec3 specular{};
    float specularPower = 0.0f;
    MmdVec3 ambient{};
    MmdVec4 edgeColor{};
    float edgeSize = 0.0f;
    MmdVec4 textureTint{};
    MmdVec4 sphereTint{};
    MmdVec4 toonTint{};
};
struct MmdImpulseOffset {
    int32_t body = 0;
    bool local = false;
    MmdVec3 velocity{};
    MmdVec3 torque{};
};

struct MmdMorph {
    std::string name, nameEnglish;
    int32_t panel = 4;
    int32_t type = 1;  // 0 group, 1 vertex, 2 bone, 3 UV, 4-7 additional UV, 8 material, 9 flip, 10 impulse
    std::vector<MmdVertexOffset> vertexOffsets;
    std::vector<MmdGroupOffset> groupOffsets;
    std::vector<MmdBoneOffset> boneOffsets;
    std::vector<MmdMaterialOffset> materialOffsets;
    std::vector<MmdImpulseOffset> impulseOffsets;
};

struct MmdFrameItem {
    int32_t type = 0;  // 0 bone, anything else morph
    int32_t index = 0;
};

struct MmdDisplayFrame {
    std::string name, nameEnglish;
    bool special = false;
    std::vector<MmdFrameItem> items;
};

struct MmdRigidBody {
    std::string name, nameEnglish;
    int32_t bone = -1;
    int32_t group = 0;
    int32_t mask = 0;
    int32_t shape = 0;
    int32_t mode = 0;
    MmdVec3 size{};
    MmdVec3 position{};
    MmdVec3 rotation{};
    float mass = 0, linearDamping = 0, angularDamping = 0, restitution = 0, friction = 0;
};

struct MmdJoint {
    std::string name, nameEnglish;
    int32_t type = 0;
    int32_t bodyA = -1, bodyB = -1;
    MmdVec3 position{}, rotation{};
    MmdVec3 linMin{}, linMax{}, angMin{}, angMax{};
    MmdVec3 linSpring{}, angSpring{};
};

struct MmdMaterialToon {
    int32_t material = 0;
    int32_t toon = 0;
};

// Values as stored in the file: no axis flip, unit change or angle conversion.
struct MmdModel {
    std::string format;
    float version = 0.0f;
    std::string name, nameEnglish, comment, commentEnglish;
    int32_t additionalUvCount = 0;
    std::vector<MmdVertex> vertices;
    std::vector<int32_t> indices;
    std::vector<std::string> textures;
    std::vector<MmdMaterial> materials;
    std::vector<MmdBone> bones;
    std::vector<MmdMorph> morphs;
    std::vector<MmdDisplayFrame> displayFrames;
    std::vector<MmdRigidBody> rigidBodies;
    std::vector<MmdJoint> joints;
    int32_t softBodyCount = 0;
    std::vector<std::string> warnings;
    std::vector<std::string> toonTextures;
    std::vector<MmdMaterialToon> materialToons;
};

// A forward-only little-endian cursor over bytes owned by the caller. A read
// that the remaining bytes cannot satisfy sets the sticky `failed` flag and
// yields 0 (or empty) without moving; after that every read yields 0.
class MmdReader {
public:
    MmdReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Has(size_t n);
    size_t Remaining() const { return failed_ ? 0 : size_ - pos_; }
    void ReadBytes(void* destination, size_t n);
    void Skip(size_t n);
    uint8_t ReadU8();
    uint16_t ReadU16();
    int32_t ReadI32();
    float ReadFloat();
    void ReadFloats(float* destination, size_t n);
    // The count when it is not negative and count elements of at least
    // `minimum` bytes fit in what remains; else fails and gives 0.
    int32_t CheckCount(int64_t count, size_t minimum);
    std::string ReadFixedText(size_t n);
    std::string ReadText();
    int32_t ReadIndex(int size, bool isUnsigned);

    bool failed() const { return failed_; }
    size_t position() const { return pos_; }
    int encoding = 0;  // 0 UTF-16LE, 1 UTF-8

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

std::string ShiftJisToUtf8(std::string_view bytes);
std::string Utf8ToShiftJis(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);
std::string CutAtNul(std::string_view text);
std::string AsciiLower(std::string_view text);
std::string FileExtensionLower(std::string_view path);
std::string FileStem(std::string_view path);

namespace Import {

// MMD Euler angles (radians) to a unit quaternion in the z-mirrored frame:
// qY * qX * qZ, normalised, then (-x, -y, z, w).
std::array<float, 4> MmdEulerToQuaternion(float x, float y, float z);
std::array<float, 4> MmdNormalizeQuaternion(const std::array<float, 4>& q);
void MmdNormalizeVector(std::array<float, 3>& v);

bool ReadPmx(MmdReader& reader, MmdModel& model, std::string& error);
bool ReadPmd(MmdReader& reader, MmdModel& model, std::string& error);

// The humanoid slot of a standard MMD bone name ("センター" -> "hips"), or "".
const std::string& MmdHumanoidName(const std::string& boneName);

}  // namespace Import
}  // namespace CppProject
