// The MMD side record beside an imported scene, the import options, and the
// entry points of the PMX/PMD model import and the VMD motion import.
#pragma once

#include "runtime/natives/import/mmd_model.h"
#include "runtime/natives/import/scene.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CppProject {

struct MmdBoneExtra {
    int32_t node = -1;
    int32_t layer = 0;
    bool afterPhysics = false;
    bool rotatable = true;
    bool translatable = false;
    bool visible = true;
    bool operable = true;
    bool isIk = false;
    int32_t tailNode = -1;
    std::array<float, 3> tailOffset{};
    int32_t appendNode = -1;
    float appendRatio = 0.0f;
    bool appendRotation = false;
    bool appendTranslation = false;
    bool appendLocal = false;
    bool hasFixedAxis = false;
    std::array<float, 3> fixedAxis{};
    bool hasLocalAxis = false;
    std::array<float, 3> localAxisX{1.0f, 0.0f, 0.0f};
    std::array<float, 3> localAxisZ{0.0f, 0.0f, 1.0f};
    bool hasExternalParent = false;
    int32_t externalParentKey = 0;
};

struct MmdMorphGroupEntry {
    int32_t morph = 0;
    float weight = 0.0f;
};
struct MmdMorphBoneEntry {
    int32_t node = -1;
    std::array<float, 3> t{};
    std::array<float, 4> r{0.0f, 0.0f, 0.0f, 1.0f};
};
struct MmdMorphUvEntry {
    int32_t vertex = 0;
    std::array<float, 4> d{};
};
struct MmdMorphImpulseEntry {
    int32_t body = 0;
    bool local = false;
    std::array<float, 3> velocity{};
    std::array<float, 3> torque{};
};

struct MmdMorphExtra {
    std::string name, nameEnglish;
    int32_t panel = 0;
    int32_t type = 0;
    int32_t meshMorph = -1;  // index into the mesh's morphs, -1 when no blend shape
    std::vector<MmdMorphGroupEntry> groups;
    std::vector<MmdMorphBoneEntry> bones;
    std::vector<MmdMorphUvEntry> uvs;
    std::vector<MmdMaterialOffset> materials;
    std::vector<MmdMorphImpulseEntry> impulses;
};

struct MmdFrameEntry {
    uint8_t type = 0;  // 1 morph, 0 bone
    int32_t index = 0; // morph index, or node index for a bone
};
struct MmdFrameExtra {
    std::string name, nameEnglish;
    bool special = false;
    std::vector<MmdFrameEntry> items;
};

struct MmdMaterialExtra {
    int32_t sharedToon = -1;
    bool groundShadow = false;
    bool castShadow = false;
    bool receiveShadow = false;
    bool vertexColor = false;
    bool pointDraw = false;
    bool lineDraw = false;
    std::string memo;
};

struct MmdSdefEntry {
    int32_t vertex = 0;
    std::array<float, 3> c{}, r0{}, r1{};
};

struct MmdCameraKey {
    uint32_t frame = 0;
    float distance = 0.0f;
    std::array<float, 3> targetPosition{};
    std::array<float, 3> angles{};
    std::array<uint8_t, 24> curves{};
    int32_t fov = 0;  // degrees
    bool perspective = true;
};

struct MmdIkKeyEntry {
    int32_t node = -1;
    bool enabled = false;
};
struct MmdIkKey {
    uint32_t frame = 0;
    bool show = false;
    std::vector<MmdIkKeyEntry> iks;
};

// What an MMD model or VMD motion holds that the scene records have no place
// for; owned by the caller beside the scene.
struct MmdExtras {
    std::string format;
    float version = 0.0f;
    std::string name, nameEnglish, comment, commentEnglish;
    int32_t rootNode = -1;
    int32_t meshNode = -1;
    std::vector<int32_t> boneNodes;
    std::vector<MmdBoneExtra> bones;
    std::vector<MmdMorphExtra> morphs;
    std::vector<MmdFrameExtra> frames;
    std::vector<MmdMaterialExtra> materialExtras;
    std::vector<int32_t> jointTypes;
    std::vector<MmdSdefEntry> sdef;
    std::vector<float> edgeScale;
    int32_t additionalUvCount = 0;
    std::vector<float> additionalUvs;
    int32_t softBodies = 0;
    std::string motionModelName;
    int32_t cameraTargetNode = -1;
    int32_t cameraNode = -1;
    std::vector<MmdCameraKey> cameraKeys;
    std::vector<MmdIkKey> ikKeys;
    std::vector<std::string> unmatchedBones;
    std::vector<std::string> unmatchedMorphs;
};

struct MmdImportOptions {
    float scale = 0.08f;  // scene units per MMD unit
    bool checkTextureFiles = true;
};

namespace Import {

// Reads a whole file; "Can't open " / "Can't read " + path on failure.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Reads a PMX or PMD file and, on success only, replaces scene and extras
// with the converted model.
bool LoadMmdModel(const std::string& path, Scene& scene, MmdExtras& extras, std::string& error,
                  const MmdImportOptions& options = MmdImportOptions());

// The same for a file already in memory; path names it.
bool LoadMmdModelBytes(const std::vector<uint8_t>& bytes, const std::string& path, Scene& scene, MmdExtras& extras,
                       std::string& error, const MmdImportOptions& options = MmdImportOptions());

// Converts a model read by ReadPmx or ReadPmd into a fresh scene and extras.
void MmdToScene(const MmdModel& model, Scene& scene, MmdExtras& extras, const MmdImportOptions& options,
                const std::string& modelFolder);

// Lays a VMD motion onto the scene as one new animation.
bool LoadVmd(const std::string& path, Scene& scene, MmdExtras& extras, std::string& error,
             const MmdImportOptions& options = MmdImportOptions());
bool LoadVmdBytes(const std::vector<uint8_t>& bytes, const std::string& path, Scene& scene, MmdExtras& extras,
                  std::string& error, const MmdImportOptions& options = MmdImportOptions());

}  // namespace Import
}  // namespace CppProject
