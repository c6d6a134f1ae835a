// Options, report and working context of one Wavefront OBJ import, and the
// entry points of the OBJ and MTL readers.
#pragma once

#include "runtime/natives/import/obj_text.h"
#include "runtime/natives/import/roblox.h"
#include "runtime/natives/import/scene.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace CppProject {

struct ObjImportOptions {
    double unitScale = 1.0;   // metres per file unit; not above 0 counts as 1
    bool loadMaterials = true;
    int32_t robloxMode = 0;   // 0 recognise, 1 never, 2 always a Roblox export
    RobloxImportOptions robloxCleanup;
};

struct ObjImportReport {
    double unitScale = 1.0;
    int32_t objectNodes = 0;
    int32_t groupNodes = 0;
    int32_t faces = 0;
    int32_t polygons = 0;
    int32_t triangles = 0;
    int32_t smoothingGroups = 0;
    bool normalsComputed = false;
    bool vertexColors = false;
    bool robloxComment = false;
    bool materialsNamedForParts = false;
    int32_t namesCleaned = 0;
    std::vector<std::string> materialLibraries;
    int32_t missingTextures = 0;
    RobloxRigInfo rig;
};

struct ObjCorner {
    int64_t vertex = -1;
    int64_t uv = -1;
    int64_t normal = -1;
};

struct ObjFace {
    int32_t firstCorner = 0;
    int32_t cornerCount = 0;
    int32_t material = -1;
    int32_t smoothingGroup = 0;
    int32_t group = 0;
};

struct ObjGroup {
    bool objectNamed = false;
    std::string objectName;
    std::string groupName;
};

// What one pass over the OBJ text gives; all indices 0-based.
struct ObjData {
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> colors;     // 4 per vertex once any vertex has a colour
    std::vector<float> uvs;        // 2 per "vt"
    std::vector<float> normals;    // 3 per "vn"
    std::vector<uint8_t> hasColor; // per vertex
    std::vector<ObjCorner> corners;
    std::vector<ObjFace> faces;
    std::vector<ObjGroup> groups;
    std::vector<std::string> materialNames;
};

namespace Import {

// One raw MTL material: its statements as text, interpreted when used.
struct MtlMaterial {
    std::string name;
    std::filesystem::path folder;
    std::map<std::string, std::string> statements;  // lower-case keyword -> value
};

struct TextureStatement {
    std::string file;
    float bumpScale = 1.0f;
    char channel = 0;
    bool hasUvTransform = false;
};

struct ObjImportContext {
    Scene* scene = nullptr;
    ObjImportOptions options;
    ObjImportReport* report = nullptr;
    ObjImportReport ownReport;
    std::filesystem::path objFolder;
    std::string baseName;
    std::map<std::string, MtlMaterial> mtlMaterials;
    std::set<std::string> librariesRead;
    std::unordered_map<std::string, int32_t> textureIndices;
    std::set<std::string> reportedMissing;
    std::unordered_set<std::string> warningsAdded;  // the texts already in the scene's notes

    std::vector<std::string>& warningSet() { return scene->notes; }
};

// OBJ reading (the file, then the bytes already in memory).
bool LoadObj(const std::string& path, Scene& scene, std::string& errorText,
             const ObjImportOptions& options = ObjImportOptions(), ObjImportReport* report = nullptr);
bool LoadObjBuffer(const char* data, size_t size, const std::string& path, Scene& scene, std::string& errorText,
                   const ObjImportOptions& options = ObjImportOptions(), ObjImportReport* report = nullptr);
bool ParseObj(ObjImportContext& context, const char* data, size_t size, ObjData& objData, std::string& errorText);

// Scene building.
bool BuildObjScene(ObjImportContext& context, const char* data, size_t size, std::string& errorText);
int32_t AddObjNode(Scene& scene, std::vector<std::vector<int32_t>>& faceLists, const std::string& name, int32_t parent);
SceneMesh BuildObjMesh(ObjImportContext& context, const ObjData& objData, const std::vector<int32_t>& faceList,
                       const std::vector<int32_t>& sceneMaterialOfName, const SceneNode& node);
// Triangles as corner positions, three per triangle, facing as the polygon.
void TriangulatePolygon(const std::vector<double>& points, const double normal[3], std::vector<uint32_t>& triangles);
std::vector<std::string> StripStudioCounters(const Scene& scene);

// MTL libraries and materials.
void LoadMtlLibraries(ObjImportContext& context, std::string_view text);
void ReadMtlLibrary(ObjImportContext& context, const std::filesystem::path& path);
SceneMaterial BuildObjMaterial(ObjImportContext& context, const std::string& name, const MtlMaterial* material);
bool ParseTextureStatement(std::string_view value, TextureStatement& statement);
int ReadNumbers(std::string_view value, float* output, int max);

// Texture look-up.
struct FoundTexture {
    std::string path;
    bool found = false;
};
FoundTexture FindTextureFile(const ObjImportContext& context, const std::filesystem::path& mtlFolder, const std::string& name);
int32_t AddObjTexture(ObjImportContext& context, const std::filesystem::path& mtlFolder, const std::string& name);
std::string TextureMimeType(const std::string& path);
bool LooksLikeHeightMap(const std::string& name);

// Path helpers shared by the MTL and texture look-up.
std::string ObjFileNamePart(std::string_view text);
bool ObjIsRegularFile(const std::filesystem::path& path);
std::string ObjResolvedPath(const std::filesystem::path& path);

}  // namespace Import
}  // namespace CppProject
